/*
 * Paints a grid of numbered boxes in a wheel, ball or animal style and reports which box was
 * tapped. The picture has two layers: a baked one with the frame and boxes, renewed through
 * _repaint_static(), and a live one with the win marks, flashes, lock shade, chips and amounts,
 * keyed by the state it shows. box_rect() is the geometry that painting, taps and chip positions
 * share, so they stay aligned. Clock frames advance the pulse and fade the flashes, and ask for
 * repaints while there is something to animate.
 */
#include "games/wheels/spin_wheel_board.h"

#include "core/lucky_ball_rules.h"
#include "core/ping_pong_animals.h"
#include "core/points.h"
#include "core/spin_wheel_rules.h"
#include "engine/clock.h"
#include "games/kit/pieces/chip_art.h"
#include "games/kit/pieces/game_fonts.h"
#include "games/kit/pieces/outlined_text.h"
#include "games/wheels/ball_textures.h"
#include "services/fx.h"
#include "ui/components/tint_paint.h"
#include "ui/kit_paint.h"
#include "ui/ui_kit.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

// Drawing hooks shared by all boards. Each is tested before use: without them animal boxes turn
// grey and have no thumbnail.
SpinWheelBoard::AnimalArt SpinWheelBoard::animal_art;

namespace {

const QColor FRAME_DARK(0x6b4508);
const QColor FRAME_GOLD(0xe9b84a);
const QColor FRAME_MID(0xa87418);
const QColor NUMBER_SHADE(0x8a5c0e);
const QColor NUMBER_FACE(0xfff6dc);
const QColor HEADER_GOLD(0xffe08a);
const QColor HEADER_GREEN(0x1f6b2a);
const QColor TAG_TEXT(0xfff1c1);
const QColor WIN_RING(0xf59f00);
const QColor BALL_FELT(0x1a0830);
const QColor BALL_PLATE(0xf7f3ea);
const QColor GREY_LIGHT(0xbebebe);
const QColor GREY_DARK(0x696969);

// Below this the board paints nothing baked.
constexpr int MIN_BAKE_PX = 8;
constexpr int CHIP_CAP = 5;
constexpr int SETTLING_CAP = 4;

QColor rgbf(double r, double g, double b, double a = 1.0) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

void fill_round(QPainter& p, const QRectF& r, double radius, const QBrush& brush) {
    if (r.width() <= 0 || r.height() <= 0) return;
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    // The radius is held between 0 and half the shorter side, since callers pass values such as br
    // - 2 that drop below 0 on tiny boxes. A 10 x 4 rect with radius 6 gets 2.
    const double k = std::max(0.0, std::min(radius, std::min(r.width(), r.height()) / 2.0));
    p.drawRoundedRect(r, k, k);
}

void stroke_round(QPainter& p, const QRectF& r, double radius, const QColor& color, double width) {
    if (r.width() <= 0 || r.height() <= 0) return;
    p.setPen(QPen(color, width));
    p.setBrush(Qt::NoBrush);
    // Qt centres a stroke on its path, so the path moves in by half the width and the line stays
    // inside r.
    const QRectF in = r.adjusted(width / 2, width / 2, -width / 2, -width / 2);
    const double k = std::max(0.0, std::min(radius, std::min(in.width(), in.height()) / 2.0));
    p.drawRoundedRect(in, k, k);
}

void disc(QPainter& p, QPointF c, double r, const QColor& color) {
    if (r <= 0) return;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(c, r, r);
}

// Sizes come from floored fractions of a box and can reach 0 on a very small board; a font needs
// at least 1 pixel.
QFont serif(int px) { return UiKit::sized(GameFonts::serif(), std::max(1, px)); }

Fx* fx() { return Fx::instance(); }
bool simple_shading() { return fx() && fx()->simple_shading(); }

}  // namespace

// Clock and Fx may both be absent. Without a clock flashes do not fade and the win mark does not
// pulse; with Fx, a change of quality or scale renews the baked layer, whose shading depends on
// it.
SpinWheelBoard::SpinWheelBoard(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(false);
    if (Clock* c = Clock::instance()) connect(c, &Clock::frame, this, &SpinWheelBoard::_on_frame);
    if (Fx* f = fx()) {
        connect(f, &Fx::quality_changed, this, &SpinWheelBoard::_repaint_static);
        connect(f, &Fx::render_scale_changed, this, &SpinWheelBoard::_repaint_static);
    }
}

