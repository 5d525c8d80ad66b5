/*
 * Draws the betting board and turns taps into symbol_pressed signals. The rectangles follow from
 * the widget's size alone, in a chain from panel to grid to tile, and painting and hit testing
 * share that chain. A paint lays static art, highlights, symbols, the winner's animation and chips
 * over one another; the kept layers are redrawn when their text keys change, and those keys hold
 * two counters, the winner, the lock and the animation flag. Code that writes staged, placed or
 * settling must therefore call refresh() afterwards. The clock's frame signal fades the flashes
 * and asks for repaints of the tiles concerned.
 */
#include "games/titli_sorat/titli_board.h"

#include "core/points.h"
#include "core/titli_sorat_rules.h"
#include "engine/clock.h"
#include "games/kit/pieces/chip_art.h"
#include "games/kit/pieces/game_fonts.h"
#include "games/kit/pieces/outlined_text.h"
#include "games/kit/pieces/rounded_rect_points.h"
#include "games/titli_sorat/titli_symbol_art.h"
#include "games/titli_sorat/titli_symbol_fx.h"
#include "services/fx.h"
#include "ui/components/tint_paint.h"
#include "ui/ui_kit.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const QColor WOOD_DARK(0x2a1408);
const QColor WOOD_MID(0x5a2e12);
const QColor GOLD_DARK(0x8a5c0e);
const QColor GOLD(0xe9b84a);
const QColor VELVET(0x2c0a45);
const QColor HEADER(0xffe08a);
const QColor TILE_RIM(0x6b4508);
const QColor TILE_BASE(0x3d0f5c);
const QColor TILE_TOP(0x6a2a94);
const QColor TILE_BOTTOM(0x230633);

// Below this width or height _bake() does nothing, as the insets and borders would leave no room
// for a picture.
constexpr int MIN_BAKE_PX = 8;
constexpr int CHIP_CAP = 5;
constexpr int SETTLING_CAP = 4;
constexpr int TILE_CORNER_SEGS = 4;
constexpr int ROSETTE_SEGS = 12;

QColor rgbf(double r, double g, double b, double a = 1.0) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

// May be null; the two helpers below then fall back to full shading and HIGH quality.
Fx* fx() { return Fx::instance(); }
bool simple_shading() { return fx() && fx()->simple_shading(); }
int quality() { return fx() ? fx()->quality : Fx::HIGH; }

// The radius is held between 0 and half the shorter side, so callers may pass a nested radius that
// has gone negative: on a 300 x 200 board the frame radius is 8, and the velvet's 8 - 12 = -4
// becomes a square corner.
void fill_round(QPainter& p, const QRectF& r, double radius, const QBrush& brush) {
    if (r.width() <= 0 || r.height() <= 0) return;
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    const double k = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2.0);
    p.drawRoundedRect(r, k, k);
}

// A pen is centred on its path, so the path is moved in by half the width to keep the whole stroke
// inside r. With width 3 and radius 12 the path sits 1.5 px in with radius 10.5, and the outer
// edge still follows r.
void stroke_round(QPainter& p, const QRectF& r, double radius, const QColor& color, double width) {
    if (r.width() <= 0 || r.height() <= 0) return;
    p.setPen(QPen(color, width));
    p.setBrush(Qt::NoBrush);
    const QRectF in = r.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    const double k = std::clamp(radius - width / 2, 0.0, std::min(in.width(), in.height()) / 2.0);
    p.drawRoundedRect(in, k, k);
}

}  // namespace

TitliBoard::TitliBoard(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Without a clock the board still paints, but flashes do not fade and the winner stands still.
    if (Clock* c = Clock::instance()) connect(c, &Clock::frame, this, &TitliBoard::_on_frame);
    if (Fx* f = fx()) {
        // Quality changes the shading and the render scale the pixel size, so the kept pictures go
        // stale on both signals.
        connect(f, &Fx::quality_changed, this, &TitliBoard::_bake);
        connect(f, &Fx::render_scale_changed, this, &TitliBoard::_bake);
    }
}

// The header text is part of the static layer, which is why a new multiplier needs a bake and not
// just a repaint. On a board still too small to bake, the text is kept and shows after the bake
// that a later resize brings.
void TitliBoard::set_multiplier(const QString& text) {
    if (text == _multiplier) return;
    _multiplier = text;
    _bake();
}

