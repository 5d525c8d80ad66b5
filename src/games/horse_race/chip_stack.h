#pragma once

#include <QPointF>
#include <QtGlobal>

class QPainter;

// One to three angled chips for an amount, stacked from the bottom: the
// chip face is the largest chip value not above the amount.
class ChipStack {
public:
    ChipStack() = delete;

    static constexpr double CHIP_W = 20.0;
    static constexpr double STEP = 3.5;

    // Cents of the face shown for an amount (the smallest chip at least).
    static qint64 face_cents(qint64 cents);
    // 0 for nothing, then 1 below 2,000 cents, 2 below 10,000, else 3.
    static int count(qint64 cents);
    // The stack standing on bottom_left.
    static void paint(QPainter& p, QPointF bottom_left, qint64 cents);
};
