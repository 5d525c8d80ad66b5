/*
 * Shows the 3D stage's picture of the table with a 2D overlay above it, and converts between felt
 * design points and widget pixels. The fitted camera is the shared state: _ensure_cam() refits it
 * when the size changes and drops what was projected through the old one. rebake() gives the stage
 * its felt and logo, refresh() repaints the overlay and brings the result board up to date, and
 * _step() fades flashes on clock ticks. Mouse events become hover marks, roll skips or
 * spot_pressed. The stake maps are public and written from outside without notice, so a refresh()
 * has to follow.
 */
#include "games/lucky_dice/lucky_dice_table.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/lucky_dice_rules.h"
#include "core/points.h"
#include "engine/clock.h"
#include "engine/gl/offscreen_renderer.h"
#include "engine/gl/texture.h"
#include "engine/stage.h"
#include "engine/text_hash.h"
#include "games/dice/stage/bake_shelf.h"
#include "games/dice/stage/table_layer.h"
#include "games/kit/pieces/chip_art.h"
#include "games/lucky_dice/lucky_stage_3d.h"
#include "games/lucky_dice/lucky_table_cells.h"
#include "services/fx.h"
#include "ui/components/tint_paint.h"
#include "ui/kit_paint.h"
#include "ui/ui_kit.h"

namespace {

using R = LuckyDiceRules;
constexpr double TAU = 2 * std::numbers::pi;

QColor rgba(double r, double g, double b, double a) { return QColor::fromRgbF(float(r), float(g), float(b), float(a)); }

// The centre's own height is ignored and y is taken as it stands, so one centre serves rings at
// the felt, the dome and the lid.
Vec3 around(const Vec3& c, double angle, double r, double y) {
    return {c.x + std::cos(angle) * r, y, c.z + std::sin(angle) * r};
}

// Used for the result board, whose image is replaced in place later; a texture shared through a
// shelf could not be changed like that.
std::shared_ptr<Texture> texture_of(const QImage& img) {
    auto t = std::make_shared<Texture>(img, true);
    t->set_anisotropic(true);
    return t;
}

// The felt with no pays yet and the one with the server's pays, each held
// only by the device once uploaded.
constexpr int KEPT_FELTS = 2;

// One shelf for all tables of the process, made on first use, so a table opened later can find an
// earlier table's print.
BakeShelf& felt_shelf() {
    static BakeShelf shelf(KEPT_FELTS);
    return shelf;
}

// One place is enough, because the logo board depends on neither the quality nor the pays.
BakeShelf& logo_shelf() {
    static BakeShelf shelf(1);
    return shelf;
}

}  // namespace

LuckyDiceTable::LuckyDiceTable(std::unique_ptr<LuckyStage> stage, QWidget* parent)
    : QWidget(parent), _stage(std::move(stage)) {
    // Without tracking, Qt sends move events only while a button is held, and the hover mark would
    // not follow the mouse.
    setMouseTracking(true);
    Fx* fx = Fx::instance();
    // The tier is set before the stage builds anything that depends on it.
    if (fx) _stage->apply_quality(fx->quality);
    _roll = new LuckyDiceRoll(_stage.get(), this);
    connect(_roll, &LuckyDiceRoll::changed, this, &LuckyDiceTable::refresh);
    connect(_roll, &LuckyDiceRoll::landed, this, &LuckyDiceTable::landed);

    _picture = TableLayer::picture([this] { return _stage->image(); }, this);
    // Each new frame of the 3D stage is shown whole; nothing else repaints the layer under it.
    if (auto* drawn = dynamic_cast<LuckyStage3D*>(_stage.get()))
        connect(&drawn->renderer(), &OffscreenRenderer::rendered, _picture, qOverload<>(&QWidget::update));
    // Made after the picture layer, so as a later sibling it is stacked above it.
    _overlay = new TableLayer([this](QPainter& p, const QRect&) { _paint_overlay(p); }, this);

    if (fx) {
        connect(fx, &Fx::render_scale_changed, this, &LuckyDiceTable::_layout);
        connect(fx, &Fx::quality_changed, this, &LuckyDiceTable::_on_quality);
    }
    // Only _step() advances _t and fades flashes, so with no clock both stand still.
    if (Clock* c = Clock::instance()) connect(c, &Clock::frame, this, &LuckyDiceTable::_step);

    // rebake() returns at once until this is set.
    _built = true;
    refresh();
    // The felt is printed once the constructor's caller has set the table up;
    // pays set before then print it themselves.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Setting an empty pays map changes nothing and prints nothing, so the generation is
            // still 0 here and the plain felt gets printed.
            if (_bake_generation == 0) rebake();
            _layout();
        },
        Qt::QueuedConnection);
}