// A multiplier of "11" ends the header in "WIN PAYS 11×"; an empty one leaves that half out.
QString TitliBoard::header_text() const {
    QString text = QStringLiteral("CHOOSE YOUR SYMBOLS");
    if (!_multiplier.isEmpty()) text += QStringLiteral("  \u00b7  WIN PAYS %1\u00d7").arg(_multiplier);
    return text;
}

// The raised counter is part of the chip layer's key and of the whole-board copy's key. A bare
// update() after changing the amounts would put the old chip picture on screen again.
void TitliBoard::refresh() {
    ++_refresh_generation;
    update();
}

// Unknown ids are dropped here, so _flashes holds only real tiles. A second flash on the same tile
// starts again from full strength instead of adding up.
void TitliBoard::flash(const QString& symbol) {
    if (!TitliSoratRules::is_symbol(symbol)) return;
    _flashes[symbol] = 1.0;
    update();
}

// ---------------------------------------------------------------------------
// Geometry

QRectF TitliBoard::panel_rect() const {
    return QRectF(PANEL_INSET, PANEL_INSET, width() - 2 * PANEL_INSET, height() - 2 * PANEL_INSET);
}

// The padding is 5% of the panel's shorter side and the header strip 8% of its height, both held
// within limits. On an 800 x 600 board the panel is 792 x 592, the padding 29.6 is cut to 26 and
// the strip 47.4 to 34, so the grid starts at (30, 64) and measures 740 x 506.
QRectF TitliBoard::grid_rect() const {
    const QRectF p = panel_rect();
    const double pad = std::clamp(0.05 * std::min(p.width(), p.height()), 12.0, 26.0);
    const double head = std::clamp(0.08 * p.height(), 18.0, 34.0);
    return QRectF(p.x() + pad, p.y() + pad + head, p.width() - 2 * pad, p.height() - 2 * pad - head);
}

// Tiles are numbered row by row. In a 740 x 506 grid the gap is 11.84 and a tile about 176 x 161,
// so tile 5 is in column 1, row 1, at about (218, 237). An index out of range gives an empty
// rectangle.
QRectF TitliBoard::tile_rect_i(int i) const {
    if (i < 0 || i >= TitliSoratRules::COUNT) return {};
    const QRectF g = grid_rect();
    const double gap = std::clamp(0.016 * g.width(), 5.0, 12.0);
    const double tw = (g.width() - (COLS - 1) * gap) / COLS;
    const double th = (g.height() - (ROWS - 1) * gap) / ROWS;
    return QRectF(g.x() + (i % COLS) * (tw + gap), g.y() + (i / COLS) * (th + gap), tw, th);
}

QRectF TitliBoard::tile_rect(const QString& symbol) const { return tile_rect_i(TitliSoratRules::index_of(symbol)); }

// Left and top edges belong to a tile, right and bottom edges do not. A point in a gap, in the
// header or on the frame gives an empty string, which mousePressEvent() reads as no symbol.
QString TitliBoard::symbol_at(QPointF p) const {
    for (int i = 0; i < TitliSoratRules::COUNT; ++i) {
        const QRectF b = tile_rect_i(i);
        if (p.x() >= b.left() && p.x() < b.right() && p.y() >= b.top() && p.y() < b.bottom())
            return TitliSoratRules::IDS[size_t(i)];
    }
    return {};
}

// The square ends at 0.08 + 0.66 = 0.74 of the tile's height at the lowest, while name_rect()
// starts at 0.78, so picture and name do not overlap. Raise one share and the other has to give
// way.
QRectF TitliBoard::symbol_rect(const QString& symbol) const {
    const QRectF t = tile_rect(symbol);
    const double side = std::min(0.62 * t.width(), 0.66 * t.height());
    return QRectF(t.center().x() - side / 2, t.y() + 0.08 * t.height(), side, side);
}

QRectF TitliBoard::name_rect(const QString& symbol) const {
    const QRectF t = tile_rect(symbol);
    return QRectF(t.x() + 0.06 * t.width(), t.bottom() - 0.22 * t.height(), 0.88 * t.width(), 0.18 * t.height());
}

