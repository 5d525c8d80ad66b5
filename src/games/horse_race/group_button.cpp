/*
 * Draws a group button as layers: shadow, body, gloss, frame, caption, horse dots and pay tag.
 * Label and covered horses are fixed by the spot at construction, while the pay text changes
 * through set_pay(). Hover and selection come from BoardButton, whose resize handling also calls
 * place_badge().
 */
#include "games/horse_race/group_button.h"

#include "core/horse_race_rules.h"
#include "games/horse_race/halo.h"
#include "games/horse_race/horse_cards.h"
#include "games/horse_race/stake_badge.h"
#include "services/fx.h"
#include "ui/ui_kit.h"

#include <QPainter>

#include <algorithm>

using R = HorseRaceRules;

GroupButton::GroupButton(const QString& spot, QWidget* parent) : BoardButton(spot, parent) {
    setMinimumSize(MIN_W, MIN_H);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _label = R::spot_label(spot);
    _covers = R::covers(spot);
    // A dash stands in until set_pay() brings a value.
    _pay = QStringLiteral("\u2014");
}

void GroupButton::set_pay(const QString& pay) {
    if (pay == _pay) return;
    _pay = pay;
    update();
}

QString GroupButton::caption() const {
    const QString label = _label.toUpper();
    const bool range = spot() == QLatin1String("low") || spot() == QLatin1String("high");
    const QString full = range ? QStringLiteral("HORSES ") + label : label + QStringLiteral(" HORSES");
    // Space left beside the pay tag: a 180 px button has 180 - 62 - 12 - 18 = 88 px for the
    // caption.
    const double room = width() - ODDS_W - 12 - 18;
    // Must be the font paintEvent() draws the caption with, or the fit is measured wrongly.
    const QFont f = UiKit::sized(UiKit::black_font(), 15);
    return QFontMetricsF(f).horizontalAdvance(full) > room ? label : full;
}

void GroupButton::place_badge() {
    StakeBadge* b = badge();
    if (!b) return;
    const QSize s = b->sizeHint();
    // On a 180 px button a 30 px badge sits at x = 66 and ends at 96, left of the pay tag, which
    // starts at about 107. The size hint is read here, so a badge that changes its size has to be
    // placed again.
    b->setGeometry(width() - BADGE_RIGHT - s.width(), (height() - s.height()) / 2, s.width(), s.height());
}

void GroupButton::paintEvent(QPaintEvent*) {
    // Below this size the insets and the tag would leave no usable room for the rest.
    if (width() < 40 || height() < 30) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Fx* fx = Fx::instance();
    const bool simple = fx && fx->simple_shading();
    const bool enabled = isEnabled();
    // Selection lights up the frame only; hovering also brightens the body.
    const bool hot = enabled && (hovered() || selected());
    // The 4 px kept free at the bottom hold the shadow, which is the body moved down by 3.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -4);
    const double radius = r.height() / 2;
    if (!simple) {
        p.setPen(Qt::NoPen);
        p.setBrush(UiKit::at(Qt::black, 45));
        p.drawPolygon(HorseCards::rounded(r.translated(0, 3), radius));
    }
    const QPolygonF body = HorseCards::rounded(r, radius);
    const QColor top = !enabled ? QColor(0x262a40) : hovered() ? QColor(0x3c40a8) : QColor(0x2c2f86);
    HorseCards::fill_v(p, body, top, enabled ? QColor(0x0c0f34) : QColor(0x12141f));
    const QRectF gloss(r.left() + radius / 2, r.top() + 3, r.width() - radius, 0.4 * r.height() - 3);
    HorseCards::fill_v(p, HorseCards::rounded(gloss, gloss.height() / 2), UiKit::at(Qt::white, 18),
                       UiKit::at(Qt::white, 2));
    const double fw = hot ? 3.0 : 2.0;
    // The inner outline is inset by the frame width and its radius reduced by as much, so the band
    // keeps an even thickness round the pill's ends.
    HorseCards::frame(p, body, HorseCards::rounded(r.adjusted(fw, fw, -fw, -fw), radius - fw), r,
                      !enabled ? HorseCards::DIM_PAL
                      : hot    ? HorseCards::GOLD_PAL
                               : HorseCards::BRONZE_PAL);

    const QRectF tag(r.right() - fw - 8 - ODDS_W, r.center().y() - 13, ODDS_W, 26);
    const double text_right = tag.left() - 6;
    const double text_left = r.left() + radius * 0.6;
    const QFont f = UiKit::sized(UiKit::black_font(), 15);
    p.setFont(f);
    p.setPen(enabled ? UiKit::TEXT : UiKit::MUTED);
    const double mid = r.top() + 0.44 * r.height();
    p.drawText(QRectF(text_left, mid - 12, text_right - text_left, 24), Qt::AlignCenter, caption());

    // At the fixed height of 52 the body is 47 high and a dot 11.28 wide; six dots with 3 px gaps
    // take 82.7 px, centred under the caption.
    const double d = std::clamp(0.24 * r.height(), 10.0, 13.0);
    const double total = _covers.size() * d + (_covers.size() - 1) * 3.0;
    double x = text_left + (text_right - text_left - total) / 2;
    const double y = r.top() + 0.71 * r.height();
    for (const int n : _covers) {
        const QPointF c(x + d / 2, y);
        p.setPen(Qt::NoPen);
        p.setBrush(enabled ? QColor(0xf0b43a) : QColor(0x6b7088));
        p.drawEllipse(c, d / 2, d / 2);
        // Painted 1.5 px smaller than the disc beneath, which stays visible as a gold or grey rim.
        p.setBrush(enabled ? R::silk(n) : UiKit::darkened(R::silk(n), 0.5));
        p.drawEllipse(c, d / 2 - 1.5, d / 2 - 1.5);
        p.setBrush(UiKit::at(Qt::white, enabled ? 45 : 15));
        p.drawEllipse(QPointF(c.x() - d * 0.12, c.y() - d * 0.14), d * 0.14, d * 0.1);
        x += d + 3.0;
    }
    HorseCards::led(p, tag, HorseCards::short_pay(_pay), 15, !enabled);
}