LuckyDiceTable::~LuckyDiceTable() = default;

void LuckyDiceTable::cover_and_shake() {
    // A repeated call while covered or rolling leaves both the motion and the lit spots alone.
    if (state() == State::COVERED || state() == State::ROLLING) return;
    winning.clear();
    _roll->cover_and_shake();
}

QCoro::Task<RollOutcome> LuckyDiceTable::roll(QList<int> dice, double seconds) {
    // Refused faces leave the lit spots as they are.
    if (LuckyDiceRoll::valid_faces(dice)) winning.clear();
    // This method is no coroutine, so the lit spots go out at the call itself, before the task is
    // awaited. The faces have to be checked before the move hands the list over.
    return _roll->roll(std::move(dice), seconds);
}

// ---- fields ----

void LuckyDiceTable::set_locked(bool on) {
    // The flag feeds the overlay's shading and the board's open state, but only a hover mark going
    // out repaints anything here; otherwise the change shows at the next refresh().
    _locked = on;
    if (on) _set_hover(QString());
}

void LuckyDiceTable::set_pending_text(const QString& text) {
    _pending_text = text;
    refresh();
}

void LuckyDiceTable::set_multipliers(const QMap<QString, QString>& m) {
    // Printing the felt is the costly step, so setting the same pays again stops here.
    if (m == _multipliers) return;
    _multipliers = m;
    rebake();
}

LuckyTablePrint::Board LuckyDiceTable::board() const {
    return {_pending_text, state(), faces(), winning, !_locked};
}

int LuckyDiceTable::overlay_paints() const { return _overlay->passes(); }

// The seed depends on the spot id alone, so a spot's chips keep their seed from one repaint to the
// next.
int LuckyDiceTable::chip_seed(const QString& spot) const { return int(TextHash::of(spot) % CHIP_SEED_MOD); }

// ---- bakes ----

int LuckyDiceTable::felt_prints() { return felt_shelf().paints(); }

int LuckyDiceTable::kept_felts() { return felt_shelf().kept(); }

