#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QString>

#include <array>

class QPainter;

// How stakes look: an amount broken into chip faces, and the painters of
// isometric stacks, casino stacks and amount pills that every board uses.
// The painters keep no state; images come from the shared texture cache.
class ChipArt {
public:
    ChipArt() = delete;

    // Whole points, largest first.
    static constexpr std::array<qint64, 10> DENOMINATIONS{10000, 5000, 1000, 500, 100, 50, 25, 10, 5, 1};
    static constexpr int CAP = 6;
    static constexpr qint64 CENTS_PER_POINT = 100;

    // The chip values (cents) that show the amount, smallest first, at most
    // cap of them; what does not fit under the cap is not shown.
    static QList<qint64> breakdown(qint64 cents, int cap = CAP);

    // An isometric stack standing on base (the middle of its foot); returns
    // the y of the top chip image's upper edge, base.y when nothing was painted.
    static double draw_stack(QPainter& p, QPointF base, double w, qint64 cents, double alpha = 1.0, int cap = CAP);
    // The compact amount in a pill centred on center.
    static void draw_amount(QPainter& p, QPointF center, qint64 cents, const QColor& fill,
                            const QColor& text_color = Qt::white, int font_px = 15);
    // A stack of casino chips with the top chip's value on it; seed keeps a
    // spot's sideways jitter from frame to frame. Returns the label centre's
    // y, base.y when nothing was painted.
    static double draw_casino_stack(QPainter& p, QPointF base, double w, qint64 cents, double alpha = 1.0,
                                    int cap = CAP, int seed = 0);

    // Sideways jitter of chip i of a casino stack of chip width w.
    static double casino_jitter(int seed, int i, double w);
    // Pixel size of the label of a casino stack of chip width w.
    static int casino_label_px(double w, const QString& text);
};
