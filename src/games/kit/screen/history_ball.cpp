/*
 * Draws a result ball with a small bonus tag over its upper right, and tests points against the
 * circle instead of the widget's square. MiniBall lets mouse events pass through, so whoever
 * receives the press tests it with hits() and then calls tap(), which emits the entry. The tag
 * text is taken from the entry's bonus once, at construction.
 */
#include "games/kit/screen/history_ball.h"

#include "ui/ui_kit.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr double TAG_X = 0.42;   // × diameter from the ball's left edge
constexpr double TAG_Y = -0.2;   // × diameter from the ball's top edge
constexpr double TAG_PAD_X = 2.0;
constexpr double TAG_PAD_Y = 1.2;
constexpr double TAG_RADIUS = 8.0;
}  // namespace

HistoryBall::HistoryBall(const HistoryEntry& e, double diameter, bool newest, QWidget* parent)
    : MiniBall(e.number, diameter, newest, parent), entry(e), _tag(BonusInfo::tag(e.bonus)) {}

bool HistoryBall::hits(QPointF pos) const {
    const QPointF d = pos - ball_center();
    return std::hypot(d.x(), d.y()) <= diameter() / 2.0;
}

void HistoryBall::tap() { emit tapped(entry); }

void HistoryBall::paintEvent(QPaintEvent* event) {
    MiniBall::paintEvent(event);
    if (_tag.isEmpty()) return;
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const double d = diameter();
    const QPointF ball_top_left = ball_center() - QPointF(d / 2, d / 2);
    const QFont font = UiKit::sized(UiKit::black_font(), std::max(10, int(0.28 * d)));
    const QFontMetricsF fm(font);
    const bool paid = BonusInfo::is_paid(entry.bonus);
    // At d = 44 the tag starts 18.48 px right of the ball's left edge and 8.8 px above its top,
    // inside the 13.2 px overhang.
    const QRectF box(ball_top_left + QPointF(TAG_X * d, TAG_Y * d),
                     QSizeF(fm.horizontalAdvance(_tag) + 2 * TAG_PAD_X, fm.height() + 2 * TAG_PAD_Y));
    StyleBox style = UiKit::box(paid ? QColor(0xf5b82e) : QColor(0xcbd5e1), TAG_RADIUS,
                                QColor::fromRgbF(0, 0, 0, 0.45f), 1, 0);
    style.paint(p, box);
    p.setFont(font);
    p.setPen(paid ? QColor(0x3b2306) : QColor(0x0f172a));
    p.drawText(box, Qt::AlignCenter, _tag);
}