// A tile of 176 x 161 gives the smaller of 28.2 and 32.2, so 28.2 px; the limits of 16 and 40 hold
// on very small and very large boards.
double TitliBoard::chip_width(const QString& symbol) const {
    const QRectF t = tile_rect(symbol);
    return std::clamp(std::min(0.16 * t.width(), 0.2 * t.height()), 16.0, 40.0);
}

// The point is measured in chip widths from the tile's top right corner, so the stack keeps its
// place relative to that corner as chips grow. _paint_chips() offsets the settling and staged
// stacks from it.
QPointF TitliBoard::chip_anchor(const QString& symbol) const {
    const QRectF t = tile_rect(symbol);
    const double cw = chip_width(symbol);
    return QPointF(t.right() - 0.75 * cw, t.y() + 1.15 * cw);
}

// When the board is itself the window, its own coordinates already are the window's and no mapping
// is needed.
QPointF TitliBoard::tile_global_center(const QString& symbol) const {
    const QPointF local = symbol_rect(symbol).center();
    const QWidget* w = window();
    return w && w != this ? QPointF(mapTo(w, local)) : local;
}

// ---------------------------------------------------------------------------
// Input and time

void TitliBoard::mousePressEvent(QMouseEvent* event) {
    // The board takes every press over its area, so nothing behind it gets one.
    event->accept();
    // A press that is no tap has been accepted above but reports nothing. The locked flag is not
    // looked at here: it only changes the picture, and the receiver of the signal decides whether
    // a bet may be taken.
    if (!UiKit::is_tap(event)) return;
    const QString id = symbol_at(event->position());
    if (!id.isEmpty()) emit symbol_pressed(id);
}

void TitliBoard::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }

// The time and the flashes move on even while the board is hidden, so a flash does not wait to be
// seen. At dt = 0.016 a level drops by 0.04 a frame and is gone after about 25 frames.
void TitliBoard::_on_frame(double dt) {
    _t += dt;
    for (auto it = _flashes.begin(); it != _flashes.end();) {
        it.value() -= FLASH_DECAY * dt;
        // erase() returns the next entry, so the loop must not advance the iterator itself in that
        // case.
        it = it.value() <= 0.0 ? _flashes.erase(it) : std::next(it);
    }
    if (isVisible()) {
        // Only the tiles that change are painted again: the flashing ones, the
        // ones whose flash just ended, and the winner with its glow.
        QRegion dirty;
        for (auto it = _flashes.cbegin(); it != _flashes.cend(); ++it) dirty += tile_rect(it.key()).toAlignedRect();
        for (const QString& id : std::as_const(_flashed_last)) dirty += tile_rect(id).toAlignedRect();
        if (TitliSoratRules::is_symbol(winning)) dirty += _winner_reach().toAlignedRect();
        if (!dirty.isEmpty()) update(dirty);
    }
    // Taken after the fading, so it names the flashes still alive in this frame. One that dies in
    // the next frame is found here and gets the last repaint that removes its white veil.
    _flashed_last = _flashes.keys();
}

// The sine is moved from -1..1 to 0..1 and repeats about every 1.26 s (2π / 5). With ambient
// motion off the value is fixed, so the winner is still marked, but evenly.
double TitliBoard::_pulse() const {
    if (fx() && !fx()->ambient_motion()) return STILL_PULSE;
    return 0.5 + 0.5 * std::sin(PULSE_RATE * _t);
}

// This one answer decides who draws the winner's symbol: TitliSymbolFx when true, the kept symbol
// layer when false. It also opens the shortcut in paintEvent().
bool TitliBoard::_animate_winner() const {
    return TitliSoratRules::is_symbol(winning) && quality() != Fx::LOW && !Fx::motion_reduced();
}

// ---------------------------------------------------------------------------
// Painting

void TitliBoard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _bake();
}

void TitliBoard::_bake() {
    // Returning here leaves _bake_generation as it was. While it is still 0, _paint_layers()
    // leaves the static layer out.
    if (width() < MIN_BAKE_PX || height() < MIN_BAKE_PX) return;
    // Painted on the next paint, at the scale the board is shown at.
    ++_bake_generation;
    ++bakes;
    _static.clear();
    refresh();
}

