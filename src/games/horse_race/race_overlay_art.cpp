/*
 * Paints the text and panels that lie over the race course, straight onto the caller's painter and
 * with no state kept between calls. The strip, the winner panel and the result card are built from
 * the same few helpers: faded colours, centred text, shadowed text and the medallion. Text is
 * placed by measuring it in the painter's current font, so the font has to be set before the
 * position is worked out. Race time is negative before the start, and both the countdown figure
 * and its size are derived from it alone.
 */
#include "games/horse_race/race_overlay_art.h"

#include "core/horse_race_rules.h"
#include "games/kit/pieces/motion_curves.h"
#include "ui/ui_kit.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
using R = HorseRaceRules;

QColor alpha(const QColor& c, double a) { return RaceOverlayArt::faded(c, a); }

void centred(QPainter& p, double x, double baseline, const QString& text) {
    RaceOverlayArt::centred(p, x, baseline, text);
}

// Indexed by place from 0, so a reader must stay below 3: the strip checks its slot and the result
// card uses 1 and 2.
const char* const PLACES[] = {"1st", "2nd", "3rd"};
}  // namespace

QFont RaceOverlayArt::bold(int px) {
    QFont f = UiKit::default_font(px);
    f.setWeight(QFont::ExtraBold);
    return f;
}

QFont RaceOverlayArt::regular(int px) { return UiKit::default_font(px); }

QColor RaceOverlayArt::faded(QColor c, double a) {
    // The alpha is replaced, not multiplied, so any transparency c already had is lost. The clamp
    // keeps a within the range QColor accepts.
    c.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    return c;
}

// The width comes from the painter's font at the time of the call, so set the font first.
void RaceOverlayArt::centred(QPainter& p, double x, double baseline, const QString& text) {
    p.drawText(QPointF(x - p.fontMetrics().horizontalAdvance(text) / 2.0, baseline), text);
}

QString RaceOverlayArt::phase_caption(const QString& phase) {
    if (phase == QLatin1String("gates")) return QStringLiteral("AT THE GATES");
    if (phase == QLatin1String("countdown")) return QStringLiteral("GET READY");
    if (phase == QLatin1String("running")) return QStringLiteral("RUNNING");
    if (phase == QLatin1String("final")) return QStringLiteral("FINAL SPRINT");
    if (phase == QLatin1String("finish")) return QStringLiteral("FINISH");
    if (phase == QLatin1String("result")) return QStringLiteral("RESULT");
    // An unknown phase gives an empty caption, which has no width and leaves its corner of the
    // strip blank.
    return {};
}

QString RaceOverlayArt::clock_text(double rt) {
    // Times before the start are held at zero, so the clock reads "00.00 s" throughout the
    // countdown.
    return QString::asprintf("%05.2f s", std::max(rt, 0.0));
}

