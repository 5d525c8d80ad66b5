/*
 * Draws the perspective betting table and turns mouse input into spot signals. The flat print
 * (ink, numerals, lines) is painted once in layout coordinates into an image, and paintEvent lays
 * that image on through the geometry's projection. Chips, winner lights, the dolly and the hover
 * are painted over it on each paint, straight in widget coordinates. Anything that changes the
 * print goes through _rebake, which only marks it stale; the next paint of a large enough table
 * bakes it again. Spots travel between input, stakes and painting as spot id strings.
 */
#include "games/roulette/roulette_table.h"

#include "engine/clock.h"
#include "engine/text_hash.h"
#include "games/kit/pieces/chip_art.h"
#include "games/kit/pieces/game_fonts.h"
#include "services/app_config.h"
#include "services/fx.h"
#include "ui/components/tint_paint.h"
#include "ui/device_painter.h"
#include "ui/kit_paint.h"
#include "ui/ui_kit.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using Geom = RouletteTableGeometry::Geom;

// Ink is brightened by this factor and laid on almost opaque, so a trace of the felt shows
// through.
constexpr double INK_LIFT = 1.12;
constexpr double INK_ALPHA = 0.97;
constexpr double TEXTURE_REPEAT = 512.0;  // layout px per repeat of the ink texture
constexpr double NUMERAL_ALPHA = 0.96;
constexpr double LABEL_ALPHA = 0.92;
constexpr double BASELINE_DROP = 0.35;  // of the text size, below the target's centre
constexpr double CELL_INK_INSET = 2.5;
constexpr double THIN_LINE = 1.3;
constexpr double ZERO_LINE = 1.6;
constexpr double OUTLINE = 2.0;
// Share of a zero box's width taken by its pointed left end.
constexpr double ZERO_TIP = 0.32;
constexpr double STAGED_ALPHA = 0.72;
constexpr int TOOLTIP_PX = 13;
constexpr double TOOLTIP_MARGIN = 2.0;
constexpr double TOOLTIP_LIFT = 6.0;
// How far, in widget px, each lower corner of the standalone front edge is drawn in.
constexpr double FRONT_NARROW = 4.0;

QColor rgbf(double r, double g, double b, double a = 1.0) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

QColor lifted(const QColor& c) {
    return rgbf(std::min(1.0, c.redF() * INK_LIFT), std::min(1.0, c.greenF() * INK_LIFT),
                std::min(1.0, c.blueF() * INK_LIFT), INK_ALPHA);
}


// QFont takes no pixel size of zero or less, so a tiny layout falls back to 1 px.
QFont serif(int px) { return UiKit::sized(GameFonts::serif(), std::max(1, px)); }

// Without an Fx instance the answer is false, so the full shading is painted.
bool simple_shading() { return Fx::instance() && Fx::instance()->simple_shading(); }

// Gives a null image when there is no Fx; callers test isNull before making a brush of it.
QImage texture(const QString& name) { return Fx::instance() ? Fx::instance()->tex(name) : QImage(); }

// A shape inked in the colour, with the tileable ink grain tinted by it laid
// over (the grain is sparse flecks, so it textures the ink rather than being it).
void ink(QPainter& p, const QPainterPath& shape, const QColor& color) {
    p.fillPath(shape, lifted(color));
    const QImage grain = texture(QStringLiteral("felt_ink"));
    // Without the texture the flat ink fill above is the finished result.
    if (grain.isNull()) return;
    QBrush brush(TintPaint::tinted(grain, lifted(color).toRgb()));
    // Scaling by the texture's own size keeps the repeat at 512 layout px whatever its resolution:
    // a 256 px texture is scaled by 2, a 1024 px one by 0.5.
    brush.setTransform(QTransform::fromScale(TEXTURE_REPEAT / grain.width(), TEXTURE_REPEAT / grain.height()));
    p.fillPath(shape, brush);
}

void ink_rect(QPainter& p, const QRectF& r, const QColor& color) {
    QPainterPath path;
    path.addRect(r);
    ink(p, path, color);
}

