#pragma once

#include <QRectF>
#include <QSizeF>
#include <QWidget>

class QPainter;

// Faint golden light wedges fanning down across a backdrop from just above
// its top centre; the even ones turn one way, the odd ones the other.
class BackdropRays : public QWidget {
    Q_OBJECT
public:
    static constexpr int COUNT = 14;
    static constexpr double TURN_RATE = 0.2;  // radians of each set per unit of turn

    explicit BackdropRays(QWidget* parent = nullptr);

    static constexpr double MIN_STEP_PX = 0.5;  // window pixels at the wedges' far ends
    static constexpr double REACH = 1.1;        // of the height, from the apex

    // Whether this overlay draws (off when the rays are part of the still picture).
    bool live = false;
    // The turn the rays show: every paint draws this one, so a part of the
    // window repainted between two steps matches the rest of it.
    double turn = 0.0;
    // Moves the shown turn to t, repainting, once their far ends have moved
    // by MIN_STEP_PX window pixels (px_per_unit: window pixels per layout
    // unit); a smaller turn would repaint the same pixels.
    void turn_to(double t, double px_per_unit);
    // Diagnostic counter: paints that drew the rays.
    int paints = 0;

    // The fan over size (layout units), only inside area when one is given.
    static void paint(QPainter& p, QSizeF size, double turn, QRectF area = {});

protected:
    void paintEvent(QPaintEvent* event) override;
};
