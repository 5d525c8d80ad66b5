/*
 * Bakes the still pictures of the dice table as QImages: the printed felt, the logo board and the
 * result board. The felt is built in layers, from ground colour and glow through specks and
 * borders to the platform mark and the spots, so later layers lie over earlier ones. Felt
 * positions are design units that felt_px turns into pixels with the scale k, while the boards
 * have a fixed pixel size and place things by fractions of BOARD_FACE. The caption methods only
 * build text, and result_lines also settles whether paint_result_board draws dice. No state is
 * kept between calls.
 */
#include "games/lucky_dice/lucky_table_print.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/lucky_dice_rules.h"
#include "engine/seeded_rng.h"
#include "games/kit/pieces/game_fonts.h"
#include "games/kit/pieces/outlined_text.h"
#include "games/lucky_dice/lucky_stage.h"
#include "games/lucky_dice/lucky_table_cells.h"
#include "games/lucky_dice/lucky_table_geometry.h"
#include "ui/components/die_3d.h"
#include "ui/components/tint_paint.h"
#include "ui/kit_paint.h"
#include "ui/ui_kit.h"

namespace {

using G = LuckyTableGeometry;
using R = LuckyDiceRules;

QColor alpha(const QColor& c, double a) { return KitPaint::with_alpha(c, a); }
QColor mixed(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// The size is cut to whole pixels, 86.8 to 86, and held at 1 or more because Qt refuses a pixel
// size of 0.
QFont serif(double px) { return UiKit::sized(GameFonts::serif(), std::max(1, int(px))); }
QFont sans(double px) { return UiKit::sized(UiKit::black_font(), std::max(1, int(px))); }

// Text centred on x with its baseline at y.
void text_at(QPainter& p, double x, double baseline, const QFont& font, const QString& text, const QColor& fill,
             const QColor& outline = Qt::transparent, double outline_px = 0) {
    // The font has to be sized in pixels: pixelSize() is -1 for one set in points, and the shift
    // to the baseline is a share of that size.
    const double px = font.pixelSize();
    OutlinedText::draw(p, QPointF(x, baseline - OutlinedText::BASELINE * px), font, text, fill, outline, outline_px);
}

double advance(const QFont& font, const QString& text) { return QFontMetricsF(font).horizontalAdvance(text); }

QRectF scaled(const QRectF& d, double k) {
    return QRectF(LuckyTablePrint::felt_px(d.topLeft(), k), d.size() * k);
}

void rounded_box(QPainter& p, const QRectF& r, double radius, const QBrush& fill, const QPen& pen) {
    p.setBrush(fill);
    p.setPen(pen);
    p.drawRoundedRect(r, radius, radius);
}

// Multiplying on the left turns the die after its own pose b, about the outer x axis. rotate()
// takes degrees, so 0.3 rad goes in as about 17.2.
QMatrix4x4 tilted(const QMatrix4x4& b, double rad) {
    QMatrix4x4 t;
    t.rotate(float(rad * 180 / std::numbers::pi), 1, 0, 0);
    return t * b;
}

}  // namespace

QSize LuckyTablePrint::felt_size(int quality) {
    const int w = FELT_WIDTHS[std::clamp(quality, 0, 2)];
    return {w, int(std::lround(w * G::FELT_D.height() / G::FELT_D.width()))};
}

QPointF LuckyTablePrint::felt_px(const QPointF& d, double k) { return (d - G::FELT_D.topLeft()) * k; }

QString LuckyTablePrint::short_pays(const QString& pays) {
    // Without this test a whole number would lose its own zeros, and "10" would turn into "1".
    if (!pays.contains(QLatin1Char('.'))) return pays;
    QString s = pays;
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s;
}

QString LuckyTablePrint::even_money_caption(const QString& spot, const QMap<QString, QString>& multipliers) {
    QString line = R::RANGES.value(spot);
    const QString pays = multipliers.value(R::multiplier_key(spot));
    if (!pays.isEmpty()) line += QStringLiteral("  \u00b7  PAYS %1\u00d7").arg(short_pays(pays));
    return line;
}

QString LuckyTablePrint::total_caption(int total, const QMap<QString, QString>& multipliers) {
    const QString pays = multipliers.value(R::TOTAL_KEY_PREFIX + QString::number(total));
    return pays.isEmpty() ? QString() : QStringLiteral("%1\u00d7").arg(short_pays(pays));
}

// Every field of Board goes in, betting_open too, since result_lines chooses its text by it. A new
// field that changes the picture has to be added here, or two different boards would give the same
// text.
QString LuckyTablePrint::signature(const Board& b) {
    QStringList faces;
    for (const int f : b.faces) faces.append(QString::number(f));
    return QStringList{b.pending_text, QString::number(int(b.state)), faces.join(QLatin1Char(',')),
                       b.winning.join(QLatin1Char(',')), QString::number(int(b.betting_open))}
        .join(QLatin1Char('|'));
}

// The cases are tried in order of rank: pending text hides a finished roll, then come the locked
// bets, the roll, and last the call to bet. A resting roll without exactly three faces or without
// winners falls through to that last case.
QList<LuckyTablePrint::Line> LuckyTablePrint::result_lines(const Board& b, bool* with_dice) {
    if (with_dice) *with_dice = false;
    const QColor white80 = alpha(Qt::white, 0.8);
    if (!b.pending_text.isEmpty()) {
        // The text is split at its first " #": "WAIT #12" gives the lines "WAIT" and "ROUND #12".
        // With nothing after the mark there is no second line.
        const qsizetype cut = b.pending_text.indexOf(QStringLiteral(" #"));
        if (cut < 0) return {{b.pending_text, 0.85, GOLD_LIGHT}};
        QList<Line> out{{b.pending_text.left(cut), 0.85, GOLD_LIGHT}};
        const QString rest = b.pending_text.mid(cut + 2);
        if (!rest.isEmpty()) out.append({QStringLiteral("ROUND #") + rest, 0.7, white80});
        return out;
    }
    if (b.state == State::RESTING && b.faces.size() == 3 && !b.winning.isEmpty()) {
        if (with_dice) *with_dice = true;
        QStringList labels;
        // Walking EVEN_MONEY keeps the labels in a fixed order, whatever the order of the winners.
        // If none of these kinds won, the line reads TRIPLE.
        for (const QString& kind : R::EVEN_MONEY)
            if (b.winning.contains(kind)) labels.append(R::LABELS.value(kind));
        const int sum = b.faces[0] + b.faces[1] + b.faces[2];
        return {{QStringLiteral("TOTAL %1").arg(sum), 1.15, Qt::white},
                {labels.isEmpty() ? QStringLiteral("TRIPLE") : labels.join(QStringLiteral(" \u00b7 ")), 0.7, LILAC}};
    }
    if ((b.state == State::COVERED || b.state == State::GATHERING) && !b.betting_open)
        return {{QStringLiteral("NO MORE BETS"), 0.95, GOLD_LIGHT}};
    if (b.state == State::ROLLING) return {{QStringLiteral("ROLLING\u2026"), 0.95, GOLD_LIGHT}};
    return {{QStringLiteral("PLACE YOUR"), 0.9, GOLD_LIGHT}, {QStringLiteral("BETS"), 0.9, GOLD_LIGHT}};
}

// ---- the felt ----

QImage LuckyTablePrint::paint_felt(int quality, bool simple, const QMap<QString, QString>& multipliers,
                                   const QImage& ink) {
    const QSize size = felt_size(quality);
    const double k = felt_scale(size.width());
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    const QColor felt = LuckyStage::FELT_COL;
    const QColor dark = UiKit::darkened(felt, 0.42);
    img.fill(dark);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    // The felt brightens toward the middle of the spot rows.
    const QPointF c = felt_px(GLOW_CENTRE, k);
    const QColor light = UiKit::lightened(felt, 0.12);
    p.setPen(Qt::NoPen);
    // Opaque ellipses go from large to small, each leaving a rim of the one before. The radii
    // shrink from about 0.76 to 0.18 of the picture's sides while the colour goes from dark to
    // light; in reverse order the largest would hide the rest.
    for (int i = 1; i <= 36; ++i) {
        const double t = i / 36.0;
        const double f = 0.78 - 0.6 * t;
        p.setBrush(mixed(dark, light, t));
        p.drawEllipse(c, size.width() * f, size.height() * f);
    }

    if (!ink.isNull()) {
        const QColor tint = QColor::fromRgbF(std::min(1.0f, felt.redF() * 1.3f), std::min(1.0f, felt.greenF() * 1.3f),
                                             std::min(1.0f, felt.blueF() * 1.3f));
        p.setOpacity(0.45);
        // An image brush repeats at its own pixel size, so the ink pattern does not grow with k.
        // The opacity then goes back to 1 for the layers that follow.
        p.fillRect(img.rect(), QBrush(TintPaint::tinted(ink, tint)));
        p.setOpacity(1);
    }

    // The same specks on every bake.
    SeededRng rng(SPECK_SEED);
    const int specks = simple ? SPECKS_SIMPLE : SPECKS;
    const double s = 1.125 * k;
    const QColor speck_dark = alpha(Qt::black, 0.09), speck_light = alpha(PALE_PINK, 0.04);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < specks; ++i) {
        // Each speck draws x and then y, so swapping them or adding another draw would move the
        // whole pattern. At the same quality the simple felt has the first 1500 specks of the full
        // one.
        const double x = rng.uniform(0, size.width()), y = rng.uniform(0, size.height());
        p.fillRect(QRectF(x, y, s, s), i % 2 == 0 ? speck_dark : speck_light);
    }
    p.setRenderHint(QPainter::Antialiasing);