void outline(QPainter& p, const QRectF& r, double width) {
    p.setPen(QPen(RouletteTable::LINE, width));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

// Centres the text by its advance width and sets the baseline below the centre by a share of the
// text size: at 20 px it lies 7 px lower, which brings the capitals and digits to about the
// middle.
void print_text(QPainter& p, const QPointF& center, const QFont& font, const QString& text, double alpha) {
    // pixelSize() is -1 for a font that was sized in points, so the point size stands in.
    const double size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
    const double tw = QFontMetricsF(font).horizontalAdvance(text);
    p.setFont(font);
    p.setPen(KitPaint::with_alpha(RouletteTable::PRINT, alpha));
    p.drawText(QPointF(center.x() - tw / 2, center.y() + BASELINE_DROP * size), text);
}

// Leaves the painter without a pen and with this colour as its brush; a caller that strokes
// afterwards has to set both again.
void fill_quad(QPainter& p, const QPolygonF& quad, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(quad);
}

// Points round an ellipse about the origin from angle a0 to a1.
QPolygonF ellipse_arc(double rx, double ry, double a0, double a1, int points, QPointF offset) {
    QPolygonF out;
    for (int i = 0; i < points; ++i) {
        const double a = a0 + (a1 - a0) * i / (points - 1);
        out << offset + QPointF(rx * std::cos(a), ry * std::sin(a));
    }
    return out;
}

}  // namespace

// Mouse tracking delivers moves without a pressed button, which the hover needs. The print depends
// on the textures, the shading level and the render scale, so a change of quality or scale makes
// it stale.
RouletteTable::RouletteTable(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    if (Clock* c = Clock::instance()) connect(c, &Clock::frame, this, &RouletteTable::_on_frame);
    if (Fx* f = Fx::instance()) {
        connect(f, &Fx::quality_changed, this, &RouletteTable::_rebake);
        connect(f, &Fx::render_scale_changed, this, &RouletteTable::_rebake);
    }
}

RouletteTable::~RouletteTable() = default;

// The geometry is kept until the widget's size or the edge depth differs from what it was built
// with, then rebuilt in place. A reference from an earlier call therefore must not be held across
// a resize or set_embedded.
const RouletteTableGeometry& RouletteTable::table_geometry() const {
    if (!_geometry || _geometry->view() != QSizeF(size()) || _geometry->edge() != _edge)
        _geometry.emplace(QSizeF(size()), _edge);
    return *_geometry;
}

// The cushion counts only while embedded; otherwise the standalone edge depth applies. The print
// must be rebaked since only the standalone one contains the rail and the felt.
void RouletteTable::set_embedded(bool on, double cushion) {
    _embedded = on;
    _edge = on ? cushion : EDGE_STANDALONE;
    _rebake();
}

// Despite the name, the point is in the coordinates of the top-level window, not of the screen. A
// table that is its own window returns the local point.
QPointF RouletteTable::spot_global_center(const QString& spot) const {
    const QPointF local = table_geometry().spot_center(spot);
    const QWidget* w = window();
    return w && w != this ? QPointF(mapTo(w, local)) : local;
}

// One flash runs at a time: a new call moves it to the new spot at full strength, and _on_frame
// fades it out.
void RouletteTable::flash(const QString& spot) {
    _flash_spot = spot;
    _flash_level = 1.0;
    update();
}

// While the table is locked any spot counts as none, so a call then clears the hover. The early
// return keeps hover_changed and the repaint to real changes, although mouse moves arrive far more
// often.
void RouletteTable::set_hover_spot(const QString& spot) {
    const QString next = locked ? QString() : spot;
    if (next == _hover_spot) return;
    _hover_spot = next;
    setCursor(next.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
    emit hover_changed(next);
}

QString RouletteTable::hover_text(const QString& spot) {
    return QStringLiteral("%1  \u00b7  pays %2\u00d7")
        .arg(RouletteLayout::spot_label(spot), RouletteLayout::mult_text(RouletteLayout::parse_spot(spot).type));
}

// ---------------------------------------------------------------------------
// Input and time

bool RouletteTable::_is_mobile() const { return AppConfig::instance() && AppConfig::instance()->features().mobile; }

// A point off every spot gives an empty id, which clears the hover.
void RouletteTable::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    const auto spot = spot_at(event->position());
    set_hover_spot(spot ? RouletteLayout::spot_id(spot->type, spot->selection) : QString());
}