void LuckyDiceTable::rebake() {
    if (!_built) return;
    Fx* fx = Fx::instance();
    const int quality = fx ? fx->quality : int(Fx::HIGH);
    const QImage ink = fx ? fx->tex(QStringLiteral("felt_ink")) : QImage();
    const bool simple = fx && fx->simple_shading();
    QStringList pays;
    // QMap iterates in key order, so equal pays give equal text however they were inserted: b=2
    // added before a=1 still yields "a=1;b=2".
    for (auto it = _multipliers.cbegin(); it != _multipliers.cend(); ++it) pays << it.key() + '=' + it.value();
    const QString key =
        QStringLiteral("%1|%2|%3|").arg(quality).arg(simple).arg(ink.cacheKey()) + pays.join(QLatin1Char(';'));
    // The texture is the only copy of the print, never repainted in place:
    // another print is another texture, and one an earlier table printed
    // the same is shown as it is. Once uploaded only the device holds it:
    // it is painted again only for another upload (a new GL context).
    const auto paint = [quality, simple, pays = _multipliers, ink] {
        return LuckyTablePrint::paint_felt(quality, simple, pays, ink);
    };
    // The painter holds copies and not the table, since the shelf outlives a table and may call it
    // again for another upload.
    auto felt = felt_shelf().texture(key, paint, paint);
    felt->set_anisotropic(true);
    // The same pointer means the stage already shows this print.
    if (felt != _felt) {
        _felt = std::move(felt);
        _stage->set_felt_texture(_felt);
    }
    // Board 0 carries the logo and is set once per table; board 1 is the result board, kept by
    // refresh().
    if (!_boards[0]) {
        _boards[0] = logo_shelf().texture(QStringLiteral("logo"), &LuckyTablePrint::paint_logo_board,
                                          &LuckyTablePrint::paint_logo_board);
        _boards[0]->set_anisotropic(true);
        _stage->set_board_texture(0, _boards[0]);
    }
    // Counts a pass even when the shelf returned an existing print; the constructor's queued call
    // reads 0 as "no felt yet".
    ++_bake_generation;
    _stage->request_render();
    refresh();
}

void LuckyDiceTable::refresh() {
    // Outside the signature check, because stakes and marks can change while the board's content
    // stays the same.
    _overlay->update();
    const LuckyTablePrint::Board b = board();
    const QString sig = LuckyTablePrint::signature(b);
    // The texture test makes the first call paint whatever the signature is.
    if (sig == _board_signature && _boards[1]) return;
    _board_signature = sig;
    const QImage img = LuckyTablePrint::paint_result_board(b);
    if (!_boards[1]) {
        _boards[1] = texture_of(img);
        _stage->set_board_texture(1, _boards[1]);
    } else {
        // The stage keeps the same texture object and only its pixels change, so it need not be
        // set again.
        _boards[1]->set_image(img);
    }
    ++_board_renders;
    _stage->request_render();
}

// ---- layout and camera ----

QList<Vec3> LuckyDiceTable::table_points() { return LuckyStage::rail_points(); }

// Built once from constants: 16 directions with three rings each, plus four corners of two boards,
// make 56 points.
const QList<Vec3>& LuckyDiceTable::envelope_points() {
    static const QList<Vec3> points = [] {
        QList<Vec3> out;
        const double lid_top = DOME_H + LID_H + 0.55;
        for (int k = 0; k < ENVELOPE_DIRECTIONS; ++k) {
            const double a = TAU * k / ENVELOPE_DIRECTIONS;
            out.append(around(DOME_C, a, BASE_R * 1.06, FELT_Y));
            out.append(around(DOME_C, a, DOME_R + 0.2, DOME_H + 0.1));
            out.append(around(DOME_C, a, 0.45, lid_top));
        }
        const double w = LuckyStage::BOARD_SIZE.width() / 2, h = LuckyStage::BOARD_SIZE.height() / 2;
        for (int i = 0; i < 2; ++i) {
            const Xform b = board_transform(i);
            for (const Vec3& c : {Vec3{-w, -h, 0}, Vec3{w, -h, 0}, Vec3{w, h, 0}, Vec3{-w, h, 0}}) out.append(b.apply(c));
        }
        return out;
    }();
    return points;
}

void LuckyDiceTable::_ensure_cam() const {
    const QSize s = size();
    // _fitted starts as an invalid size, so the first usable size is fitted. A size with a side
    // under 8 px keeps the last camera.
    if (s == _fitted || s.width() < MIN_SIDE || s.height() < MIN_SIDE) return;
    _fitted = s;
    _cam = LuckyCameraFit::fit(double(s.width()) / s.height(), table_points(), envelope_points());
    // Shapes and occluders are stored in widget pixels, so they hold for one fit only.
    _shape_cache.clear();
    _occluders_made = false;
}

const LuckyCameraFit::Camera& LuckyDiceTable::camera() const {
    _ensure_cam();
    return _cam;
}

