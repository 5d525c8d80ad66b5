/*
 * Measures a painting by giving QPainter an engine that records rectangles instead of pixels. The
 * painter passes its transform and pen through updateState, then calls a draw method, which adds
 * to one running rectangle using the state last received. Outlined shapes go through _add_stroked
 * in mapped coordinates, while images and text go through _add in the painter's own coordinates.
 * SceneBounds owns the engine and reads the rectangle back out.
 */
#include "screens/lobby/scene_bounds.h"

#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QTextItem>
#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// As big as any widget gets, so nothing is cut by the device's own size.
constexpr int EXTENT = 1 << 20;

class BoundsEngine : public QPaintEngine {
public:
    // All of them: the painter hands every shape over as it is, with the
    // transform in the state, and emulates nothing.
    BoundsEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    // Grows by union and is not reset in begin, so several painters used in turn on one device add
    // to the same rectangle.
    QRectF bounds;

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Qt flags just the parts that changed, so the last transform and pen are kept for the draws
    // that follow. The clip is not read: a clipped shape counts in full.
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & QPaintEngine::DirtyTransform) _transform = state.transform();
        if (state.state() & QPaintEngine::DirtyPen) _pen = state.pen();
    }

    void drawPath(const QPainterPath& path) override { _add_stroked(_transform.map(path).boundingRect()); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
        _add_stroked(_transform.map(QPolygonF(QList<QPointF>(points, points + count))).boundingRect());
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode mode) override {
        QPolygonF f;
        for (int i = 0; i < count; ++i) f << QPointF(points[i]);
        drawPolygon(f.constData(), count, mode);
    }
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) _add_stroked(_transform.map(QPolygonF(rects[i])).boundingRect());
    }
    // QRectF keeps the integer rectangle's full width, so one 10 wide at x 0 reaches to 10, not to
    // QRect's right() of 9.
    void drawRects(const QRect* rects, int count) override {
        for (int i = 0; i < count; ++i) _add_stroked(_transform.map(QPolygonF(QRectF(rects[i]))).boundingRect());
    }
    void drawEllipse(const QRectF& r) override {
        QPainterPath path;
        path.addEllipse(r);
        drawPath(path);
    }
    void drawEllipse(const QRect& r) override { drawEllipse(QRectF(r)); }
    void drawLines(const QLineF* lines, int count) override {
        // Without normalized(), a line drawn from x 10 to x 0 would have width -10, and widening
        // it by the pen would shrink it instead.
        for (int i = 0; i < count; ++i) _add_stroked(QRectF(_transform.map(lines[i].p1()), _transform.map(lines[i].p2())).normalized());
    }
    void drawLines(const QLine* lines, int count) override {
        for (int i = 0; i < count; ++i) drawLines(std::array{QLineF(lines[i])}.data(), 1);
    }
    void drawPoints(const QPointF* points, int count) override {
        // A point has no size until the pen widens it. With no pen the rectangle stays null, and
        // QRectF's union ignores it.
        for (int i = 0; i < count; ++i) _add_stroked(QRectF(_transform.map(points[i]), QSizeF(0, 0)));
    }
    void drawPoints(const QPoint* points, int count) override {
        for (int i = 0; i < count; ++i) _add_stroked(QRectF(_transform.map(QPointF(points[i])), QSizeF(0, 0)));
    }
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { _add(r); }
    void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { _add(r); }
    void drawTiledPixmap(const QRectF& r, const QPixmap&, const QPointF&) override { _add(r); }
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        // The run's box, widened by its height for italics and overhangs.
        const double h = item.ascent() + item.descent();
        // p lies on the baseline, so the top is p.y less the ascent. With ascent 12, descent 4 and
        // width 50 at (100, 200), the box starts at (84, 188) and measures 82 by 16.
        _add(QRectF(p.x() - h, p.y() - item.ascent(), item.width() + 2 * h, h));
    }

private:
    void _add(const QRectF& r) { bounds |= _transform.mapRect(r); }
    // r is in the device's coordinates already: the shape's own bounds,
    // widened by half the pen (at the transform's largest stretch), or by a
    // device pixel for a cosmetic one; miters may reach further.
    void _add_stroked(const QRectF& r) {
        double reach = 0.0;
        if (_pen.style() != Qt::NoPen) {
            const double w = std::max(1.0, _pen.widthF());
            const double stretch = std::max(std::hypot(_transform.m11(), _transform.m12()),
                                            std::hypot(_transform.m21(), _transform.m22()));
            // A 2 wide pen with miter limit 2 under a scale of 3 reaches 2 * 2 * 3 / 2 = 6 device
            // pixels; with a round join it reaches 3.
            const double miter = _pen.joinStyle() == Qt::MiterJoin ? std::max(1.0, _pen.miterLimit()) : 1.0;
            reach = _pen.isCosmetic() ? w : w * miter * stretch / 2.0;
        }
        bounds |= r.adjusted(-reach, -reach, reach, reach);
    }

    QTransform _transform;
    QPen _pen;
};

}  // namespace

SceneBounds::SceneBounds() : _engine(std::make_unique<BoundsEngine>()) {}

// Defined here because unique_ptr needs the complete QPaintEngine to delete it, and the header
// just declares the class.
SceneBounds::~SceneBounds() = default;

// The cast holds because the constructor is the one place that sets _engine, and it makes a
// BoundsEngine.
QRectF SceneBounds::bounds() const { return static_cast<BoundsEngine*>(_engine.get())->bounds; }

QPaintEngine* SceneBounds::paintEngine() const { return _engine.get(); }

// The painter and font code ask for these. At 96 dpi and a pixel ratio of 1, a 12 point font
// measures 16 pixels and one logical pixel is one device pixel.
int SceneBounds::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth:
    case PdmHeight:
        return EXTENT;
    case PdmWidthMM:
    case PdmHeightMM:
        return EXTENT / 4;
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    default:
        return 0;
    }
}