// A touch leaves no pointer behind, so on mobile the hover shown by the press ends with the
// release.
void RouletteTable::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (_is_mobile()) set_hover_spot(QString());
}

void RouletteTable::mousePressEvent(QMouseEvent* event) {
    // Nothing under the table receives a press, tap or not.
    event->accept();
    if (!UiKit::is_tap(event)) return;
    const auto spot = spot_at(event->position());
    // Touch has no hovering before the press, so the press itself shows which spot was hit.
    if (_is_mobile()) set_hover_spot(spot ? RouletteLayout::spot_id(spot->type, spot->selection) : QString());
    if (spot) emit spot_pressed(spot->type, spot->selection);
}

void RouletteTable::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    set_hover_spot(QString());
}

// Returns early when no flash is running, so an idle table asks for no repaints. The clamp at zero
// gives the fade a definite end.
void RouletteTable::_on_frame(double dt) {
    if (_flash_level <= 0) return;
    _flash_level = std::max(0.0, _flash_level - FLASH_FADE * dt);
    update();
}

// ---------------------------------------------------------------------------
// The print

void RouletteTable::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _rebake();
}

void RouletteTable::_rebake() {
    // Only the size the table is shown at is baked: a screen being laid out
    // passes through several sizes before its first frame.
    _stale = true;
    _print.clear();
    update();
}

// A table below the minimum size stays stale, so it is baked at the first paint after it has grown
// enough. The generation number is the key the projected print is kept under, so each new bake
// gets a new key.
void RouletteTable::_ensure_bake() {
    if (!_stale || width() < MIN_BAKE_PX || height() < MIN_BAKE_PX) return;
    _stale = false;
    _bake = _bake_print(_bake_scale);
    ++bakes;
    ++_bake_generation;
    _print.clear();
}

// Paints the print flat, k device pixels to a layout unit, and changes no member, so paintEvent
// can also use it for a throwaway image. The size is rounded up so a fractional layout is not cut
// off.
QImage RouletteTable::_bake_print(double k) const {
    const Geom& g = table_geometry().geom();
    QImage img = DevicePainter::image(QSizeF(std::ceil(g.lw), std::ceil(g.lh)), k);
    DevicePainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    _paint_print(p);
    return img;
}