    p.setBrush(Qt::NoBrush);
    const QRectF all(QPointF(0, 0), QSizeF(size));
    // A pen is centred on its path: 3 units wide at an inset of 3, it covers 1.5 to 4.5 units from
    // the edge, clear of the thin line at 8.
    p.setPen(QPen(alpha(GOLD, 0.9), 3 * k));
    p.drawRect(all.adjusted(3 * k, 3 * k, -3 * k, -3 * k));
    p.setPen(QPen(alpha(GOLD, 0.4), 1.2 * k));
    p.drawRect(all.adjusted(8 * k, 8 * k, -8 * k, -8 * k));

    _paint_platform(p, k);

    for (const QRectF& foot : {G::LOGO, G::PLAQUE}) {
        const QRectF r = scaled(foot.adjusted(6, 6, -6, -6), k);
        rounded_box(p, r, 22 * k, alpha(Qt::black, 0.22), QPen(alpha(GOLD, 0.35), std::max(1.0, 2 * k)));
    }

    _paint_layout(p, k, multipliers);
    return img;
}

void LuckyTablePrint::_paint_platform(QPainter& p, double k) {
    const QPointF c = felt_px(G::ARENA_C + QPointF(G::DOME_C.x, G::DOME_C.z) * G::PPU, k);
    const double r0 = G::BASE_R * G::PPU * k;
    const QColor warm{0xff, 0xd8, 0x8a};
    p.setPen(Qt::NoPen);
    // Fourteen faint discs lie on top of each other, from 1.55 down to 1.10 times r0. Their light
    // builds up toward the middle, to about 22 percent where all of them overlap.
    for (int i = 0; i <= 13; ++i) {
        const double t = i / 13.0;
        const double r = r0 * (1.55 - 0.45 * t);
        p.setBrush(alpha(warm, 0.012 + 0.012 * t));
        p.drawEllipse(c, r, r);
    }
    p.setBrush(alpha(QColor(0x0c, 0x03, 0x12), 0.55));
    p.drawEllipse(c, r0 * 1.08, r0 * 1.08);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(alpha(GOLD, 0.95), 4 * k));
    p.drawEllipse(c, r0 * 1.12, r0 * 1.12);
    p.setPen(QPen(alpha(GOLD, 0.7), 2 * k));
    p.drawEllipse(c, r0 * 1.3, r0 * 1.3);
    p.setPen(QPen(alpha(GOLD, 0.6), 1.6 * k));
    for (int i = 0; i < 48; ++i) {
        const double a = 2 * std::numbers::pi * i / 48;
        const QPointF d(std::cos(a), std::sin(a));
        p.drawLine(c + d * r0 * 1.15, c + d * r0 * (i % 2 == 0 ? 1.27 : 1.22));
    }
}