SpinWheelBoard::~SpinWheelBoard() = default;

void SpinWheelBoard::set_style(const QString& style) {
    if (style == _style) return;
    _style = style;
    _repaint_static();
}

// The text is part of the baked header, so a real change needs a new bake; an equal value returns
// early to save one.
void SpinWheelBoard::set_multiplier(const QString& text) {
    if (text == _multiplier) return;
    _multiplier = text;
    _repaint_static();
}

// A second flash on the same number starts again at full strength. The range check keeps invalid
// keys out of the map.
void SpinWheelBoard::flash(int n) {
    if (!SpinWheelRules::is_number(n)) return;
    _flashes[n] = 1.0;
    update();
}

// ---------------------------------------------------------------------------
// Geometry

QRectF SpinWheelBoard::panel_rect() const {
    return QRectF(PANEL_INSET, PANEL_INSET, width() - 2 * PANEL_INSET, height() - 2 * PANEL_INSET);
}

// Leaves an even margin plus a header band on top. A 600 x 400 panel gets inset 20 and header 34
// (36 before the clamp), so the grid is 560 x 326 and starts 54 below the panel's top.
QRectF SpinWheelBoard::grid_rect() const {
    const QRectF p = panel_rect();
    const double inset = std::clamp(std::min(p.width(), p.height()) * 0.05, 10.0, 24.0);
    const double header = std::clamp(p.height() * 0.09, 18.0, 34.0);
    return QRectF(p.x() + inset, p.y() + inset + header, p.width() - 2 * inset, p.height() - 2 * inset - header);
}

// Numbers run from 1, left to right and then down, so COLS + 1 opens the second row. An invalid
// number yields an empty rect.
QRectF SpinWheelBoard::box_rect(int n) const {
    if (!SpinWheelRules::is_number(n)) return QRectF();
    const QRectF g = grid_rect();
    const double gap = std::clamp(g.width() * 0.018, 5.0, 12.0);
    const double bw = (g.width() - (COLS - 1) * gap) / COLS;
    const double bh = (g.height() - (ROWS - 1) * gap) / ROWS;
    const int i = n - 1;
    const int col = i % COLS;
    const int row = i / COLS;
    return QRectF(g.x() + col * (bw + gap), g.y() + row * (bh + gap), bw, bh);
}

int SpinWheelBoard::number_at(QPointF p) const {
    for (int n = 1; n <= SpinWheelRules::SEGMENTS; ++n) {
        const QRectF b = box_rect(n);
        // Left and top edges count as inside, right and bottom do not. A point in a gap between
        // boxes matches none and gives 0.
        if (p.x() >= b.left() && p.x() < b.right() && p.y() >= b.top() && p.y() < b.bottom()) return n;
    }
    return 0;
}

QPointF SpinWheelBoard::chip_anchor(int n) const {
    const QRectF b = box_rect(n);
    if (_style == ANIMAL) return QPointF(b.right() - 0.08 * b.width(), b.bottom() - 0.04 * b.height());
    return QPointF(b.right() - 0.2 * b.width(), b.bottom() - 0.16 * b.height());
}

// The tighter of the two sides decides, then the clamp. A 100 x 80 box gives min(28, 24) = 24, but
// in the animal style min(16, 14.4) = 14.4, raised to 16.
double SpinWheelBoard::chip_width(int n) const {
    const QRectF b = box_rect(n);
    if (_style == ANIMAL) return std::clamp(std::min(0.16 * b.width(), 0.18 * b.height()), 16.0, 34.0);
    return std::clamp(std::min(0.28 * b.width(), 0.3 * b.height()), 20.0, 48.0);
}

// In the animal style this is the thumbnail's area; in the other two only its centre and size
// matter, to place the number or the ball.
QRectF SpinWheelBoard::number_rect(int n) const {
    const QRectF b = box_rect(n);
    const double w = b.width(), h = b.height();
    if (_style == ANIMAL) return QRectF(b.x() + 0.06 * w, b.y() + 0.13 * h, 0.88 * w, 0.84 * h);
    return QRectF(b.x() + 0.25 * w, b.y() + 0.1 * h, 0.5 * w, 0.5 * h);
}

