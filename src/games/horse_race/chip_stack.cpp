/*
 * Draws a small pile of identical chips whose face and number both come from the amount.
 */
#include "games/horse_race/chip_stack.h"

#include "core/horse_race_rules.h"
#include "services/fx.h"

#include <QImage>
#include <QPainter>

qint64 ChipStack::face_cents(qint64 cents) {
    qint64 face = HorseRaceRules::CHIP_VALUES.front() * 100;
    // The last value that fits wins, so CHIP_VALUES must be in ascending order. Values are points,
    // 100 cents each.
    for (const qint64 points : HorseRaceRules::CHIP_VALUES)
        if (points * 100 <= cents) face = points * 100;
    return face;
}

int ChipStack::count(qint64 cents) {
    if (cents <= 0) return 0;
    if (cents < 2000) return 1;
    if (cents < 10000) return 2;
    return 3;
}

void ChipStack::paint(QPainter& p, QPointF bottom_left, qint64 cents) {
    const int n = count(cents);
    if (n == 0) return;
    Fx* fx = Fx::instance();
    const QImage chip = fx ? fx->chip_iso(face_cents(cents)) : QImage();
    // Keeps the picture's proportions at width 20; without a picture the ellipse is 12 high.
    const double h = chip.isNull() ? CHIP_W * 0.6 : CHIP_W * chip.height() / std::max(1, chip.width());
    for (int i = 0; i < n; ++i) {
        // Drawn from the bottom up, so each chip overlaps the one below; the third sits 7 px
        // higher than the first.
        const QRectF r(bottom_left.x(), bottom_left.y() - h - i * STEP, CHIP_W, h);
        if (!chip.isNull()) {
            p.drawImage(r, chip);
        } else {
            p.setPen(QPen(QColor(0xfff3c4), 1.0));
            p.setBrush(QColor(0xc0392b));
            p.drawEllipse(r);
        }
    }
}
