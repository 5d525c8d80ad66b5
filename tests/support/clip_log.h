#pragma once

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <vector>

// A paint device that draws nothing and notes, for each drawing call, the
// rectangles its clip left: the system clip a widget's paint gets, cut by
// the painter's own clip. A raster painter lists the spans of a clip of
// several rectangles anew, for each paint, at the clip's height times
// their count.
class ClipLog : public QPaintDevice {
public:
    explicit ClipLog(QSize size) : _size(size) {}

    // Rectangles left to each drawing call, in device pixels.
    std::vector<int> rects_per_draw() const { return _engine.counts; }

    QPaintEngine* paintEngine() const override { return &_engine; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth: return _size.width();
            case PdmHeight: return _size.height();
            case PdmDepth: return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 96;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
            default: return 0;
        }
    }

private:
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        std::vector<int> counts;
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        Type type() const override { return User; }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { note(); }
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { note(); }
        void drawRects(const QRectF*, int) override { note(); }
        void drawRects(const QRect*, int) override { note(); }
        void drawPath(const QPainterPath&) override { note(); }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { note(); }
        void note() {
            QRegion left = systemClip();
            if (painter()->hasClipping()) {
                const QRegion own = painter()->deviceTransform().map(painter()->clipRegion());
                left = left.isEmpty() ? own : left & own;
            }
            counts.push_back(left.rectCount());
        }
    };
    QSize _size;
    mutable Engine _engine;
};

// Places apart over a widget of a table, at its corners and middle.
inline QRegion places_apart(QSize size) {
    const int w = size.width(), h = size.height();
    QRegion r;
    for (const QRect& p : {QRect(w / 9, h / 7, w / 11, h / 13), QRect(w / 2, h / 3, w / 7, h / 9),
                           QRect(w * 3 / 4, h / 9, w / 13, h / 5), QRect(w / 5, h * 2 / 3, w / 6, h / 8),
                           QRect(w * 2 / 3, h * 3 / 4, w / 10, h / 7)})
        r += p;
    return r;
}