void LuckyTablePrint::_paint_layout(QPainter& p, double k, const QMap<QString, QString>& multipliers) {
    for (const QString& spot : R::all_spots()) {
        const QRectF r = scaled(LuckyTableCells::spot_design_rect(spot), k);
        if (r.isEmpty()) continue;
        const double w = r.width(), h = r.height();
        const double radius = 0.12 * std::min(w, h);
        rounded_box(p, r.adjusted(-3 * k, -3 * k, 3 * k, 3 * k), radius, alpha(Qt::black, 0.35), Qt::NoPen);
        rounded_box(p, r, radius, alpha(BOX_VIOLET, 0.6), QPen(alpha(GOLD, 0.95), std::max(2.0, 2.6 * k)));
        rounded_box(p, r.adjusted(6 * k, 6 * k, -6 * k, -6 * k), std::max(1.0, radius - 5 * k), Qt::NoBrush,
                    QPen(alpha(GOLD_LIGHT, 0.22), std::max(1.0, 1.2 * k)));

        const double cx = r.center().x();
        const R::Spot s = R::parse_spot(spot);
        if (s.type == R::TOTAL_TYPE) {
            text_at(p, cx, r.top() + 0.37 * h, serif(0.3 * h), s.selection, GOLD, alpha(Qt::black, 0.45), 6 * k);
            const QString pays = total_caption(s.selection.toInt(), multipliers);
            if (!pays.isEmpty()) {
                QFont f = sans(0.15 * h);
                const double tw = advance(f, pays);
                // Text width grows about in step with font size, so one correction is enough: 30
                // px text that is 110 wide in a cell 100 wide becomes 30 * 88 / 110 = 24 px.
                if (tw > 0.88 * w) f = sans(f.pixelSize() * 0.88 * w / tw);
                text_at(p, cx, r.top() + 0.66 * h, f, pays, alpha(Qt::white, 0.88));
            }
        } else {
            text_at(p, cx, r.top() + 0.44 * h, serif(0.33 * h), R::LABELS.value(spot), GOLD, alpha(Qt::black, 0.5),
                    7 * k);
            text_at(p, cx, r.top() + 0.64 * h, sans(0.15 * h), even_money_caption(spot, multipliers),
                    alpha(Qt::white, 0.86));
        }
    }
    const QFont caption = sans(15 * k);
    const QRectF row = scaled(G::TOTAL_ROW, k);
    text_at(p, row.center().x(), row.top() - 0.2 * caption.pixelSize(), caption, QStringLiteral("EXACT TOTAL"),
            alpha(GOLD_LIGHT, 0.8));
}