// Paints in layout coordinates, before any perspective. Later steps cover earlier ones: felt, ink,
// text, then lines, with the heavy outer frame last over the thin box borders.
void RouletteTable::_paint_print(QPainter& p) const {
    const RouletteTableGeometry& geo = table_geometry();
    const Geom& g = geo.geom();
    const bool us = RouletteLayout::american();
    const bool simple = simple_shading();
    // The numerals fit the tighter side of a cell: 50 by 70 gives min(26, 25.2), so 25 px, and the
    // result stays within 12 to 34.
    const int num_px = int(std::clamp(std::min(0.52 * g.cw, 0.36 * g.ch), 12.0, 34.0));

    // Embedded, the image stays clear around the ink, so the backdrop's felt shows through;
    // standing alone, the table brings its own rail and felt.
    if (!_embedded) {
        const QRectF whole(0, 0, g.lw, g.lh);
        p.setPen(QPen(QColor(0x140b05), 2));
        p.setBrush(QColor(0x2b1a10));
        p.drawRoundedRect(whole.adjusted(1, 1, -1, -1), g.rail, g.rail);
        const QRectF felt = whole.adjusted(0.45 * g.rail, 0.45 * g.rail, -0.45 * g.rail, -0.45 * g.rail);
        p.fillRect(felt, us ? FELT_BLUE : QColor(0x0f5d39));
        const QImage grain = texture(us ? QStringLiteral("felt_ink") : QStringLiteral("felt_fine"));
        if (!grain.isNull()) {
            p.save();
            p.setOpacity(0.35);
            p.fillRect(felt, QBrush(grain));
            p.restore();
        }
        if (!simple) {
            TintPaint::glow(p, felt.adjusted(0.1 * felt.width(), 0, -0.1 * felt.width(), 0), rgbf(1, 0.95, 0.75, 0.1));
            p.fillRect(QRectF(felt.left(), felt.top(), felt.width(), 3), rgbf(0, 0, 0, 0.35));
        }
    }

    // The zero pockets: a box whose left end is a point.
    const QFont numeral = serif(num_px);
    // The American layout has two zero boxes, 00 and 0, the European one; the geometry supplies a
    // rectangle for each.
    for (const int zero : us ? QList<int>{RouletteLayout::DOUBLE_ZERO, 0} : QList<int>{0}) {
        const QRectF z = geo.spot_rect(RouletteLayout::STRAIGHT, RouletteLayout::code(zero));
        const double tip = ZERO_TIP * z.width();
        QPainterPath shape;
        shape.addPolygon(QPolygonF{z.topLeft() + QPointF(tip, 0), z.topRight(), z.bottomRight(),
                                   z.bottomLeft() + QPointF(tip, 0), z.topLeft() + QPointF(0, z.height() / 2)});
        shape.closeSubpath();
        ink(p, shape, INK_GREEN);
        // The point narrows the left end, so the numeral moves right by a quarter of the tip: for
        // a box 60 wide the tip is 19.2 and the shift 4.8.
        print_text(p, z.center() + QPointF(0.25 * tip, 0), numeral, RouletteLayout::code(zero), NUMERAL_ALPHA);
        p.setPen(QPen(LINE, ZERO_LINE));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
    }

    for (int n = 1; n <= 36; ++n) {
        const QRectF cell = geo.spot_rect(RouletteLayout::STRAIGHT, QString::number(n));
        const bool red = RouletteLayout::color(n) == QLatin1String("red");
        // The inset leaves a strip of felt between the ink and the cell's line.
        ink_rect(p, cell.adjusted(CELL_INK_INSET, CELL_INK_INSET, -CELL_INK_INSET, -CELL_INK_INSET),
                 red ? INK_RED : INK_BLACK);
        print_text(p, cell.center(), numeral, QString::number(n), NUMERAL_ALPHA);
        outline(p, cell, THIN_LINE);
    }

    for (int k = 1; k <= 3; ++k) {
        const QRectF box = geo.spot_rect(RouletteLayout::COLUMN, QString::number(k));
        outline(p, box, THIN_LINE);
        const int px = int(std::clamp(0.3 * box.width(), 12.0, 18.0));
        print_text(p, box.center(), UiKit::sized(UiKit::bold_font(), px), QStringLiteral("2 TO 1"), LABEL_ALPHA);
    }

    const QFont dozen_font = serif(int(std::clamp(0.5 * g.row_h, 14.0, 30.0)));
    const QStringList dozen_labels{QStringLiteral("1st 12"), QStringLiteral("2nd 12"), QStringLiteral("3rd 12")};
    for (int k = 1; k <= 3; ++k) {
        const QRectF box = geo.spot_rect(RouletteLayout::DOZEN, QString::number(k));
        outline(p, box, THIN_LINE);
        print_text(p, box.center(), dozen_font, dozen_labels[k - 1], LABEL_ALPHA);
    }

    const QFont even_font = serif(int(std::clamp(0.48 * g.row_h, 14.0, 28.0)));
    for (const QString& type : RouletteTableGeometry::EVEN_ORDER) {
        const QRectF box = geo.spot_rect(type, QString());
        outline(p, box, THIN_LINE);
        if (type == QLatin1String("red") || type == QLatin1String("black")) {
            // Both are half extents. A box 100 wide with rows 40 high gives dw = min(32, 24) = 24
            // and dh = 13.2, a diamond 48 by 26.4.
            const double dw = std::min(0.32 * box.width(), 0.6 * g.row_h), dh = 0.55 * dw;
            const QPointF c = box.center();
            QPainterPath diamond;
            diamond.addPolygon(QPolygonF{c + QPointF(0, -dh), c + QPointF(dw, 0), c + QPointF(0, dh), c + QPointF(-dw, 0)});
            diamond.closeSubpath();
            ink(p, diamond, type == QLatin1String("red") ? INK_RED : INK_BLACK);
            p.setPen(QPen(LINE, THIN_LINE));
            p.setBrush(Qt::NoBrush);
            p.drawPath(diamond);
        } else {
            print_text(p, box.center(), even_font, EVEN_LABELS.value(type), LABEL_ALPHA);
        }
    }

    // The frame spans the zeros, twelve number columns and the column bets across, and the grid
    // plus the dozen and even-money rows down.
    outline(p, QRectF(g.x0, g.y0, g.zero_w + 12 * g.cw + g.col_w, g.grid_h + 2 * g.row_h), OUTLINE);
}