QPointF SpinWheelBoard::box_global_center(int n) const {
    const QPointF local = box_rect(n).center();
    const QWidget* w = window();
    // The result is in the top-level window's coordinates, not the screen's. A board that is
    // itself the window returns the local point.
    return w && w != this ? QPointF(mapTo(w, local)) : local;
}

QString SpinWheelBoard::header_text() const {
    QString text = _style == BALL     ? QStringLiteral("PICK YOUR BALLS")
                   : _style == ANIMAL ? QStringLiteral("PICK YOUR ANIMALS")
                                      : QStringLiteral("PICK YOUR NUMBERS");
    if (!_multiplier.isEmpty()) text += QStringLiteral("  \u00b7  WIN PAYS %1\u00d7").arg(_multiplier);
    return text;
}

QPair<QColor, QColor> SpinWheelBoard::_tile_colors(int n) {
    // The pair is light first, then dark; _paint_animal_box unpacks it in that order.
    if (animal_art.tile_colors && PingPongAnimals::is_number(n)) return animal_art.tile_colors(n);
    return {GREY_LIGHT, GREY_DARK};
}

// ---------------------------------------------------------------------------
// Input and time

void SpinWheelBoard::mousePressEvent(QMouseEvent* event) {
    // The board takes every press over its area, taps or not.
    event->accept();
    // Accepting the event first keeps it from passing to the parent, even when it is no tap or
    // falls in a gap and no signal follows.
    if (!UiKit::is_tap(event)) return;
    const int n = number_at(event->position());
    if (n > 0) emit number_pressed(n);
}

// Flashes fade and time advances while the board is hidden too; only the repaint request depends
// on visibility.
void SpinWheelBoard::_on_frame(double dt) {
    _time += dt;
    bool flashing = false;
    for (auto it = _flashes.begin(); it != _flashes.end();) {
        it.value() -= FLASH_DECAY * dt;
        if (it.value() <= 0.0) {
            // erase() returns the next entry, so the iterator is advanced by hand only in the
            // other branch; doing both would skip a flash.
            it = _flashes.erase(it);
            flashing = true;  // one last redraw without it
        } else {
            flashing = true;
            ++it;
        }
    }
    // A winner asks for a repaint on every frame because its marks follow _pulse().
    if ((flashing || winning > 0) && isVisible()) update();
}

// Swings between 0 and 1. With ambient motion off it is constant, which also keeps the live
// layer's key unchanged from frame to frame.
double SpinWheelBoard::_pulse() const {
    if (fx() && !fx()->ambient_motion()) return STILL_PULSE;
    return 0.5 + 0.5 * std::sin(PULSE_RATE * _time);
}

// ---------------------------------------------------------------------------
// The baked layer

void SpinWheelBoard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Box positions, radii and font sizes all derive from the widget's size, so a resize outdates
    // the whole baked layer.
    _repaint_static();
}

// Call this after changing anything the baked layer shows. It only marks the layer as outdated;
// paintEvent() does the painting, so several calls before one paint lead to a single bake.
void SpinWheelBoard::_repaint_static() {
    if (width() < MIN_BAKE_PX || height() < MIN_BAKE_PX) return;
    // Painted on the next paint, at the scale the board is shown at.
    ++_static_generation;
    _static.clear();
    // Counts requests, not finished paints: two setters called before the next paint add 2.
    ++static_renders;
    update();
}

void SpinWheelBoard::_paint_static(QPainter& p) {
    const bool simple = simple_shading();
    _paint_frame(p, simple);
    for (int n = 1; n <= SpinWheelRules::SEGMENTS; ++n) {
        if (_style == BALL) _paint_ball_box(p, n);
        else if (_style == ANIMAL) _paint_animal_box(p, n);
        else _paint_wheel_box(p, n);
    }
}

