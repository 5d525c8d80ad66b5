#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

class OpaqueClaim;

// A vertical gradient that fills its parent, drawn from a small texture
// stretched over the whole rectangle. It lets the pointer through. The
// stretched picture is kept in the device pixels of the painter (a scaled
// window's), so each frame copies the exposed part 1:1, without resampling.
// Opaque colours on whole device pixels hide everything under it, which Qt
// is then told, so it paints none of that.
class GradientBackground : public QWidget {
    Q_OBJECT
public:
    static constexpr int TEX_W = 64;
    static constexpr int TEX_H = 256;

    GradientBackground(const QColor& top, const QColor& bottom, QWidget* parent = nullptr);

    const QImage& texture() const { return _tex; }
    // The stretched picture as last painted, in device pixels.
    const QImage& device_image() const { return _scaled; }
    // Diagnostic counter: stretches of the texture.
    int stretches = 0;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _track_parent();

    QImage _tex;
    bool _opaque = true;
    QImage _scaled;
    // Whether _scaled covers each device pixel of the rectangle opaquely.
    bool _scaled_opaque = false;
    OpaqueClaim* _claim;
    // The device rectangle (and its offset within a pixel) _scaled was made for.
    QRectF _scaled_for;
    QWidget* _tracked = nullptr;
};
