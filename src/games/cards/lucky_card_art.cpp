/*
 * Paints cards taken from CardAtlas, double-ended court portraits and text ribbons. draw_card and
 * draw_court first fit their rectangle to the card's proportions through card_rect. draw_court
 * then runs court_half twice, the second time turned half a turn; its measures follow the card and
 * portrait size, so the figure scales with them. draw_ribbon layers tails, body, gloss, outline
 * and text, with ribbon_text_px choosing the font size and gradient filling the body. Nothing is
 * kept between calls, and the public drawing functions leave the painter's state as they found it.
 */
#include "games/cards/lucky_card_art.h"

#include "core/lucky_card_rules.h"
#include "games/cards/card_atlas.h"
#include "games/kit/pieces/game_fonts.h"
#include "games/kit/pieces/rounded_rect_points.h"
#include "games/kit/pieces/suit_pips.h"
#include "ui/ui_kit.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

// ---------------------------------------------------------------------------
// Faces, courts and ribbons

namespace {

const QColor COURT_EDGE = QColor(0xb9b2a0);
const QColor PORTRAIT = QColor(0xfff7e6);
const QColor HAIR_QUEEN = QColor(0xb8792a);
const QColor HAIR_JACK = QColor(0xd39b33);
const QColor ROBE_GOLD = QColor(0xe0a82e);
const QColor CREAM = QColor(0xf7f1e1);
const QColor MOUTH = QColor(0xa3262a);
const QColor BEARD = QColor(0xe9e4da);
const QColor MOUSTACHE = QColor(0xcfc8ba);
const QColor JEWEL_RED = QColor(0xc1121f);
const QColor PEARL = QColor(0xfffaf0);
const QColor PALE_GOLD = QColor(0xf3dc8c);
const QColor CROWN_BAND = QColor(0xb07d1c);
const QColor TAIL = QColor(0x9a6a12);
const QColor RIBBON_EDGE = QColor(0xb8860b);
const QColor RIBBON_TOP = QColor(0xfff1b8);
const QColor RIBBON_BOTTOM = QColor(0xe0a82e);
const QColor RIBBON_LINE = QColor(0x7a4f05);
const QColor RIBBON_TEXT = QColor(0x3b2306);
// Must agree with CardAtlas::CW and CH; otherwise draw_card would stretch the cell.
constexpr double CELL_ASPECT = 128.0 / 180.0;

QColor alpha_of(QColor c, double a) {
    c.setAlphaF(float(std::clamp(a, 0.0, 1.0)));
    return c;
}

QFont serif_px(int px) { return UiKit::sized(GameFonts::serif(), std::max(1, px)); }

QPolygonF poly(QPointF o, std::initializer_list<QPointF> pts) {
    QPolygonF g;
    for (const QPointF& pt : pts) g << o + pt;
    return g;
}

// A fully transparent edge means no outline. The brush and pen stay set on the painter afterwards,
// so callers that go on to draw lines must set their pen again.
void fill(QPainter& p, const QPainterPath& path, const QColor& c, const QColor& edge = Qt::transparent,
          double edge_px = 1.0) {
    p.setBrush(c);
    p.setPen(edge.alpha() == 0 ? QPen(Qt::NoPen) : QPen(edge, edge_px));
    p.drawPath(path);
}

void ellipse(QPainter& p, QPointF c, double rx, double ry, const QColor& col, const QColor& edge = Qt::transparent) {
    QPainterPath path;
    path.addEllipse(c, rx, ry);
    fill(p, path, col, edge);
}

QPainterPath polygon_path(const QPolygonF& g) {
    QPainterPath path;
    path.addPolygon(g);
    path.closeSubpath();
    return path;
}

// A five-pointed crown from base y up to tip y, half-width hw0 at the base.
QPolygonF crown(QPointF centre_base, double half_w, double height, double dip) {
    const double x = centre_base.x(), y = centre_base.y();
    QPolygonF g;
    g << QPointF(x - half_w, y);
    for (int i = 0; i <= 4; ++i) {
        // Five tips spread evenly over the base, with dips halfway between them. For half_w 8,
        // height 10 and dip 0.45 the tips stand at -8, -4, 0, 4 and 8, 10 above the base, and the
        // dips at -6, -2, 2 and 6, 4.5 above it.
        const double px = x - half_w + i * half_w / 2.0;
        g << QPointF(px, y - height);
        if (i < 4) g << QPointF(px + half_w / 4.0, y - height * dip);
    }
    g << QPointF(x + half_w, y);
    return g;
}

// One half of the court figure, drawn in a frame whose origin is the card's
// centre; hw and hh are the portrait's half-width and half-height.
void court_half(QPainter& p, const QString& card, double w, double h, double hw, double hh) {
    const QString rank = LuckyCardRules::rank(card);
    const QString suit = LuckyCardRules::suit(card);
    const QColor suit_col = SuitPips::color(suit);
    const LuckyCardArt::Robe robe = LuckyCardArt::robe(suit);

    // Corner index.
    const int px = std::max(8, int(std::lround(0.2 * w)));
    p.setFont(serif_px(px));
    const double col_x = -w / 2.0 + 0.045 * w;
    const double tw = p.fontMetrics().horizontalAdvance(rank);
    // At least 0.12 of the card's width, or the rank's own width if larger; rank and suit are both
    // centred in it and so stay aligned.
    const double col_w = std::max(0.12 * w, tw);
    p.setPen(suit_col);
    p.drawText(QPointF(col_x + (col_w - tw) / 2.0, -h / 2.0 + 0.98 * px), rank);
    SuitPips::draw(p, suit, QPointF(col_x + col_w / 2.0, -h / 2.0 + 1.42 * px), 0.13 * w, suit_col);

    p.save();
    // Set after the corner index, which lies outside the portrait. It ends at the centre line, so
    // neither half paints over the other.
    p.setClipRect(QRectF(-hw, -hh, 2 * hw, hh));
    // Head size, limited by the tighter of width and height. For a card 200 wide, hw is 62 and hh
    // 112.5, giving 24.8 and 23.6, so the head takes 23.6.
    const double rh = std::min(0.4 * hw, 0.21 * hh);
    const QPointF head(0, -hh / 2.0);
    const double shoulders = head.y() + 1.3 * rh;

    if (rank == QLatin1String("Q")) {
        QPainterPath hair;
        // Painted before robe, neck and face, so it shows just around them.
        hair.addRoundedRect(QRectF(-1.05 * rh, head.y() - 1.05 * rh, 2.1 * rh, 3.35 * rh), rh, rh);
        fill(p, hair, HAIR_QUEEN);
    }

    // Robe from the shoulders down to the centre line, accent panels at its sides.
    const QPolygonF body = poly({0, 0}, {{-0.55 * hw, shoulders}, {0.55 * hw, shoulders}, {0.96 * hw, 0},
                                         {-0.96 * hw, 0}});
    fill(p, polygon_path(body), robe.main);
    // The sign mirrors one set of points to the left and right sides.
    for (const double side : {-1.0, 1.0}) {
        const QPolygonF panel = poly({0, 0}, {{side * 0.42 * hw, shoulders + 0.1 * rh}, {side * 0.58 * hw, shoulders},
                                              {side * 0.96 * hw, 0}, {side * 0.7 * hw, 0}});
        fill(p, polygon_path(panel), robe.accent);
    }
    QPainterPath band;
    // shoulders is negative, as 1.3 rh is at most 0.273 hh and the head's centre lies at -0.5 hh.
    // Its negation is therefore the positive height down to the centre line.
    band.addRect(QRectF(-0.09 * hw, shoulders, 0.18 * hw, -shoulders));
    fill(p, band, ROBE_GOLD);
    // Each f is a share of the way from the shoulders to the centre line: with shoulders at -40
    // the studs sit at -30, -18 and -6.
    for (const double f : {0.25, 0.55, 0.85})
        ellipse(p, QPointF(0, shoulders - f * shoulders), 0.035 * hw, 0.035 * hw, robe.accent.lighter(120));
    // Collar.
    QPainterPath collar;
    collar.moveTo(-0.6 * hw, shoulders + 0.05 * rh);
    // Two curves between the same end points, the first sagging deeper than the second, enclose
    // the crescent of the collar.
    collar.quadTo(0, shoulders + 0.95 * rh, 0.6 * hw, shoulders + 0.05 * rh);
    collar.quadTo(0, shoulders + 0.35 * rh, -0.6 * hw, shoulders + 0.05 * rh);
    fill(p, collar, CREAM, ROBE_GOLD, std::max(1.0, 0.06 * rh));

    if (rank == QLatin1String("Q")) {
        for (int i = 0; i < 7; ++i) {
            // Seven angles from 0.15 to 0.85 of a half turn; i = 3 gives the right angle, which
            // puts the middle pearl at x = 0 and lowest.
            const double a = std::numbers::pi * (0.15 + 0.7 * i / 6.0);
            const QPointF pearl(-std::cos(a) * 0.5 * hw, shoulders + 0.55 * rh + std::sin(a) * 0.5 * rh);
            ellipse(p, pearl, std::max(0.8, 0.08 * rh), std::max(0.8, 0.08 * rh), PEARL, MOUSTACHE);
        }
    }
    if (rank == QLatin1String("J")) {
        for (const double side : {-1.0, 1.0}) {
            QPainterPath lock;
            // Centred 0.78 rh to either side and 0.44 rh wide. The face painted later reaches 0.82
            // rh and so overlaps the inner part of each lock.
            lock.addRoundedRect(QRectF(side * 0.78 * rh - 0.22 * rh, head.y() - 0.3 * rh, 0.44 * rh, 1.25 * rh),
                                0.2 * rh, 0.2 * rh);
            fill(p, lock, HAIR_JACK);
        }
    }

    // Neck and face.
    QPainterPath neck;
    // Reaches up behind the chin, so no gap opens between the face and the collar.
    neck.addRect(QRectF(-0.28 * rh, head.y() + 0.6 * rh, 0.56 * rh, 0.75 * rh));
    fill(p, neck, LuckyCardArt::SKIN);
    ellipse(p, head, 0.82 * rh, rh, LuckyCardArt::SKIN, LuckyCardArt::SKIN_EDGE);
    const double eye_r = std::max(0.8, 0.09 * rh);
    p.setPen(QPen(LuckyCardArt::INK, std::max(0.8, 0.07 * rh), Qt::SolidLine, Qt::RoundCap));
    for (const double side : {-1.0, 1.0}) {
        ellipse(p, head + QPointF(side * 0.32 * rh, -0.05 * rh), eye_r, eye_r, LuckyCardArt::INK);
        // The eye just drawn went through fill, which removed the pen; without setting it again
        // the brow would not show.
        p.setPen(QPen(LuckyCardArt::INK, std::max(0.8, 0.07 * rh), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(head + QPointF(side * 0.15 * rh, -0.25 * rh), head + QPointF(side * 0.48 * rh, -0.32 * rh));
    }
    p.setPen(QPen(MOUTH, std::max(0.8, 0.07 * rh), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(head + QPointF(-0.18 * rh, 0.45 * rh), head + QPointF(0.18 * rh, 0.45 * rh));

    // Lies 0.28 rh below the top of the head, so crowns and caps overlap the forehead instead of
    // floating above it.
    const double crown_base = head.y() - 0.72 * rh;
    if (rank == QLatin1String("K")) {
        QPainterPath beard;
        beard.moveTo(head + QPointF(-0.8 * rh, 0.1 * rh));
        beard.quadTo(head + QPointF(-0.7 * rh, 1.3 * rh), head + QPointF(0, 1.45 * rh));
        beard.quadTo(head + QPointF(0.7 * rh, 1.3 * rh), head + QPointF(0.8 * rh, 0.1 * rh));
        beard.quadTo(head + QPointF(0, 0.75 * rh), head + QPointF(-0.8 * rh, 0.1 * rh));
        fill(p, beard, BEARD, MOUSTACHE, 0.8);
        // Painted after the beard, so it lies on top of it.
        QPainterPath moustache;
        moustache.moveTo(head + QPointF(-0.42 * rh, 0.42 * rh));
        moustache.quadTo(head + QPointF(0, 0.22 * rh), head + QPointF(0.42 * rh, 0.42 * rh));
        moustache.quadTo(head + QPointF(0, 0.36 * rh), head + QPointF(-0.42 * rh, 0.42 * rh));
        fill(p, moustache, MOUSTACHE);
        QPainterPath band_path;
        band_path.addRect(QRectF(-0.85 * rh, crown_base - 0.1 * rh, 1.7 * rh, 0.28 * rh));
        fill(p, band_path, CROWN_BAND);
        const QPolygonF c = crown(QPointF(0, crown_base - 0.1 * rh), 0.85 * rh, 1.1 * rh, 0.45);
        fill(p, polygon_path(c), ROBE_GOLD, CROWN_BAND, 0.8);
        // The middle tip is 1.2 rh above crown_base. The ball's centre is 0.1 rh higher with a
        // radius of 0.11 rh, so it just touches the tip.
        ellipse(p, QPointF(0, crown_base - 1.2 * rh - 0.1 * rh), 0.11 * rh, 0.11 * rh, PALE_GOLD);
        for (const double side : {-1.0, 0.0, 1.0})
            ellipse(p, QPointF(side * 0.5 * rh, crown_base + 0.04 * rh), 0.09 * rh, 0.09 * rh,
                    side == 0.0 ? JEWEL_RED : robe.accent);
    } else if (rank == QLatin1String("Q")) {
        const QPolygonF c = crown(QPointF(0, crown_base + 0.05 * rh), 0.7 * rh, 0.55 * rh, 0.5);
        fill(p, polygon_path(c), ROBE_GOLD, CROWN_BAND, 0.8);
        ellipse(p, QPointF(0, crown_base - 0.12 * rh), 0.09 * rh, 0.09 * rh, robe.accent);
    } else {
        // Reached for J and also for other ranks, as K and Q are the cases tested above.
        QPainterPath cap;
        cap.moveTo(-0.9 * rh, crown_base + 0.25 * rh);
        cap.quadTo(-0.6 * rh, crown_base - 0.9 * rh, 0.7 * rh, crown_base - 0.5 * rh);
        cap.lineTo(0.95 * rh, crown_base + 0.25 * rh);
        cap.closeSubpath();
        fill(p, cap, robe.accent.darker(118));
        QPainterPath cap_band;
        cap_band.addRect(QRectF(-0.9 * rh, crown_base + 0.05 * rh, 1.85 * rh, 0.22 * rh));
        fill(p, cap_band, ROBE_GOLD);
        QPainterPath feather;
        feather.moveTo(0.55 * rh, crown_base + 0.05 * rh);
        feather.quadTo(1.35 * rh, crown_base - 0.6 * rh, 1.05 * rh, crown_base - 1.35 * rh);
        feather.quadTo(0.75 * rh, crown_base - 0.55 * rh, 0.55 * rh, crown_base + 0.05 * rh);
        fill(p, feather, CREAM);
        p.setPen(QPen(ROBE_GOLD, std::max(0.7, 0.05 * rh)));
        // The quill is an open curve, and a brush left from the feather would fill the area under
        // it.
        p.setBrush(Qt::NoBrush);
        QPainterPath quill;
        quill.moveTo(0.6 * rh, crown_base);
        quill.quadTo(1.05 * rh, crown_base - 0.6 * rh, 1.02 * rh, crown_base - 1.25 * rh);
        p.drawPath(quill);
    }
    p.restore();

    // Drawn after the figure, so the suit stays on top in the portrait's corner.
    SuitPips::draw(p, suit, QPointF(-0.7 * hw, -0.84 * hh), 0.3 * hw, suit_col);
}

}  // namespace

LuckyCardArt::Robe LuckyCardArt::robe(const QString& suit) {
    if (suit == QLatin1String("H")) return {QColor(0xc1121f), QColor(0x1d4ed8)};
    if (suit == QLatin1String("D")) return {QColor(0xb5179e), QColor(0xf2b705)};
    if (suit == QLatin1String("S")) return {QColor(0x1c2f73), QColor(0xc1121f)};
    // Clubs are the case left over, so an unknown suit gets this robe as well.
    return {QColor(0x14532d), QColor(0xc1121f)};
}

QRectF LuckyCardArt::card_rect(const QRectF& rect) {
    // The largest card that fits, centred in rect. A space of 300 x 180 gives 128 x 180, limited
    // by height; one of 100 x 180 gives 100 x 140.625, limited by width.
    const double h = std::min(rect.height(), rect.width() / CELL_ASPECT);
    const double w = h * CELL_ASPECT;
    return QRectF(rect.center().x() - w / 2.0, rect.center().y() - h / 2.0, w, h);
}

void LuckyCardArt::draw_card(QPainter& p, const QRectF& rect, const QString& card, double alpha) {
    const QRectF r = card_rect(rect);
    // Fetched just to learn whether the shared picture exists. CardAtlas::draw paints nothing
    // without it, so the plain face takes its place.
    const QImage atlas = CardAtlas::texture();
    if (atlas.isNull()) {
        CardAtlas::draw_card_simple(p, r, card);
        return;
    }
    p.save();
    // Multiplied into the painter's own opacity so that fades combine: 0.5 within 0.5 gives 0.25.
    p.setOpacity(p.opacity() * std::clamp(alpha, 0.0, 1.0));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    CardAtlas::draw(p, r, card, CardAtlas::region(card));
    p.restore();
}

void LuckyCardArt::draw_court(QPainter& p, const QRectF& rect, const QString& card) {
    const QRectF r = card_rect(rect);
    const double w = r.width(), h = r.height();
    if (w < 2 || h < 2) return;
    const QPointF c = r.center();
    const QColor suit_col = SuitPips::color(LuckyCardRules::suit(card));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const double radius = std::lround(0.09 * w);
    p.setPen(QPen(COURT_EDGE, 1.0));
    p.setBrush(STOCK);
    // Half a pixel in, so the 1-pixel edge stays within r.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    // Half sizes: the portrait covers 0.62 of the card's width and 0.8 of its height, which leaves
    // the side margins for the indexes.
    const double hw = 0.31 * w, hh = 0.4 * h;
    const QRectF portrait(c.x() - hw, c.y() - hh, 2 * hw, 2 * hh);
    p.setPen(QPen(alpha_of(suit_col, 0.75), 1.0));
    p.setBrush(PORTRAIT);
    p.drawRoundedRect(portrait, 0.03 * w, 0.03 * w);

    // Double-ended: the upper half, then the same turned half a turn.
    for (const double turn : {0.0, 180.0}) {
        p.save();
        // Translated before rotating, so the half turn goes about the card's centre and court_half
        // can work from (0, 0).
        p.translate(c);
        p.rotate(turn);
        court_half(p, card, w, h, hw, hh);
        p.restore();
    }
    // Drawn last, over the seam where the two halves meet.
    p.setPen(QPen(alpha_of(suit_col, 0.45), 1.0));
    p.drawLine(QPointF(portrait.left() + 2, c.y()), QPointF(portrait.right() - 2, c.y()));
    p.restore();
}

int LuckyCardArt::ribbon_text_px(const QRectF& r, const QString& text) {
    int px = std::clamp(int(std::lround(0.62 * r.height())), 8, 22);
    const double tw = QFontMetricsF(serif_px(px)).horizontalAdvance(text);
    const double room = 0.9 * r.width();
    // Shrinks in proportion and rounds down. A ribbon 40 high starts at 25, held to 22; if the
    // text is then 200 wide with room for 90, the size becomes 9. It stops at 7, so a very long
    // text can still be wider than the room.
    if (tw > room && tw > 0) px = std::max(7, int(px * room / tw));
    return px;
}

void LuckyCardArt::draw_ribbon(QPainter& p, const QRectF& r, const QString& text, bool simple) {
    const double W = r.width(), H = r.height();
    if (W < 2 || H < 2) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Tails behind the body, notched.
    const double top = r.top() + 0.22 * H, bottom = r.bottom() + 0.1 * H;
    const double notch_y = r.center().y() + 0.12 * H;
    for (const double side : {-1.0, 1.0}) {
        const double end = side < 0 ? r.left() : r.right();
        // The tails start slightly inside the body, which later hides their inner ends, and reach
        // 0.42 H past each side and 0.1 H below r. A ribbon 50 high therefore needs 21 free pixels
        // at each side and 5 below.
        const double inner = end - side * 0.084 * H;
        const double outer = end + side * 0.42 * H;
        // The notch cuts back 0.55 of the tail's length from its outer end; side flips the
        // direction for the left tail.
        const double notch = outer - side * 0.55 * std::abs(outer - inner);
        const QPolygonF tail{QPointF(inner, top), QPointF(outer, top), QPointF(notch, notch_y),
                             QPointF(outer, bottom), QPointF(inner, bottom)};
        fill(p, polygon_path(tail), TAIL);
    }
    const double radius = std::lround(0.28 * H);
    p.setPen(Qt::NoPen);
    p.setBrush(RIBBON_EDGE);
    p.drawRoundedRect(r, radius, radius);
    // One pixel smaller all round, so the edge colour beneath remains as a rim; the radius shrinks
    // by the same pixel to keep the corners parallel.
    gradient(p, r.adjusted(1, 1, -1, -1), radius - 1, RIBBON_TOP, RIBBON_BOTTOM);
    if (!simple) {
        p.setPen(Qt::NoPen);
        p.setBrush(alpha_of(Qt::white, 0.35));
        const QRectF gloss(r.left() + 0.08 * W, r.top() + 1.5, 0.84 * W, 0.32 * H);
        p.drawRoundedRect(gloss, 0.16 * H, 0.16 * H);
    }
    p.setPen(QPen(RIBBON_LINE, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, radius, radius);

    const int px = ribbon_text_px(r, text);
    // The same font ribbon_text_px measured with; another would upset both the fit and the
    // centring.
    const QFont font = serif_px(px);
    p.setFont(font);
    p.setPen(RIBBON_TEXT);
    const double tw = QFontMetricsF(font).horizontalAdvance(text);
    p.drawText(QPointF(r.center().x() - tw / 2.0, r.center().y() + 0.36 * px), text);
    p.restore();
}

void LuckyCardArt::gradient(QPainter& p, const QRectF& r, double radius, const QColor& top, const QColor& bottom) {
    if (r.width() <= 0 || r.height() <= 0) return;
    // The radius is held at 1 or more because draw_ribbon passes its own less one: a ribbon 3 high
    // has radius 1 and would pass 0.
    const QList<QPointF> pts = rounded_rect_points(r, std::max(1.0, radius), 4);
    // Each vertex coloured by its height within r is a vertical linear ramp.
    QLinearGradient g(QPointF(0, r.top()), QPointF(0, r.bottom()));
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPolygon(QPolygonF(pts));
    p.restore();
}