// Nested rounded rects at 0, 2, 5 and 9 pixels in, each painted over the last, leave the thin
// bands of the frame visible. The radius shrinks with them so the corners stay roughly parallel.
void SpinWheelBoard::_paint_frame(QPainter& p, bool simple) {
    const QRectF panel = panel_rect();
    const double rad = std::floor(0.05 * std::min(panel.width(), panel.height()));
    if (!simple) {
        const double grow = 0.05 * panel.width();
        TintPaint::glow(p, panel.adjusted(-grow, -grow, grow, grow), rgbf(0, 0, 0, 0.7));
    }
    fill_round(p, panel, rad + 4, FRAME_DARK);
    fill_round(p, panel.adjusted(2, 2, -2, -2), rad + 2, FRAME_GOLD);
    fill_round(p, panel.adjusted(5, 5, -5, -5), rad, FRAME_MID);

    const QRectF felt = panel.adjusted(9, 9, -9, -9);
    QColor felt_color = _style == BALL ? QColor(0x2a0d47) : QColor(0x0f4a2e);
    // The animal felt is slightly see-through, so a little of the frame's middle tone shows below
    // it.
    if (_style == ANIMAL) felt_color = KitPaint::with_alpha(QColor(0xfffaf0), 0.9);
    fill_round(p, felt, rad - 2, felt_color);
    if (_style != ANIMAL && fx()) {
        // The grain is optional: without Fx or the texture the plain felt colour stays.
        const QImage grain = fx()->tex(QStringLiteral("felt_fine"));
        if (!grain.isNull()) {
            const double in = 0.3 * rad;
            p.save();
            p.setOpacity(0.35);
            fill_round(p, felt.adjusted(in, in, -in, -in), rad - 2, QBrush(grain));
            p.restore();
        }
    }
    if (!simple) {
        const QRectF light(felt.x() + 0.1 * felt.width(), felt.y() - 0.15 * felt.height(), 0.8 * felt.width(),
                           0.9 * felt.height());
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(felt, std::max(0.0, rad - 2), std::max(0.0, rad - 2));
        // The light starts above the felt's top edge, so without the clip it would spill onto the
        // gold frame. The restore drops the clip before the inner line and header are drawn.
        p.setClipPath(clip);
        TintPaint::glow(p, light, rgbf(1, 0.95, 0.75, 0.12));
        p.restore();
    }
    stroke_round(p, felt.adjusted(5, 5, -5, -5), rad - 4, rgbf(1, 0.85, 0.45, 0.4), 1.0);

    const int size = int(std::floor(std::clamp(panel.height() * 0.06, 13.0, 22.0)));
    const QFont font = serif(size);
    const QString text = header_text();
    // drawText takes the left end of the baseline, hence the measured width for centring. The 0.55
    // lifts the text clear of the grid into the header band.
    const double baseline = grid_rect().top() - 0.55 * size;
    const double tw = QFontMetricsF(font).horizontalAdvance(text);
    p.setFont(font);
    p.setPen(_style == ANIMAL ? HEADER_GREEN : HEADER_GOLD);
    p.drawText(QPointF(felt.center().x() - tw / 2.0, baseline), text);
}

// Paints from back to front: drop shadow, dark edge, darkened colour, gradient, gold line, sheen,
// number. The order matters since each step covers part of the one before.
void SpinWheelBoard::_paint_wheel_box(QPainter& p, int n) {
    const QRectF b = box_rect(n);
    const QColor c = SpinWheelRules::color(n);
    const double br = std::floor(0.12 * b.height());
    fill_round(p, b.translated(2, 4), br, rgbf(0, 0, 0, 0.45));
    fill_round(p, b, br, FRAME_DARK);
    const QRectF inner = b.adjusted(3, 3, -3, -3);
    fill_round(p, inner, br - 2, UiKit::darkened(c, 0.25));
    QLinearGradient shade(inner.topLeft(), inner.bottomLeft());
    shade.setColorAt(0.0, KitPaint::with_alpha(UiKit::lightened(c, 0.25), 0.55));
    shade.setColorAt(1.0, KitPaint::with_alpha(UiKit::darkened(c, 0.4), 0.3));
    fill_round(p, inner, br - 2, shade);
    stroke_round(p, b, br, FRAME_GOLD, 2.0);
    // The strip starts and ends br in from the sides, so it stays clear of the rounded corners.
    const QRectF sheen(b.x() + br, inner.y() + 2, b.width() - 2 * br, 0.16 * inner.height());
    fill_round(p, sheen, sheen.height() / 2, rgbf(1, 1, 1, 0.1));

    const int size = int(std::floor(0.46 * b.height()));
    const QFont font = serif(size);
    const QPointF at = number_rect(n).center();
    const QString text = QString::number(n);
    const QColor shadow = rgbf(0, 0, 0, 0.45);
    // The same digits are drawn three times: a soft shadow 2 px down, a darker copy 1.5 px down,
    // then the face. The copy's lower edge remains visible and makes the number look raised.
    OutlinedText::draw(p, at + QPointF(0, 2), font, text, shadow, shadow, 6);
    OutlinedText::draw(p, at + QPointF(0, 1.5), font, text, NUMBER_SHADE);
    OutlinedText::draw(p, at, font, text, NUMBER_FACE);
}