void RaceOverlayArt::paint_strip(QPainter& p, const Strip& s) {
    const double W = s.width;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(0, 0, W, 46), alpha(NIGHT, 0.94));
    p.fillRect(QRectF(0, 44, W, 2), alpha(GOLD, 0.7));

    p.setFont(bold(17));
    p.setPen(GOLD_2);
    const QString number = s.round_number > 0 ? QString::number(s.round_number) : QStringLiteral("\u2014");
    p.drawText(QPointF(14, 29), QStringLiteral("RACE #%1").arg(number));

    const QFont chip_font = bold(14);
    const QFont caption_font = regular(9);
    for (int i = 0; i < s.standings.size(); ++i) {
        const int n = s.standings[i];
        // A number that is no horse, or has no chip position, is skipped, but its slot still
        // counts: the horses after it keep their own place captions.
        if (n < 1 || n > R::HORSES || n > s.chip_x.size()) continue;
        // The chip's x belongs to the horse, not to its slot, and is its left edge; adding the
        // radius of 15 gives the centre. A change of order therefore moves only the ring and
        // captions unless chip_x changes too.
        const QPointF c(s.chip_x[n - 1] + 15, 22);
        p.setPen(Qt::NoPen);
        p.setBrush(R::silk(n));
        p.drawEllipse(c, 15, 15);
        if (i == 0 && s.racing) {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(GOLD_2, 2.5));
            p.drawEllipse(c, 16.5, 16.5);
        }
        p.setFont(chip_font);
        p.setPen(R::number_color(n));
        // The baseline sits 0.36 of the font size below the centre, about 5 px here, which puts
        // the digits in the middle of the disc. The medallion uses the same share.
        centred(p, c.x(), c.y() + 0.36 * 14, QString::number(n));
        if (i < 3 && s.racing) {
            p.setFont(caption_font);
            p.setPen(SOFT);
            centred(p, c.x(), 45, QString::fromLatin1(PLACES[i]));
        }
    }

    const QString caption = phase_caption(s.phase);
    p.setFont(bold(13));
    p.setPen(s.phase == QLatin1String("final") ? GOLD_2 : SOFT);
    // Right-aligned by its measured width, ending 14 px from the edge as the clock below it does.
    p.drawText(QPointF(W - 14 - p.fontMetrics().horizontalAdvance(caption), 22), caption);
    const QString clock = clock_text(s.race_clock);
    p.setFont(regular(13));
    p.setPen(MUTED);
    p.drawText(QPointF(W - 14 - p.fontMetrics().horizontalAdvance(clock), 39), clock);
    p.restore();
}

void RaceOverlayArt::paint_banner(QPainter& p, QPointF centre, const QString& text, const QColor& colour) {
    const QRectF r(centre.x() - BANNER_W / 2, centre.y() - BANNER_H / 2, BANNER_W, BANNER_H);
    p.save();
    p.fillRect(r, alpha(NIGHT, 0.72));
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 2), alpha(GOLD, 0.8));
    p.setFont(bold(20));
    p.setPen(colour);
    centred(p, r.center().x(), r.top() + 27, text);
    p.restore();
}

void RaceOverlayArt::paint_shadowed(QPainter& p, QPointF c, const QFont& font, const QString& text,
                                    const QColor& colour) {
    p.save();
    p.setFont(font);
    const QFontMetricsF fm(font);
    // Text wider than the box starts 450 px left of c and runs on past the right side, since it is
    // neither clipped nor shrunk.
    const double w = std::min(fm.horizontalAdvance(text), SHADOW_BOX);
    const QPointF at(c.x() - w / 2, c.y());
    p.setPen(alpha(Qt::black, 0.55));
    for (const QPointF d : {QPointF(3, 3), QPointF(-2, 2), QPointF(2, -2)}) p.drawText(at + d, text);
    p.setPen(colour);
    p.drawText(at, text);
    p.restore();
}

void RaceOverlayArt::paint_medallion(QPainter& p, QPointF c, double r, int horse) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(alpha(Qt::black, 0.4));
    p.drawEllipse(c, r + 8, r + 8);
    p.setBrush(GOLD);
    p.drawEllipse(c, r + 6, r + 6);
    p.setBrush(R::silk(horse));
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(alpha(Qt::white, 0.35), 2));
    // The inner ring is left out on tiny medallions, where its radius would be zero or negative.
    if (r > 4) p.drawEllipse(c, r - 4, r - 4);
    // The number grows with the disc: a radius of 26 gives floor(28.6) = 28 px. The floor of 1
    // keeps the pixel size valid.
    const int fs = std::max(1, int(std::floor(1.1 * r)));
    p.setFont(bold(fs));
    p.setPen(R::number_color(horse));
    centred(p, c.x(), c.y() + 0.36 * fs, QString::number(horse));
    p.restore();
}

QString RaceOverlayArt::countdown_text(double rt) {
    // Rounding up keeps a figure up for the second that leads to the next one: at -2.4 it is "3",
    // at -2.0 it becomes "2".
    return rt >= 0 ? QStringLiteral("GO!") : QString::number(int(std::ceil(-rt)));
}