QPointF LuckyDiceTable::world_to_local(const Vec3& p) const {
    _ensure_cam();
    return LuckyCameraFit::project(_cam, QSizeF(size()), p);
}

QPointF LuckyDiceTable::to_screen(const QPointF& d) const { return world_to_local(d2w(d)); }

void LuckyDiceTable::_layout() {
    if (width() < MIN_SIDE || height() < MIN_SIDE) return;
    _picture->setGeometry(rect());
    _overlay->setGeometry(rect());
    double px = 1;
    if (isVisible()) {
        const Stage* view = Stage::instance();
        // The picture gets between one and two pixels per widget pixel. A view scale of 1.5 on a
        // display ratio of 2 gives 3, held to 2, so a table 800 wide renders 1600 wide; at LOW the
        // ratio is cut to 1.25, which gives 1000.
        px = std::clamp((view ? view->scale() : 1.0) * devicePixelRatioF(), 1.0, MAX_PX);
    }
    Fx* fx = Fx::instance();
    if (fx && fx->quality == Fx::LOW) px = std::min(px, LOW_MAX_PX);
    _px = px;
    _stage->set_size(QSize(std::max(MIN_SIDE, int(std::floor(width() * px))),
                           std::max(MIN_SIDE, int(std::floor(height() * px)))));
    // The camera must be fitted to the new size before the stage is told where it stands.
    _ensure_cam();
    _stage->place_camera(_cam.to_world, _cam.fov_degrees());
    refresh();
}

void LuckyDiceTable::_on_quality() {
    // The stage changes level first, then the felt is printed under a key that holds the new
    // level, and the layout follows because LOW caps the pixel ratio.
    if (Fx* fx = Fx::instance()) _stage->apply_quality(fx->quality);
    rebake();
    _layout();
}

void LuckyDiceTable::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _layout();
}

// ---- spots ----

QRectF LuckyDiceTable::spot_design_rect(const QString& spot) { return LuckyTableCells::spot_design_rect(spot); }

// Projects a cell once per camera fit. The reference points into the cache, which a refit clears,
// so callers copy it or use it at once.
const LuckyDiceTable::Shapes& LuckyDiceTable::_shapes(const QString& spot) const {
    _ensure_cam();
    const auto it = _shape_cache.constFind(spot);
    if (it != _shape_cache.constEnd()) return it.value();
    Shapes s;
    const QRectF cell = spot_design_rect(spot);
    if (!cell.isEmpty()) {
        for (const QPointF& d : {cell.topLeft(), cell.topRight(), cell.bottomRight(), cell.bottomLeft()})
            s.quad.append(to_screen(d));
        for (const QPointF& d : LuckyTableCells::outline(spot)) s.outline.append(to_screen(d));
    }
    s.rect = LuckyTableCells::inscribed(s.quad);
    // Only the 20 spots are kept, so stray ids cannot grow the cache.
    if (cell.isEmpty()) {
        // Gives an unknown id a lasting empty result to refer to.
        static const Shapes none;
        return none;
    }
    return _shape_cache.insert(spot, s).value();
}

QPolygonF LuckyDiceTable::spot_quad(const QString& spot) const { return _shapes(spot).quad; }
QPolygonF LuckyDiceTable::spot_outline(const QString& spot) const { return _shapes(spot).outline; }
QRectF LuckyDiceTable::spot_rect(const QString& spot) const { return _shapes(spot).rect; }

QString LuckyDiceTable::spot_at(const QPointF& p) const {
    for (const QString& spot : R::all_spots()) {
        // The test uses the full quad, so a tap in a corner cut off by the rounded outline still
        // counts. An empty id means no spot.
        const QPolygonF& q = _shapes(spot).quad;
        if (!q.isEmpty() && q.containsPoint(p, Qt::OddEvenFill)) return spot;
    }
    return QString();
}