void SpinWheelBoard::_paint_ball_box(QPainter& p, int n) {
    const QRectF b = box_rect(n);
    const QColor c = LuckyBallRules::color(n);
    const double br = std::floor(0.12 * b.height());
    fill_round(p, b.translated(2, 4), br, rgbf(0, 0, 0, 0.45));
    fill_round(p, b, br, FRAME_DARK);
    const QRectF inner = b.adjusted(3, 3, -3, -3);
    fill_round(p, inner, br - 2, BALL_FELT);
    QLinearGradient shade(inner.topLeft(), inner.bottomLeft());
    shade.setColorAt(0.0, KitPaint::with_alpha(c, 0.28));
    shade.setColorAt(1.0, rgbf(0, 0, 0, 0.25));
    fill_round(p, inner, br - 2, shade);
    stroke_round(p, b, br, FRAME_GOLD, 2.0);

    const QRectF nr = number_rect(n);
    // The ball is larger than number_rect's height. In a 100 x 80 box that rect is 50 x 40, so r =
    // 24.8 and, with the 3.2 shift down, the ball spans about 6 to 56 from the box's top.
    const double r = 0.62 * std::min(nr.width(), nr.height());
    const QPointF c0 = nr.center() + QPointF(0, 0.08 * nr.height());
    p.save();
    p.translate(c0 + QPointF(0.1 * r, 0.95 * r));
    // Flattening the painter turns the circle into a ground shadow about a quarter as high as it
    // is wide; the restore undoes this before the ball is drawn.
    p.scale(1.0, 0.28);
    disc(p, QPointF(0, 0), 0.9 * r, rgbf(0, 0, 0, 0.45));
    p.restore();
    const QRectF square(c0.x() - r, c0.y() - r, 2 * r, 2 * r);
    TintPaint::image(p, square, BallTextures::ball(), c);
    disc(p, c0, 0.56 * r, BALL_PLATE);
    // Two digits need a smaller font to fit the plate: with r = 24.8, 10 and up get 15 px and
    // single digits 19 px.
    const int size = int(std::floor(r * (n >= 10 ? 0.64 : 0.78)));
    OutlinedText::draw(p, c0, serif(size), QString::number(n), LuckyBallRules::ink(n));
    // The highlights come last so they lie over the plate and number as well, making them look
    // part of the sphere.
    TintPaint::image(p, square, BallTextures::spec());
}