// ---------------------------------------------------------------------------
// Painting

void RouletteTable::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!_embedded) _paint_standalone_under(p);
    const double k = DevicePainter::scale_of(p);
    const bool printable = width() >= MIN_BAKE_PX && height() >= MIN_BAKE_PX;
    if (!PaintCache::keeping()) {
        // Baked afresh for this paint at the painter's own scale and laid on
        // through the same projection: what the kept print should show now.
        // (Text painted straight in perspective rasterises differently.)
        if (printable) {
            // The layer multiplies the projection into the painter's transform. It has to be
            // undone before the marks, whose quads are already in widget coordinates and would
            // otherwise be projected twice.
            p.save();
            _paint_print_layer(p, _bake_print(k));
            p.restore();
        }
    } else if (printable) {
        // The print follows the scale it is shown at, so the scaled window
        // shows it as sharp as at the layout's own size.
        if (k != _bake_scale) {
            _bake_scale = k;
            _stale = true;
        }
        _ensure_bake();
        _print.draw(p, rect(), QString::number(_bake_generation), [this](QPainter& q) { _paint_print_layer(q, _bake); });
    }
    _paint_marks(p);
}

void RouletteTable::_paint_print_layer(QPainter& p, const QImage& bake) const {
    const Geom& g = table_geometry().geom();
    const double dpr = bake.devicePixelRatio();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Combining with the present transform instead of replacing it keeps the window's scale in
    // force.
    p.setTransform(table_geometry().projection(), true);
    // Premultiplied: the bake is clear wherever nothing is printed, and the felt shows through.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The source rectangle is in image pixels and the target in layout units. It ends at the exact
    // layout size, so the margin from rounding the image up is left out and does not squeeze the
    // print.
    p.drawImage(QRectF(0, 0, g.lw, g.lh), bake, QRectF(0, 0, g.lw * dpr, g.lh * dpr));
}

void RouletteTable::_paint_standalone_under(QPainter& p) const {
    const QPolygonF& q = felt_quad();
    if (!simple_shading()) {
        const QRectF box = q.boundingRect();
        TintPaint::glow(p, box.adjusted(-0.04 * box.width(), 0, 0.04 * box.width(), 0.12 * box.height()),
                        rgbf(0, 0, 0, 0.5));
    }
    // The felt quad runs clockwise from the far left, so corners 3 and 2 are the near ones; the
    // front face hangs from them by the edge depth.
    const QPointF bl = q[3], br = q[2];
    fill_quad(p, QPolygonF{bl, br, br + QPointF(-FRONT_NARROW, _edge), bl + QPointF(FRONT_NARROW, _edge)},
              QColor(0x1a0e07));
}