QRectF LuckyDiceTable::arena_rect() const {
    QPolygonF pts;
    // Twelve directions at the platform's foot and at lid height give 24 points; their bounding
    // box also takes in corners beside the jar.
    for (int k = 0; k < ARENA_DIRECTIONS; ++k) {
        const double a = TAU * k / ARENA_DIRECTIONS;
        pts.append(world_to_local(around(DOME_C, a, BASE_R, FELT_Y)));
        pts.append(world_to_local(around(DOME_C, a, DOME_R, DOME_H + LID_H)));
    }
    return pts.boundingRect();
}

QPointF LuckyDiceTable::chip_anchor(const QString& spot) const {
    const QRectF r = spot_rect(spot);
    // Totals carry their chips in the middle near the bottom edge, other spots at the right, which
    // leaves the left for the stake tag. A 100 by 50 rect at the origin gives (50, 42) for a total
    // and (90, 40) otherwise.
    if (R::parse_spot(spot).type == R::TOTAL_TYPE) return {r.center().x(), r.bottom() - 0.16 * r.height()};
    return {r.right() - 0.1 * r.width(), r.bottom() - 0.2 * r.height()};
}

double LuckyDiceTable::chip_width(const QString& spot) const {
    const QRectF r = spot_rect(spot);
    const double share = R::parse_spot(spot).type == R::TOTAL_TYPE ? 0.5 : 0.14;
    // The tighter of width and height decides. A total of 60 by 100 gives min(30, 32) = 30; one of
    // 60 by 40 gives 12.8, raised to 16.
    return std::clamp(std::min(share * r.width(), 0.32 * r.height()), 16.0, 44.0);
}

QPointF LuckyDiceTable::spot_global_center(const QString& spot) const {
    const QPointF local = spot_rect(spot).center();
    // "Global" here means the window's pixels. When the table is itself the window, the local
    // point is already that.
    const QWidget* w = window();
    return w && w != this ? mapTo(w, local) : local;
}

QPointF LuckyDiceTable::dice_global_center() const {
    Vec3 mean;
    // Averages the fixed resting places and not the dice as they move, so the point stays put
    // during a roll.
    for (const Vec3& r : REST) mean = mean + r * (1.0 / REST.size());
    const QPointF local = world_to_local(mean);
    const QWidget* w = window();
    return w && w != this ? mapTo(w, local) : local;
}

// ---- occluders and glows ----

const QList<QPolygonF>& LuckyDiceTable::occluders() const {
    // Has to come before the flag is read, since a refit is what resets it; otherwise a resize
    // would return the old polygons.
    _ensure_cam();
    if (_occluders_made) return _occluders;
    _occluders.clear();
    QPolygonF platform;
    for (int k = 0; k < PLATFORM_POINTS; ++k)
        platform.append(world_to_local(around(DOME_C, TAU * k / PLATFORM_POINTS, PLATFORM_OCCLUDER_R * BASE_R, FELT_Y)));
    _occluders.append(platform);
    const double w = LuckyStage::BOARD_SIZE.width() / 2, h = LuckyStage::BOARD_SIZE.height() / 2;
    for (int i = 0; i < 2; ++i) {
        const Xform b = board_transform(i);
        QPolygonF pts;
        for (const Vec3& c : {Vec3{-w, -h, 0}, Vec3{w, -h, 0}, Vec3{w, h, 0}, Vec3{-w, h, 0}})
            pts.append(world_to_local(b.apply(c)));
        // Where the board's foot meets the felt, a little nearer the player.
        for (const Vec3& c : {Vec3{-w, -h, 0}, Vec3{w, -h, 0}}) {
            const Vec3 corner = b.apply(c);
            pts.append(world_to_local({corner.x, FELT_Y, corner.z + BOARD_FOOT_NEAR}));
        }
        // Four board corners and two foot points become one outline, whatever their order on
        // screen.
        _occluders.append(KitPaint::convex_hull(pts));
    }
    _occluders_made = true;
    return _occluders;
}