void SpinWheelBoard::_paint_animal_box(QPainter& p, int n) {
    const QRectF b = box_rect(n);
    const double w = b.width(), h = b.height();
    const auto [light, dark] = _tile_colors(n);
    const double br = std::floor(0.16 * h);
    fill_round(p, b.translated(2, 5), br, rgbf(0.1, 0.2, 0.05, 0.25));
    fill_round(p, b, br, dark);
    const QRectF inner = b.adjusted(2, 2, -2, -2);
    QLinearGradient shade(inner.topLeft(), inner.bottomLeft());
    shade.setColorAt(0.0, light);
    // Fading to a transparent dark lets the solid dark base show at the bottom, so the tile runs
    // from light to dark.
    shade.setColorAt(1.0, KitPaint::with_alpha(dark, 0.0));
    fill_round(p, inner, br - 2, shade);
    stroke_round(p, b, br, rgbf(1, 1, 1, 0.85), 2.0);

    // The pale window starts 13% down, leaving a strip on top for the badge and the name.
    const QRectF window(b.x() + 0.04 * w, b.y() + 0.13 * h, 0.92 * w, 0.84 * h);
    const double wr = std::floor(0.22 * window.height());
    fill_round(p, window, wr, rgbf(1, 1, 1, 0.94));
    const QRectF wash = window.adjusted(4, 4, -4, -4);
    QLinearGradient tint(wash.topLeft(), wash.bottomLeft());
    tint.setColorAt(0.0, KitPaint::with_alpha(light, 0.0));
    tint.setColorAt(1.0, KitPaint::with_alpha(light, 0.28));
    fill_round(p, wash, wr - 4, tint);
    if (animal_art.draw_thumb) animal_art.draw_thumb(p, n, number_rect(n), Qt::white);

    const double d = std::clamp(0.17 * h, 14.0, 26.0);
    const QPointF badge = b.topLeft() + QPointF(0.6 * d, 0.5 * d);
    disc(p, badge + QPointF(0, 2), d / 2, rgbf(0, 0, 0, 0.2));
    disc(p, badge, d / 2, Qt::white);
    // The smaller disc leaves a white ring 2.5 px wide around the badge.
    disc(p, badge, d / 2 - 2.5, dark);
    const int num_px = int(std::floor(d * (n >= 10 ? 0.5 : 0.6)));
    OutlinedText::draw(p, badge, serif(num_px), QString::number(n), Qt::white);

    const QString name = PingPongAnimals::display_name(PingPongAnimals::id_of(n)).toUpper();
    // The name is the last thing painted here; a step added after this return would be missed for
    // a box without a name.
    if (name.isEmpty()) return;
    int name_px = int(std::floor(std::clamp(0.1 * h, 8.0, 14.0)));
    const double room = w - 1.4 * d - 8;
    QFont font = UiKit::sized(UiKit::bold_font(), name_px);
    // Shrinks the name a pixel at a time until it fits beside the badge. It stops at 7 px, where a
    // name that is still too long is drawn anyway.
    while (name_px > 7 && QFontMetricsF(font).horizontalAdvance(name) > room) {
        --name_px;
        font = UiKit::sized(UiKit::bold_font(), name_px);
    }
    const double tw = QFontMetricsF(font).horizontalAdvance(name);
    QPainterPath path;
    path.addText(QPointF(b.right() - 6 - tw, badge.y() + OutlinedText::BASELINE * name_px), font, name);
    // The outline goes first and the fill covers its inner half, so the letters keep their full
    // shape.
    p.strokePath(path, QPen(UiKit::darkened(dark, 0.45), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(path, Qt::white);
}

// ---------------------------------------------------------------------------
// Live drawing

void SpinWheelBoard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    if (width() >= MIN_BAKE_PX && height() >= MIN_BAKE_PX)
        _static.draw(p, rect(), QString::number(_static_generation), [this](QPainter& q) {
            // The layer hands over a painter of its own, so the hints set on p cannot be relied on
            // and are set again.
            q.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
            _paint_static(q);
        });
    // The key must name what _paint_live() depends on; a value left out could change without the
    // layer being repainted. The pulse enters only with a winner, so an idle board keeps a steady
    // key.
    QString key = QStringLiteral("%1|%2|%3|%4|%5|%6").arg(_style).arg(width()).arg(height()).arg(winning)
                      .arg(int(locked) + 2 * int(simple_shading()))
                      .arg(winning > 0 ? _pulse() : 0.0, 0, 'g', 17);
    const auto add = [&key](QChar tag, const auto& map) {
        // The letter keeps the maps apart, so equal entries in two maps give different keys. One
        // staged bet of 500 on 3 and nothing else adds s3:500,ptf.
        key += tag;
        for (auto it = map.begin(); it != map.end(); ++it)
            key += QString::number(it.key()) + QLatin1Char(':') + QString::number(it.value(), 'g', 17) + QLatin1Char(',');
    };
    add(QLatin1Char('s'), staged);
    add(QLatin1Char('p'), placed);
    add(QLatin1Char('t'), settling);
    add(QLatin1Char('f'), _flashes);
    _live.draw(p, rect(), key, [this](QPainter& q) {
        q.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        _paint_live(q);
    });
}

// Boxes are finished one after another, so a winner's glow covers the chips of lower-numbered
// neighbours it reaches, while higher numbers paint over the glow.
void SpinWheelBoard::_paint_live(QPainter& p) {
    const bool simple = simple_shading();
    const double pulse = _pulse();
    for (int n = 1; n <= SpinWheelRules::SEGMENTS; ++n) {
        const QRectF b = box_rect(n);
        const double w = b.width(), h = b.height();
        const double r12 = std::floor(0.12 * h);

        if (n == winning) {
            if (_style == ANIMAL) {
                if (!simple) {
                    // The glow is two bands along the top and bottom edges, each reaching 0.4 g
                    // into the box, so the thumbnail's middle stays clear of it.
                    const double g = 0.18 * h;
                    const QColor band = rgbf(1, 0.75, 0.1, 0.55 + 0.25 * pulse);
                    TintPaint::glow(p, QRectF(b.x() - g, b.top() - g, w + 2 * g, 1.4 * g), band);
                    TintPaint::glow(p, QRectF(b.x() - g, b.bottom() - 0.4 * g, w + 2 * g, 1.4 * g), band);
                }
                const double br = std::floor(0.16 * h);
                const double grow = 4 + 2 * pulse;
                stroke_round(p, b.adjusted(-grow, -grow, grow, grow), br + 4, WIN_RING, 5);
                stroke_round(p, b, br, rgbf(1, 1, 1, 0.9), 2);
                if (animal_art.draw_thumb) {
                    const QRectF nr = number_rect(n);
                    const double k = 1 + 0.04 * pulse;
                    // The thumbnail grows from its bottom centre, so the animal's feet stay put.
                    // It is painted over the baked one, which it covers by being at least as
                    // large.
                    const QRectF big(nr.center().x() - nr.width() * k / 2, nr.bottom() - nr.height() * k,
                                     nr.width() * k, nr.height() * k);
                    animal_art.draw_thumb(p, n, big, Qt::white);
                }
            } else {
                if (!simple) {
                    const double grow = 0.35 * w;
                    TintPaint::glow(p, b.adjusted(-grow, -grow, grow, grow), rgbf(1, 0.85, 0.45, 0.35 + 0.2 * pulse));
                }
                fill_round(p, b, r12, rgbf(1, 0.95, 0.75, 0.12 + 0.08 * pulse));
                stroke_round(p, b, r12, TAG_TEXT, 3);
            }
        }

        const double flash = _flashes.value(n, 0.0);
        if (flash > 0) fill_round(p, b, r12, rgbf(1, 1, 1, 0.18 * flash));
        // The shade goes on before the chips, so stakes on a locked board keep their full
        // brightness.
        if (locked) fill_round(p, b, r12, rgbf(0, 0, 0, 0.2));

        const double cw = chip_width(n);
        const QPointF a = chip_anchor(n);
        const qint64 settle = settling.value(n, 0);
        const qint64 on = placed.value(n, 0);
        const qint64 pending = staged.value(n, 0);
        if (settle > 0)
            ChipArt::draw_casino_stack(p, a - QPointF(0.55 * cw, 0), 0.9 * cw, settle, 1.0, SETTLING_CAP, 7 * n + 3);
        if (on > 0) ChipArt::draw_casino_stack(p, a, cw, on, 1.0, CHIP_CAP, 7 * n);
        if (pending > 0) {
            // Staged chips move up and left by a quarter of a chip when the box has a placed
            // stack, so both can be seen; with a 24 px chip that is 6 px.
            const QPointF at = placed.contains(n) ? a - QPointF(0.25 * cw, 0.25 * cw) : a;
            ChipArt::draw_casino_stack(p, at, cw, pending, 0.72, CHIP_CAP, 7 * n + 1);
        }
        // The tag adds placed and staged but leaves out settling: 500 placed and 200 staged show
        // as 700 cents.
        if (on + pending > 0) _paint_tag(p, b, on + pending);
    }
}

void SpinWheelBoard::_paint_tag(QPainter& p, const QRectF& box, qint64 cents) {
    const int size = int(std::floor(std::clamp(0.13 * box.height(), 10.0, 16.0)));
    const QFont font = UiKit::sized(UiKit::black_font(), size);
    const QString text = Points::format(cents);
    const double tw = QFontMetricsF(font).horizontalAdvance(text);
    // The pill grows with its text, 6 px of padding on each side. In a box 80 high the font is 10
    // px, the pill 16 high, and its bottom sits 5 px above the box's edge.
    const QRectF pill(box.x() + 0.06 * box.width(), box.bottom() - (1.7 * size + 0.05 * box.height()), tw + 12,
                      1.6 * size);
    p.setPen(QPen(rgbf(1, 0.85, 0.45, 0.6), 1));
    p.setBrush(rgbf(0, 0, 0, 0.55));
    p.drawRoundedRect(pill.adjusted(0.5, 0.5, -0.5, -0.5), pill.height() / 2, pill.height() / 2);
    p.setFont(font);
    p.setPen(TAG_TEXT);
    p.drawText(QPointF(pill.x() + 6, pill.center().y() + OutlinedText::BASELINE * size), text);
}
