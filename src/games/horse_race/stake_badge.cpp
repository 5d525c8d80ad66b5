/*
 * Shows a stake as text beside painted chips and sizes itself to fit. set_cents() stores the
 * amount and sets the text first, because sizeHint() measures that text and paintEvent() draws it.
 */
#include "games/horse_race/stake_badge.h"

#include "core/points.h"
#include "games/horse_race/chip_stack.h"
#include "ui/ui_kit.h"

#include <QPainter>

StakeBadge::StakeBadge(QWidget* parent) : QLabel(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(UiKit::sized(UiKit::black_font(), 13));
    hide();
}

void StakeBadge::set_cents(qint64 cents) {
    // Negative amounts become 0, which clears the text and hides the badge.
    const qint64 c = std::max<qint64>(0, cents);
    if (c == _cents && isVisible() == (c > 0)) return;
    _cents = c;
    setText(c > 0 ? Points::format(c) : QString());
    resize(sizeHint());
    setVisible(c > 0);
    update();
}

QSize StakeBadge::sizeHint() const {
    const int text_w = fontMetrics().horizontalAdvance(text());
    return QSize(CHIP_MARGIN + text_w + 10, HEIGHT);
}

void StakeBadge::paintEvent(QPaintEvent*) {
    if (_cents <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The extra pixel at the bottom leaves room for the shadow, which is the same pill moved down
    // 1.5 px.
    const QRectF pill = QRectF(rect()).adjusted(1, 1, -1, -2);
    p.setPen(Qt::NoPen);
    p.setBrush(UiKit::at(Qt::black, 35));
    p.drawRoundedRect(pill.translated(0, 1.5), pill.height() / 2, pill.height() / 2);
    p.setBrush(UiKit::at(QColor(0x06070c), 92));
    p.setPen(QPen(UiKit::at(UiKit::GOLD, 85), 1.0));
    p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    ChipStack::paint(p, QPointF(pill.left() + 4, pill.bottom() - 2), _cents);
    p.setFont(font());
    p.setPen(UiKit::GOLD_2);
    // With sizeHint()'s width this leaves the text its own width plus 2 px: 37 of padding less 28
    // on the left and 7 on the right.
    p.drawText(pill.adjusted(CHIP_MARGIN, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
}