double RaceOverlayArt::countdown_share(double rt) {
    // "GO!" starts at 1 and reaches 0 after 0.6 s; the value is not clamped beyond that. Before
    // the start the share is the fraction of a second left, so -2.4 gives 0.4.
    if (rt >= 0) return 1.0 - rt / 0.6;
    const double x = -rt;
    return x - std::floor(x);
}

void RaceOverlayArt::paint_countdown(QPainter& p, QPointF mid, double rt) {
    // The font stays at 96 px and the painter is scaled instead, so the size can change smoothly
    // between whole pixels; a lerped size of 120 is a scale of 1.25. Moving the origin to mid
    // first makes the text grow about that point.
    const double scale = MotionCurves::lerp(70, 120, countdown_share(rt)) / 96.0;
    p.save();
    p.translate(mid);
    p.scale(scale, scale);
    paint_shadowed(p, QPointF(0, 0.35 * 96), bold(96), countdown_text(rt), rt >= 0 ? GOLD_2 : QColor(Qt::white));
    p.restore();
}

void RaceOverlayArt::paint_winner(QPainter& p, QPointF centre, int horse, const QString& name) {
    const QRectF r(centre.x() - WINNER_W / 2, centre.y() - WINNER_H / 2, WINNER_W, WINNER_H);
    p.fillRect(r, alpha(NIGHT, 0.82));
    p.fillRect(QRectF(r.left(), r.top(), r.width(), 2), GOLD);
    // With its 8 px rim the disc of radius 26 is 68 px across, exactly the panel's height. The
    // text is centred 30 px to the right to make room for it.
    paint_medallion(p, QPointF(centre.x() - 170, centre.y()), 26, horse);
    paint_shadowed(p, QPointF(centre.x() + 30, centre.y() + 12), bold(32),
                   QStringLiteral("%1 %2 WINS!").arg(horse).arg(name.toUpper()), GOLD_2);
}

void RaceOverlayArt::paint_result(QPainter& p, QRectF view, QRectF card, const QList<int>& order,
                                  const QStringList& names) {
    // Three places are read below, so a shorter order draws nothing, not even the dimming.
    if (order.size() < 3) return;
    p.save();
    p.fillRect(QRectF(0, 46, view.width(), view.height() - 46), QColor::fromRgbF(0.02f, 0.03f, 0.08f, 0.55f));
    // Every offset and font on the card scales with its width: at 390 px s is 0.75 and the 18 px
    // heading becomes 14. The last line hangs from the card's bottom instead, so the card should
    // keep the CARD_W to CARD_H proportion.
    const double s = card.width() / CARD_W;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(GOLD, 2));
    p.setBrush(alpha(CARD, 0.96));
    p.drawRect(card);
    const double cx = card.center().x();
    const double top = card.top();
    auto sized = [s](int px) { return std::max(1, int(std::lround(px * s))); };

    p.setFont(bold(sized(18)));
    p.setPen(SOFT);
    centred(p, cx, top + 38 * s, QStringLiteral("OFFICIAL RESULT"));
    const int winner = order[0];
    paint_medallion(p, QPointF(cx, top + 112 * s), 46 * s, winner);
    p.setFont(bold(sized(30)));
    p.setPen(GOLD_2);
    centred(p, cx, top + 196 * s, QStringLiteral("%1 \u00b7 %2 wins").arg(winner).arg(R::name_of(names, winner)));
    for (int k = 1; k <= 2; ++k) {
        // Second place stands to the left of the winner and third to the right.
        const double x = cx + (k == 1 ? -110 : 110) * s;
        paint_medallion(p, QPointF(x, top + 246 * s), 18 * s, order[k]);
        p.setFont(regular(sized(13)));
        p.setPen(SOFT);
        centred(p, x, top + (246 + 36) * s, QString::fromLatin1(PLACES[k]));
    }
    p.setFont(regular(sized(12)));
    p.setPen(MUTED);
    centred(p, cx, card.bottom() - 10 * s,
            QStringLiteral("1st %1 \u00b7 2nd %2 \u00b7 3rd %3").arg(order[0]).arg(order[1]).arg(order[2]));
    p.restore();
}