// The order matters: winner lights and flash lie under the chips, the dolly stands over them, and
// the lock shade or the hover comes last.
void RouletteTable::_paint_marks(QPainter& p) const {
    const RouletteTableGeometry& geo = table_geometry();

    // A negative winning number means there is no result to show. All single numbers, dozens,
    // columns and even-money spots are tested: 17 lights its own cell, the second dozen, its
    // column and black, among others.
    if (winning >= 0) {
        QStringList spots;
        for (const int n : RouletteLayout::wheel()) spots << RouletteLayout::spot_id(RouletteLayout::STRAIGHT, RouletteLayout::code(n));
        for (int k = 1; k <= 3; ++k) {
            spots << RouletteLayout::spot_id(RouletteLayout::DOZEN, QString::number(k));
            spots << RouletteLayout::spot_id(RouletteLayout::COLUMN, QString::number(k));
        }
        // Even-money bets have no selection, so the bet type alone is the spot id.
        for (const QString& even : RouletteTableGeometry::EVEN_ORDER) spots << even;
        for (const QString& spot : spots)
            if (RouletteLayout::wins(spot, winning)) fill_quad(p, geo.inset_quad(spot, MARK_INSET), rgbf(1, 0.96, 0.82, 0.16));
    }

    if (_flash_level > 0 && !_flash_spot.isEmpty())
        fill_quad(p, geo.inset_quad(_flash_spot, MARK_INSET), rgbf(1, 1, 1, 0.18 * _flash_level));

    // A spot may hold settling, placed and staged chips at once; it is listed once so its stacks
    // are drawn together.
    QStringList spots;
    for (const Stakes* m : {&settling, &placed, &staged})
        for (auto it = m->begin(); it != m->end(); ++it)
            if (!spots.contains(it.key())) spots << it.key();
    // Farther stacks first, so nearer ones cover them.
    std::stable_sort(spots.begin(), spots.end(), [&geo](const QString& a, const QString& b) {
        return geo.chip_anchor(a, 0).y() < geo.chip_anchor(b, 0).y();
    });
    for (const QString& spot : spots) {
        const double w = geo.chip_width(spot);
        const QPointF at = geo.chip_anchor(spot, w);
        // Seeding from the spot's id gives all its stacks the same seed, independent of the amount
        // and the drawing order.
        const int seed = TextHash::seed_of(spot);
        const qint64 held = settling.value(spot, 0), accepted = placed.value(spot, 0), pending = staged.value(spot, 0);
        // Settling chips stand slightly right and back, so a new bet on the same spot does not
        // hide them: for a 40 px chip, 4.8 right and 2.4 up.
        if (held > 0) ChipArt::draw_casino_stack(p, at + QPointF(0.12 * w, -0.06 * w), w, held, 1.0, CHIP_CAP, seed);
        if (accepted > 0) ChipArt::draw_casino_stack(p, at, w, accepted, 1.0, CHIP_CAP, seed);
        if (pending > 0) {
            // Staged chips step aside only when accepted ones are there, by 6.4 left and 4 up for
            // a 40 px chip; alone they stand on the anchor. Their lower alpha marks them as not
            // yet placed.
            const QPointF off = accepted > 0 ? QPointF(-0.16 * w, -0.10 * w) : QPointF();
            ChipArt::draw_casino_stack(p, at + off, w, pending, STAGED_ALPHA, CHIP_CAP, seed);
        }
    }

    // A number without a pocket index gets no dolly, since there is no cell to stand it on.
    if (winning >= 0 && RouletteLayout::pocket_index(winning) >= 0) _paint_dolly(p);

    // The lock is tested first, as a hover spot set before locking may still be stored.
    if (locked) {
        fill_quad(p, felt_quad(), rgbf(0, 0, 0, 0.14));
    } else if (!_hover_spot.isEmpty()) {
        _paint_hover(p);
    }
}

// The winner's marker is built from the spot's chip width and stands up and right of the cell's
// centre: a 40 px chip gives a radius of 13.6 and a shift of 12.8 right and 8.8 up.
void RouletteTable::_paint_dolly(QPainter& p) const {
    const RouletteTableGeometry& geo = table_geometry();
    const QString spot = RouletteLayout::spot_id(RouletteLayout::STRAIGHT, RouletteLayout::code(winning));
    const double w = geo.chip_width(spot);
    const double r = 0.34 * w;
    const QPointF c = geo.spot_center(spot) + QPointF(0.32 * w, -0.22 * w);
    if (!simple_shading())
        TintPaint::glow(p, QRectF(c + QPointF(-1.3 * r, 0.3 * r), c + QPointF(1.3 * r, 1.3 * r)), rgbf(0, 0, 0, 0.55));
    // The arc runs from the right round the front to the left at the foot; the two points added
    // next close the body at the top, where the cap ellipse then covers the straight edge.
    QPolygonF body = ellipse_arc(r, 0.45 * r, 0, std::numbers::pi, 17, c + QPointF(0, 0.9 * r));
    body << c + QPointF(-r, 0) << c + QPointF(r, 0);
    fill_quad(p, body, rgbf(0.93, 0.95, 1.0, 0.82));
    fill_quad(p, ellipse_arc(r, 0.45 * r, 0, 2 * std::numbers::pi, 24, c), QColor(0xe6c26b));
    p.setPen(Qt::NoPen);
    p.setBrush(rgbf(1, 1, 1, 0.75));
    p.drawEllipse(c + QPointF(-0.3 * r, -0.08 * r), 0.18 * r, 0.18 * r);
}