double LuckyDiceTable::_ceiling(const QRectF& span) const {
    // Stays at minus infinity when no edge falls within the span, which glow_rect() takes as no
    // limit.
    double ceiling = -std::numeric_limits<double>::infinity();
    for (const QPolygonF& poly : occluders()) {
        for (int e = 0; e < poly.size(); ++e) {
            const QPointF a = poly[e], b = poly[(e + 1) % poly.size()];
            for (int s = 0; s < EDGE_SAMPLES; ++s) {
                // Nine samples run from s/8 = 0 to 1, so both ends of the edge are tested. Screen
                // y grows downwards, so the largest y is the occluder's nearest edge.
                const QPointF q = a + (b - a) * (double(s) / (EDGE_SAMPLES - 1));
                if (q.x() >= span.left() && q.x() <= span.right()) ceiling = std::max(ceiling, q.y());
            }
        }
    }
    return ceiling;
}

QRectF LuckyDiceTable::glow_rect(const QString& spot) const {
    const QRectF r = spot_rect(spot);
    // A spot of 100 by 40 grows by 0.35 * 40 = 14 px on each side.
    const double g = GLOW_GROW * std::min(r.width(), r.height());
    QRectF glow = r.adjusted(-g, -g, g, g);
    const double ceiling = _ceiling(glow);
    // Keeps the glow off the jar and boards without cutting into the spot. With the spot's top at
    // 200 and the glow's at 186, a ceiling of 190 moves the glow to 193, while one of 205 stops it
    // at 200.
    if (std::isfinite(ceiling) && glow.top() < ceiling + CEILING_GAP)
        glow.setTop(std::min(ceiling + CEILING_GAP, r.top()));
    return glow;
}

// ---- frames and input ----

void LuckyDiceTable::flash(const QString& spot) {
    // A spot that is still fading starts again at full level.
    _flash[spot] = 1.0;
    _overlay->update();
}

void LuckyDiceTable::_step(double d) {
    _t += d;
    // Read before the loop, so the frame that removes the last flash still counts as flashing.
    const bool flashing = !_flash.isEmpty();
    for (auto it = _flash.begin(); it != _flash.end();) {
        // At 2.5 levels a second a flash lasts 0.4 s. erase() returns the next entry, so the loop
        // header must not advance as well.
        it.value() -= FLASH_FADE * d;
        it = it.value() <= 0 ? _flash.erase(it) : std::next(it);
    }
    // One more paint on the frame after the last flash ends, so it leaves no film.
    if (flashing || _repaint_after_flash || !winning.isEmpty()) _overlay->update();
    _repaint_after_flash = flashing && _flash.isEmpty();
}

void LuckyDiceTable::_set_hover(const QString& spot) {
    // Moves within one spot end here and cost no repaint.
    if (spot == _hover) return;
    _hover = spot;
    _overlay->update();
}

void LuckyDiceTable::mouseMoveEvent(QMouseEvent* event) {
    _set_hover(_locked ? QString() : spot_at(event->position()));
    event->accept();
}

void LuckyDiceTable::mousePressEvent(QMouseEvent* event) {
    // An ignored press goes on to the parent widget.
    if (!UiKit::is_tap(event)) {
        event->ignore();
        return;
    }
    event->accept();
    const QPointF pos = event->position();
    // While the dice roll, a tap in the jar's box skips the roll and is never taken as a bet, even
    // where the box overlaps a cell.
    if (state() == State::ROLLING && arena_rect().contains(pos)) {
        _roll->skip();
        return;
    }
    // Also while locked: the screen decides what a tap means then.
    const QString spot = spot_at(pos);
    if (!spot.isEmpty()) emit spot_pressed(spot);
}

// ---- the overlay ----

