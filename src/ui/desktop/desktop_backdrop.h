#pragma once

#include "ui/paint_cache.h"

#include <QImage>
#include <QWidget>

// The drawn backdrop of the desktop splash and sign-in screens: a deep red
// gradient, soft glows, two roulette wheels cut by the corners, chips and
// balls, and gold rules along the top and bottom. It lets the mouse through
// and keeps the picture until its size or settings change.
class DesktopBackdrop : public QWidget {
    Q_OBJECT
public:
    static constexpr int BANDS = 24;

    explicit DesktopBackdrop(QWidget* parent = nullptr);

    // Opacity of the two wheels, and whether chips and balls are drawn.
    double wheel_alpha = 0.55;
    bool ornaments = true;

    // Fills its parent, under the parent's other children, following its size.
    explicit DesktopBackdrop(QWidget* parent, QWidget* above);
    // Draws the backdrop for a w x h area (nothing when w is 0).
    void draw(QPainter& p, int w, int h);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PaintCache _picture;
};