QRectF TitliBoard::_winner_reach() const {
    const QRectF t = tile_rect(winning);
    // The 0.4 is the same share as the glow margin in _paint_overlay(), plus 2 px for soft edges
    // and rounding. A wider glow there needs a wider reach here, or its rim is cut off and not
    // repainted.
    const double g = 0.4 * t.height() + 2;
    return t.adjusted(-g, -g, g, g);
}

void TitliBoard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const auto hints = QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing;
    p.setRenderHints(hints);
    const QTransform device = p.deviceTransform();
    // The shortcut needs a board where nothing but the winner changes. A flash alters other tiles
    // in each frame and is not in the copy's key, and a rotated or sheared painter has no upright
    // pixel rectangle to split at.
    if (!_animate_winner() || !_flashes.isEmpty() || device.type() > QTransform::TxScale) {
        _paint_layers(p);
        return;
    }
    // The screen repaints the board whole with whatever else changed, though
    // only the winner moves: the rest is one kept copy. The two parts meet on
    // whole device pixels, so no pixel is painted by both or by neither.
    const QTransform world = p.worldTransform();
    // Under this transform the painter's units are device pixels. At a device scale of 2 with no
    // other transform it halves coordinates, so a rectangle of 200 units covers 200 pixels, or 100
    // widget units.
    const QTransform in_pixels = device.inverted() * world;
    const QRect all = device.mapRect(QRectF(rect())).toAlignedRect();
    const QRect reach = device.mapRect(_winner_reach()).toAlignedRect() & all;
    // The copy is made again when any of these four changes. Flash levels can be left out because
    // this path is not taken while a flash is running.
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(_refresh_generation).arg(_bake_generation).arg(winning)
                            .arg(int(locked));
    p.save();
    p.setWorldTransform(in_pixels);
    // The clip is set in pixel units and the world transform put back before drawing; a clip stays
    // where it was when set. The copy also contains the winner as it stood when copied, and
    // cutting out the reach keeps that old image off the screen.
    p.setClipRegion(QRegion(all) - reach, Qt::IntersectClip);
    p.setWorldTransform(world);
    _whole.draw(p, rect(), key, [&](QPainter& q) {
        q.setRenderHints(hints);
        _paint_layers(q);
    });
    p.restore();
    p.setWorldTransform(in_pixels);
    // The restore has dropped the first clip, so this one opens just the winner's part, still
    // within the region being repainted.
    p.setClipRect(reach, Qt::IntersectClip);
    p.setWorldTransform(world);
    _paint_layers(p);
}

// The order matters: highlights lie under the symbols, and chips come last so the winner's
// animation cannot cover the stakes. Render hints belong to a painter, so each layer sets them
// again on the one it is given.
void TitliBoard::_paint_layers(QPainter& p) {
    const auto hints = p.renderHints();
    if (_bake_generation > 0)
        _static.draw(p, rect(), QString::number(_bake_generation), [&](QPainter& q) {
            q.setRenderHints(hints);
            _paint_static(q);
        });
    _paint_overlay(p);
    // The flag is part of the symbol layer's key because it decides whether that layer leaves the
    // winner out. Otherwise a change of quality could show the winner twice or not at all.
    const bool animate = _animate_winner();
    // The symbols show only these fields: the chips changing leave them be.
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(_bake_generation).arg(winning).arg(int(animate))
                            .arg(int(locked));
    _symbols.draw(p, rect(), key, [&](QPainter& q) {
        q.setRenderHints(hints);
        _paint_symbols(q, animate);
    });
    if (animate) TitliSymbolFx::draw(p, winning, symbol_rect(winning), _t, quality());
    _chips.draw(p, rect(), QStringLiteral("%1|%2").arg(_refresh_generation).arg(_bake_generation), [&](QPainter& q) {
        q.setRenderHints(hints);
        _paint_chips(q);
    });
}