void LuckyDiceTable::_paint_overlay(QPainter& p) const {
    if (width() < MIN_SIDE || height() < MIN_SIDE) return;
    const Fx* fx = Fx::instance();
    const bool simple = fx && fx->simple_shading();
    // Swings between 0 and 1 about every 1.26 s, or rests at 0.7 without ambient motion, so
    // winning spots stay lit.
    const double pulse = fx && fx->ambient_motion() ? 0.5 + 0.5 * std::sin(5 * _t) : 0.7;
    p.setRenderHint(QPainter::Antialiasing);
    const QStringList spots = R::all_spots();
    // Marks for all spots are painted before any chips, so one spot's glow or shading cannot cover
    // a neighbour's stack.
    for (const QString& spot : spots) {
        const QPolygonF& outline = _shapes(spot).outline;
        if (outline.size() < 3) continue;
        QPainterPath path;
        path.addPolygon(outline);
        path.closeSubpath();
        if (winning.contains(spot)) {
            if (!simple) TintPaint::glow(p, glow_rect(spot), rgba(1, 0.86, 0.45, 0.28 + 0.2 * pulse));
            p.fillPath(path, rgba(1, 0.95, 0.75, 0.12 + 0.1 * pulse));
            p.strokePath(path, QPen(LuckyTablePrint::GOLD_LIGHT, 3));
        }
        const double f = _flash.value(spot, 0.0);
        if (f > 0) p.fillPath(path, rgba(1, 1, 1, 0.18 * f));
        if (_locked)
            p.fillPath(path, rgba(0, 0, 0, 0.24));
        else if (spot == _hover)
            p.strokePath(path, QPen(rgba(1, 0.95, 0.7, 0.7), 2));
    }
    for (const QString& spot : spots) {
        if (_shapes(spot).quad.isEmpty()) continue;
        const double w = chip_width(spot);
        const QPointF b = chip_anchor(spot);
        const int seed = chip_seed(spot);
        // value() gives 0 for a spot without an entry, so the maps need no entry per spot.
        const qint64 settle = settling.value(spot), place = placed.value(spot), stage = staged.value(spot);
        // Painted first and half a chip to the left, so placed and staged stacks lie over it where
        // they meet.
        if (settle > 0) ChipArt::draw_casino_stack(p, b - QPointF(0.5 * w, 0), 0.9 * w, settle, 1.0, 4, seed + 3);
        if (place > 0) ChipArt::draw_casino_stack(p, b, w, place, 1.0, 5, seed);
        if (stage > 0) {
            // Staged chips sit up and to the left of accepted ones, translucent.
            const QPointF at = placed.contains(spot) ? b - QPointF(0.22 * w, 0.22 * w) : b;
            ChipArt::draw_casino_stack(p, at, w, stage, 0.72, 5, seed + 1);
        }
        // Totals get no tag, and settling chips alone do not bring one up; the figure is placed
        // plus staged.
        if (R::parse_spot(spot).type == R::TOTAL_TYPE || place + stage <= 0) continue;
        const QRectF r = spot_rect(spot);
        const int tp = int(std::clamp(0.15 * r.height(), 11.0, 18.0));
        const QFont font = UiKit::sized(UiKit::black_font(), tp);
        const QString text = Points::format(place + stage);
        const QRectF tag(r.left() + 0.04 * r.width(), r.bottom() - 1.8 * tp - 0.06 * r.height(),
                         QFontMetricsF(font).horizontalAdvance(text) + 14, 1.6 * tp);
        p.setBrush(rgba(0, 0, 0, 0.62));
        p.setPen(QPen(KitPaint::with_alpha(LuckyTablePrint::GOLD, 0.7), 1));
        p.drawRoundedRect(tag, tag.height() / 2, tag.height() / 2);
        p.setFont(font);
        p.setPen(LuckyTablePrint::GOLD_LIGHT);
        // drawText() takes the baseline, so the text starts 7 px in, half of the 14 added to the
        // width, and a little below the centre.
        p.drawText(QPointF(tag.left() + 7, tag.center().y() + 0.36 * tp), text);
    }
}
