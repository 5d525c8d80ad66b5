#pragma once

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

    // Whether this overlay draws (off when the rays are part of the still picture).
    bool live = false;
    double turn = 0.0;
    // Diagnostic counter: paints that drew the rays.
    int paints = 0;

    static void paint(QPainter& p, QSizeF size, double turn);

protected:
    void paintEvent(QPaintEvent* event) override;
};