// Drawn afresh in each call, as pulse and flash levels change by the frame. On one tile the
// winner's marking comes first, then the flash, then the lock's shade over both.
void TitliBoard::_paint_overlay(QPainter& p) {
    const bool simple = simple_shading();
    const double pulse = _pulse();
    // A tile wholly outside the clip is not even rasterised.
    const QRectF clip = p.hasClipping() ? p.clipBoundingRect() : QRectF();
    for (int i = 0; i < TitliSoratRules::COUNT; ++i) {
        const QString& id = TitliSoratRules::IDS[size_t(i)];
        const QRectF b = tile_rect_i(i);
        // The same rounding as the tiles in _paint_static(), so the veils match their corners.
        const double rad = std::floor(0.12 * b.height());
        // The winner is tested with its wider reach because its glow spills over neighbours. With
        // no clip set, the null rectangle lets all tiles through.
        if (!clip.isNull() && !clip.intersects(id == winning ? _winner_reach() : b)) continue;
        if (id == winning) {
            if (!simple) {
                const double g = 0.4 * b.height();
                // The alpha swings between 0.35 and 0.60; at the fixed pulse of 0.7 it stays at
                // 0.525.
                TintPaint::glow(p, b.adjusted(-g, -g, g, g), rgbf(1, 0.85, 0.4, 0.35 + 0.25 * pulse));
            }
            fill_round(p, b, rad, rgbf(1, 0.92, 0.6, 0.12 + 0.1 * pulse));
            stroke_round(p, b, rad, GOLD_LIGHT, 3);
        }
        const double level = _flashes.value(id, 0.0);
        if (level > 0) fill_round(p, b, rad, rgbf(1, 1, 1, 0.16 * level));
        if (locked) fill_round(p, b, rad, rgbf(0, 0, 0, 0.25));
    }
}

void TitliBoard::_paint_symbols(QPainter& p, bool skip_winner) {
    for (const QString& id : TitliSoratRules::IDS) {
        if (skip_winner && id == winning) continue;
        const QImage img = TitliSoratRules::texture(id);
        // A symbol without a picture leaves its tile with the name alone.
        if (img.isNull()) continue;
        // The winner is never dimmed.
        p.setOpacity(locked && id != winning ? 0.85 : 1.0);
        p.drawImage(symbol_rect(id), img, QRectF(img.rect()));
    }
    // The same painter may go on to draw other things, which must not inherit the dimming.
    p.setOpacity(1.0);
}

// Looks the amounts up by known symbol, so other keys in the maps have no effect. Later stacks
// cover earlier ones: settling, then placed, then staged. The last argument differs for each
// stack; tile 2 passes 17, 14 and 15.
void TitliBoard::_paint_chips(QPainter& p) {
    for (int i = 0; i < TitliSoratRules::COUNT; ++i) {
        const QString& id = TitliSoratRules::IDS[size_t(i)];
        const double cw = chip_width(id);
        const QPointF a = chip_anchor(id);
        const qint64 settle = settling.value(id, 0);
        const qint64 on = placed.value(id, 0);
        const qint64 pending = staged.value(id, 0);
        if (settle > 0) ChipArt::draw_casino_stack(p, a + QPointF(0, 1.1 * cw), 0.85 * cw, settle, 1.0, SETTLING_CAP, 7 * i + 3);
        if (on > 0) ChipArt::draw_casino_stack(p, a, cw, on, 1.0, CHIP_CAP, 7 * i);
        if (pending > 0) {
            // Beside a placed stack the staged one moves left and down by part of a chip, so both
            // can be seen.
            const QPointF at = placed.contains(id) ? a + QPointF(-0.2 * cw, 0.25 * cw) : a;
            ChipArt::draw_casino_stack(p, at, cw, pending, 0.72, CHIP_CAP, 7 * i + 1);
        }
        // Settling amounts are left out: a tile that has only those shows a stack but no figure.
        // With 5000 placed and 2500 staged the pill shows 7500 cents, in whatever form
        // Points::format gives.
        const qint64 total = on + pending;
        if (total <= 0) continue;
        const QRectF t = tile_rect_i(i);
        const int px = int(std::floor(std::clamp(0.1 * t.height(), 10.0, 15.0)));
        const QFont font = UiKit::sized(UiKit::black_font(), px);
        const QString text = Points::format(total);
        const double tw = QFontMetricsF(font).horizontalAdvance(text);
        // The pill grows with its text, which has 6 px on either side; the text below starts at
        // that same 6 px.
        const QRectF pill(t.x() + 0.05 * t.width(), t.y() + 0.06 * t.height(), tw + 12, 1.6 * px);
        p.setPen(QPen(rgbf(1, 0.85, 0.45, 0.6), 1));
        p.setBrush(rgbf(0, 0, 0, 0.6));
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        p.setFont(font);
        p.setPen(GOLD_LIGHT);
        p.drawText(QPointF(pill.x() + 6, pill.center().y() + 0.36 * px), text);
    }
}