// For a bet on more than one number the pockets it does not cover are darkened: hovering a dozen
// keeps 12 numbers light and dims the other 24 and the zeros. A straight bet skips this and only
// gets its own highlight.
void RouletteTable::_paint_hover(QPainter& p) const {
    const RouletteTableGeometry& geo = table_geometry();
    const Spot s = RouletteLayout::parse_spot(_hover_spot);
    const bool straight = s.type == RouletteLayout::STRAIGHT;
    if (!straight) {
        const QList<int> covered = RouletteLayout::covers(s.type, s.selection);
        for (const int n : RouletteLayout::wheel()) {
            const QString pocket = RouletteLayout::spot_id(RouletteLayout::STRAIGHT, RouletteLayout::code(n));
            fill_quad(p, geo.inset_quad(pocket, MARK_INSET),
                      covered.contains(n) ? rgbf(1, 0.97, 0.85, 0.08) : rgbf(0, 0, 0, 0.42));
        }
    }
    const QPolygonF quad = geo.inset_quad(_hover_spot, MARK_INSET);
    fill_quad(p, quad, rgbf(1, 0.97, 0.85, straight ? 0.22 : 0.3));
    p.setPen(QPen(KitPaint::with_alpha(UiKit::GOLD_2, 0.85), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(quad);
    _paint_tooltip(p);
}

void RouletteTable::_paint_tooltip(QPainter& p) const {
    const QRectF box = tooltip_rect();
    // An empty box means that no tooltip is wanted, for instance when the label is shown outside
    // the table.
    if (box.isEmpty()) return;
    const QFont font = UiKit::default_font(TOOLTIP_PX);
    p.setPen(QPen(KitPaint::with_alpha(UiKit::GOLD, 0.6), 1));
    p.setBrush(rgbf(0.06, 0.03, 0.02, 0.92));
    p.drawRoundedRect(box, 8, 8);
    p.setFont(font);
    p.setPen(UiKit::GOLD_2);
    // The offsets match the padding in tooltip_rect: 8 px of the 16 added to the width lie on the
    // left, and the baseline falls inside the 6 px of extra height.
    p.drawText(QPointF(box.left() + 8, box.top() + QFontMetricsF(font).height() - 1), hover_text(_hover_spot));
}

// Gives an empty rectangle without a hover, while locked, or when hover_label_external is set.
// Otherwise the box is measured from the same font and text that _paint_tooltip draws, so the two
// must change together.
QRectF RouletteTable::tooltip_rect() const {
    if (_hover_spot.isEmpty() || locked || hover_label_external) return {};
    const QFontMetricsF fm(UiKit::default_font(TOOLTIP_PX));
    // Centred over the spot, 6 px above its highest corner, kept inside the table.
    const QPolygonF quad = table_geometry().inset_quad(_hover_spot, MARK_INSET);
    const QSizeF box_size(fm.horizontalAdvance(hover_text(_hover_spot)) + 16, fm.height() + 6);
    double mean_x = 0, top = quad[0].y();
    for (const QPointF& c : quad) {
        mean_x += c.x() / quad.size();
        top = std::min(top, c.y());
    }
    QRectF box(QPointF(mean_x - box_size.width() / 2, top - TOOLTIP_LIFT - box_size.height()), box_size);
    // In a table 300 wide a box 120 wide may start between 2 and 178. The inner max keeps the
    // upper bound from dropping below the lower one, which std::clamp does not allow; a box wider
    // than the table then starts at the left margin.
    box.moveLeft(std::clamp(box.left(), TOOLTIP_MARGIN, std::max(TOOLTIP_MARGIN, width() - TOOLTIP_MARGIN - box.width())));
    // Near the top edge the box is pushed down and may cover part of its spot.
    if (box.top() < TOOLTIP_MARGIN) box.moveTop(TOOLTIP_MARGIN);
    return box;
}