// ---- the boards ----

QImage LuckyTablePrint::_framed_board() {
    QImage img(BOARD_PX, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    _paint_board_frame(p);
    return img;
}

void LuckyTablePrint::_paint_board_frame(QPainter& p) {
    const QRectF face = BOARD_FACE;
    // The frame is made of filled boxes, each covering the middle of the last. The outer one
    // reaches from 6 to 762 across the 768 px picture, and 5 px of brown and 7 px of gold stay
    // visible around the face.
    const QRectF box = face.adjusted(-12, -12, 12, 12);
    p.setRenderHint(QPainter::Antialiasing);
    rounded_box(p, box, 54, BOARD_BROWN, Qt::NoPen);
    rounded_box(p, box.adjusted(5, 5, -5, -5), 52, GOLD, Qt::NoPen);
    rounded_box(p, face, 50, BOARD_VIOLET, Qt::NoPen);
    QPainterPath clip;
    clip.addRoundedRect(face, 50, 50);
    p.save();
    // The glow's rectangle starts about 142 px above the face, so it is clipped to the rounded
    // shape. restore() drops the clip before the inner line is drawn.
    p.setClipPath(clip);
    TintPaint::glow(p,
                    QRectF(face.left() + 0.1 * face.width(), face.top() - 0.3 * face.height(), 0.8 * face.width(),
                           0.9 * face.height()),
                    alpha(QColor(0xb0, 0x60, 0xff), 0.18));
    p.restore();
    rounded_box(p, face.adjusted(10, 10, -10, -10), 40, Qt::NoBrush, QPen(alpha(GOLD_LIGHT, 0.6), 2));
}

QImage LuckyTablePrint::paint_logo_board() {
    QImage img = _framed_board();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF& f = BOARD_FACE;
    const QPointF c = f.center();
    const int values[3] = {3, 6, 2};
    for (int i = 0; i < 3; ++i) {
        const QPointF at = c + QPointF((i - 1) * 0.22 * f.width(), -0.2 * f.height() + std::abs(i - 1) * 0.04 * f.height());
        Die3D::draw(p, at, 0.24 * f.height(), tilted(Die3D::basis_for(values[i], (i - 1) * 0.45), 0.3), 2);
    }
    const QFont font = serif(0.2 * f.height());
    const QColor dark_gold = UiKit::darkened(GOLD, 0.45);
    const double baselines[2] = {c.y() + 0.2 * f.height(), c.y() + 0.41 * f.height()};
    const QString lines[2] = {QStringLiteral("LUCKY"), QStringLiteral("3 DICE")};
    // Each line is printed three times from back to front: a soft black outline 3 px down, a dark
    // gold copy 2 px down, then the gold face. The offsets give the letters depth, and the order
    // keeps the face on top.
    for (int i = 0; i < 2; ++i) {
        text_at(p, c.x(), baselines[i] + 3, font, lines[i], Qt::transparent, alpha(Qt::black, 0.6), 8);
        text_at(p, c.x(), baselines[i] + 2, font, lines[i], dark_gold);
        text_at(p, c.x(), baselines[i], font, lines[i], GOLD);
    }
    return img;
}

QImage LuckyTablePrint::paint_result_board(const Board& b) {
    QImage img = _framed_board();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF& f = BOARD_FACE;
    const QPointF c = f.center();
    const double fh = f.height();
    const double s = 0.16 * fh;

    const QFont caption = sans(0.085 * fh);
    text_at(p, c.x(), f.top() + 1.7 * caption.pixelSize(), caption, QStringLiteral("RESULT"), alpha(GOLD_LIGHT, 0.75));

    bool dice = false;
    const QList<Line> lines = result_lines(b, &dice);
    QList<QFont> fonts;
    // The block is measured before it is drawn so that it can be centred. On the 472 px face a
    // result with dice takes 113.3 for the dice, 107.5 for the 86 px total and 65 for the 52 px
    // labels, about 286 in all if neither line has to shrink.
    double block = dice ? 0.24 * fh : 0;
    for (const Line& l : lines) {
        QFont font = serif(l.size * s);
        const double tw = advance(font, l.text);
        if (tw > 0.86 * f.width()) font = serif(font.pixelSize() * 0.86 * f.width() / tw);
        fonts.append(font);
        block += 1.25 * font.pixelSize();
    }
    // The extra 0.07 moves the block about 33 px down, away from the RESULT caption at the top.
    double y = c.y() - block / 2 + 0.07 * fh;
    // dice is set only for exactly three faces, which keeps the indexing below in range.
    if (dice) {
        const double band = 0.24 * fh;
        for (int i = 0; i < 3; ++i)
            Die3D::draw(p, QPointF(c.x() + (i - 1) * 0.3 * fh, y + 0.45 * band), 0.2 * fh,
                        tilted(Die3D::basis_for(b.faces[i], 0), 0.25), 2);
        y += band;
    }
    for (int i = 0; i < lines.size(); ++i) {
        const double size = fonts[i].pixelSize();
        // y is a baseline, so the full size is added before drawing and a quarter after it;
        // together they make the 1.25 counted in block.
        y += size;
        text_at(p, c.x(), y, fonts[i], lines[i].text, lines[i].color, alpha(Qt::black, 0.5), 6);
        y += size / 4;
    }
    return img;
}