void TitliBoard::_paint_static(QPainter& p) {
    if (width() < MIN_BAKE_PX) return;
    const bool simple = simple_shading();
    const QRectF panel = panel_rect();
    const double pw = panel.width(), ph = panel.height();
    // Each shape further in subtracts roughly its inset from this radius, which keeps the bands
    // even round the corners. A shorter side of 592 gives 26 for the frame and 14 for the velvet.
    const double rad = std::floor(0.045 * std::min(pw, ph));

    // Frame and velvet.
    if (!simple) TintPaint::glow(p, panel.adjusted(-10, -6, 10, 14), rgbf(0, 0, 0, 0.7));
    fill_round(p, panel, rad, WOOD_DARK);
    fill_round(p, panel.adjusted(2, 2, -2, -2), rad - 2, WOOD_MID);
    if (!simple) {
        p.save();
        p.setClipRect(panel.adjusted(2, 2, -2, -2), Qt::IntersectClip);
        p.setPen(QPen(rgbf(0, 0, 0, 0.18), 2));
        for (int k = 0; k < 7; ++k) {
            const double x = panel.x() + (k + 0.5) * pw / 7;
            p.drawLine(QPointF(x - 30, panel.top()), QPointF(x + 30, panel.bottom()));
        }
        p.restore();
    }
    const QRectF trim = panel.adjusted(10, 10, -10, -10);
    // Each fill covers the middle of the one before, and what stays visible is a ring: dark gold
    // from 10 to 12 px, gold from 12 to 15, velvet from there inwards.
    fill_round(p, trim, rad - 8, GOLD_DARK);
    fill_round(p, trim.adjusted(2, 2, -2, -2), rad - 10, GOLD);
    const QRectF velvet = panel.adjusted(15, 15, -15, -15);
    fill_round(p, velvet, rad - 12, VELVET);
    const QImage felt = fx() ? fx()->tex(QStringLiteral("felt_fine")) : QImage();
    if (!felt.isNull()) {
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(velvet, rad - 12, rad - 12);
        // fillRect() paints square corners, so the felt is clipped to the velvet's round ones to
        // stay off the gold trim. Without the texture the velvet is a plain colour.
        p.setClipPath(clip, Qt::IntersectClip);
        p.setOpacity(0.25);
        p.fillRect(velvet, QBrush(TintPaint::tinted(felt, rgbf(0.8, 0.6, 1.0))));
        p.restore();
    }
    if (!simple) {
        QLinearGradient light(velvet.topLeft(), velvet.bottomLeft());
        light.setColorAt(0.0, rgbf(1, 0.85, 1, 0.14));
        light.setColorAt(0.5, rgbf(1, 0.85, 1, 0.0));
        fill_round(p, velvet, rad - 12, light);
        // Ten rings, each 1 px further in, fade from alpha 0.06 to 0.006 and make a soft inner
        // shadow.
        for (int k = 0; k < 10; ++k)
            stroke_round(p, velvet.adjusted(k, k, -k, -k), rad - 12 - k, rgbf(0, 0, 0, 0.06 * (10 - k) / 10.0), 1);
    }
    stroke_round(p, velvet.adjusted(6, 6, -6, -6), rad - 18, rgbf(0.91, 0.72, 0.29, 0.6), 1);

    // Corner rosettes.
    const double r = 0.035 * std::min(pw, ph);
    const QPointF vc = velvet.center();
    for (const QPointF& corner : {velvet.topLeft(), velvet.topRight(), velvet.bottomLeft(), velvet.bottomRight()}) {
        const QPointF toward = vc - corner;
        const double len = std::hypot(toward.x(), toward.y());
        // The rosette moves from its corner towards the velvet's centre by 14 px plus its radius.
        // The lower bound on the length avoids a division by zero when corner and centre coincide.
        const QPointF c = corner + toward / std::max(len, 1e-6) * (14 + r);
        p.setPen(Qt::NoPen);
        p.setBrush(rgbf(1, 0.82, 0.4, 0.55));
        for (int k = 0; k < 4; ++k) {
            // The four petals point along the diagonals, at 45, 135, 225 and 315 degrees.
            const double a = std::numbers::pi / 4 + k * std::numbers::pi / 2;
            const QPointF pc = c + QPointF(std::cos(a), std::sin(a)) * 0.55 * r;
            p.drawPolygon(QPolygonF(TitliSymbolArt::ell(pc, 0.5 * r, 0.2 * r, ROSETTE_SEGS, a)));
        }
        p.setBrush(HEADER);
        p.drawEllipse(c, 0.25 * r, 0.25 * r);
    }

    // Header, never shrunk.
    const QRectF grid = grid_rect();
    const int hpx = int(std::floor(std::clamp(0.055 * ph, 12.0, 21.0)));
    const QFont serif = UiKit::sized(GameFonts::serif(), hpx);
    const QString head = header_text();
    const double hw = QFontMetricsF(serif).horizontalAdvance(head);
    p.setFont(serif);
    p.setPen(HEADER);
    p.drawText(QPointF(panel.center().x() - hw / 2, grid.top() - hpx * 0.55), head);

    // Tiles and names.
    for (int i = 0; i < TitliSoratRules::COUNT; ++i) {
        const QString& id = TitliSoratRules::IDS[size_t(i)];
        const QRectF t = tile_rect_i(i);
        const double br = std::floor(0.12 * t.height());
        fill_round(p, t.translated(2, 4), br, rgbf(0, 0, 0, 0.5));
        fill_round(p, t, br, TILE_RIM);
        const QRectF in = t.adjusted(3, 3, -3, -3);
        // The flat fill lies under the gradient polygon, whose corners are straight pieces, and
        // closes the slivers between them and the true curve.
        fill_round(p, in, br - 2, TILE_BASE);
        QLinearGradient g(in.topLeft(), in.bottomLeft());
        g.setColorAt(0.0, TILE_TOP);
        g.setColorAt(1.0, TILE_BOTTOM);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPolygon(QPolygonF(rounded_rect_points(in, br - 2, TILE_CORNER_SEGS)));
        if (!simple)
            TintPaint::glow(p, QRectF(in.x() + 0.15 * in.width(), in.y() + 0.02 * in.height(), 0.7 * in.width(),
                                      0.7 * in.height()),
                            rgbf(1, 0.85, 1, 0.16));
        // The 2 px line covers the outer part of the 3 px rim, so 1 px of TILE_RIM remains as a
        // dark edge inside it.
        stroke_round(p, t, br, GOLD, 2);

        const QRectF pill = name_rect(id);
        p.setPen(QPen(rgbf(1, 0.85, 0.45, 0.45), 1));
        p.setBrush(rgbf(0, 0, 0, 0.35));
        p.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
        const QString name = TitliSoratRules::label(id).toUpper();
        int npx = int(std::floor(std::clamp(0.62 * pill.height(), 9.0, 16.0)));
        QFont font = UiKit::sized(UiKit::black_font(), npx);
        double nw = QFontMetricsF(font).horizontalAdvance(name);
        // A long name is scaled to 92% of the pill. At 16 px, a name 190 wide in a pill of 155 has
        // 142.6 to fill, so 16 * 142.6 / 190 gives 12 px. A font's pixel size must be above zero,
        // hence the floor of 1, and the width is measured again because centring uses it.
        if (nw > 0.92 * pill.width()) {
            npx = std::max(1, int(std::floor(npx * 0.92 * pill.width() / nw)));
            font = UiKit::sized(UiKit::black_font(), npx);
            nw = QFontMetricsF(font).horizontalAdvance(name);
        }
        p.setFont(font);
        p.setPen(GOLD_LIGHT);
        p.drawText(QPointF(pill.center().x() - nw / 2, pill.center().y() + 0.36 * npx), name);
    }
}
