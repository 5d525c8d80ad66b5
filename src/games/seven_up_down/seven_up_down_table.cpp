/*
 * Paints the felt and the result plaque as flat pictures for the 3D stage, hands the stage the
 * poses of the cup, dice and chips, and turns presses back into zones. Overlays and hit tests
 * share one cached camera, while _paint_flat switches to_screen to a plain scale for as long as a
 * picture is painted. Changes of state mark layers for repainting, and the layers' paint events
 * then bring the stage and the plaque up to date. A resize, new pays or a change of quality or
 * render scale goes through rebake, which renews the felt only when its key differs and then lays
 * out the stage.
 */
#include "games/seven_up_down/seven_up_down_table.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <qcoro/qcorotask.h>

#include "core/seven_up_down_rules.h"
#include "engine/clock.h"
#include "engine/gl/offscreen_renderer.h"
#include "engine/gl/texture.h"
#include "engine/stage.h"
#include "games/dice/meshes/leather_cup.h"
#include "games/dice/motion/quat.h"
#include "games/dice/stage/bake_shelf.h"
#include "games/dice/stage/table_layer.h"
#include "games/kit/pieces/motion_curves.h"
#include "games/seven_up_down/sud_null_stage.h"
#include "games/seven_up_down/sud_stage_3d.h"
#include "games/seven_up_down/sud_table_art.h"
#include "services/fx.h"
#include "ui/components/die_3d.h"
#include "ui/ui_kit.h"

namespace {

constexpr double PI = std::numbers::pi;
// The dice's hops reach DROP_H above the felt; the corners sit this much higher.
constexpr double HOP_MARGIN = 0.9;
// Pour-curve timing, as shares of the roll.
constexpr double RISE_END = 0.12;
constexpr double TIP_FROM = 0.05, TIP_END = 0.17;
// The wobble is in radians and runs on roll progress: at a rate of 40 one swing takes 2 * PI / 40,
// about 0.157 of the roll. WOBBLE_END equals HOME_FROM, so the rocking is timed to finish as the
// way home starts.
constexpr double WOBBLE = 0.06, WOBBLE_RATE = 40, WOBBLE_END = 0.4;
constexpr double HOME_FROM = 0.4, HOME_END = 0.62;
// scale_factor measures this design span across the table's centre.
constexpr double SCALE_SPAN = 100;
// The chip anchor's inset from a zone's bottom-right corner.
constexpr double ANCHOR_DX = 0.09, ANCHOR_DY = 0.15;

QSize picture_size(const QRectF& design, double k) {
    return {int(design.width() * k), int(design.height() * k)};
}

// The felt with no pays yet and the one with the server's pays, each held
// only by the device once uploaded.
constexpr int KEPT_FELTS = 2;

BakeShelf& felt_shelf() {
    // Built on first use and shared by every table in the process, so a later table with the same
    // felt key can reuse a bake.
    static BakeShelf shelf(KEPT_FELTS);
    return shelf;
}

}  // namespace

// The order matters: painting the plaque reads state() and faces() through _roll, and writes to
// _plaque_texture, so both must exist before _repaint_plaque runs.
SevenUpDownTable::SevenUpDownTable(std::unique_ptr<SudStage> stage, QWidget* parent)
    : QWidget(parent), _stage(std::move(stage)) {
    // The roll moves the cup by the same two static functions that motion_envelope samples, so a
    // change to either curve also reaches the camera fit. Qt deletes the roll with this table, its
    // parent.
    _roll = new SudCupRoll(SudCupRoll::Paths{&SevenUpDownTable::gather_pose, &SevenUpDownTable::cup_motion}, this);

    // Black until the first print: one pixel of it shows the same as a whole
    // felt of black, and is not a second felt held while the first is painted.
    QImage black(1, 1, QImage::Format_ARGB32_Premultiplied);
    black.fill(Qt::black);
    _plaque_image = QImage(picture_size(PLAQUE, SudStage::PLAQUE_K), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before the texture is made from it.
    _plaque_image.fill(Qt::transparent);
    _felt_texture = std::make_shared<Texture>(black, true);
    _felt_texture->set_anisotropic(true);
    _plaque_texture = std::make_shared<Texture>(_plaque_image, true);
    _repaint_plaque();
    _stage->set_textures(_felt_texture, _plaque_texture);
    if (Fx* fx = Fx::instance()) _stage->apply_quality(fx->quality);

    // Siblings made later lie on top, so the order in which the layers are created here is their
    // stacking order, with the rendered picture at the bottom.
    _picture = TableLayer::picture([this] { return _stage->image(); }, this);
    // Each new frame of the 3D stage is shown whole; nothing else repaints the layer under it.
    if (auto* drawn = dynamic_cast<SudStage3D*>(_stage.get()))
        connect(&drawn->renderer(), &OffscreenRenderer::rendered, _picture, qOverload<>(&QWidget::update));
    _highlights = new TableLayer([this](QPainter& p, const QRect&) { SudTableArt::paint_highlights(p, *this); }, this);
    _chips = new TableLayer(
        [this](QPainter& p, const QRect&) {
            _place_chips();
            SudTableArt::paint_stake_tags(p, *this);
        },
        this);
    // This layer draws nothing; its paint event is used to hand the poses to the stage. Qt merges
    // repeated update() calls, so several moves before one paint cost a single sync. The plaque
    // layer below works the same way.
    _arena = new TableLayer([this](QPainter&, const QRect&) { _sync_3d(); }, this);
    _plaque = new TableLayer([this](QPainter&, const QRect&) { _check_plaque(); }, this);
    // The layers cover the whole table, so without this they would take the presses meant for
    // mousePressEvent.
    for (TableLayer* layer : {_picture, _highlights, _chips, _arena, _plaque})
        layer->setAttribute(Qt::WA_TransparentForMouseEvents);

    // A move needs only the poses handed over again, while a change of state can also alter the
    // highlights, the stake tags and the plaque, hence the full refresh.
    connect(_roll, &SudCupRoll::moved, _arena, qOverload<>(&QWidget::update));
    connect(_roll, &SudCupRoll::changed, this, &SevenUpDownTable::refresh);
    connect(_roll, &SudCupRoll::landed, this, &SevenUpDownTable::landed);
    if (Fx* fx = Fx::instance()) {
        connect(fx, &Fx::render_scale_changed, this, &SevenUpDownTable::rebake);
        connect(fx, &Fx::quality_changed, this, [this] {
            if (Fx* f = Fx::instance()) _stage->apply_quality(f->quality);
            rebake();
        });
    }
    if (Clock* c = Clock::instance()) connect(c, &Clock::frame, this, &SevenUpDownTable::_frame);
    // Runs once control is back in the event loop, after the constructor has finished. If the view
    // is still smaller than MIN_BAKE it does nothing, and the bake waits for a resize.
    QTimer::singleShot(0, this, &SevenUpDownTable::rebake);
}

SevenUpDownTable::~SevenUpDownTable() = default;

// ---- fields ----

void SevenUpDownTable::set_pending_text(const QString& text) {
    _pending_text = text;
    refresh();
}

void SevenUpDownTable::set_multipliers(const QMap<QString, QString>& m) {
    // An equal map stops here, so the screen can pass the pays repeatedly without a new layout.
    if (m == _multipliers) return;
    _multipliers = m;
    rebake();
}

// ---- design space ----

QRectF SevenUpDownTable::zone_design(const QString& selection) {
    for (const auto& [id, r] : ZONES)
        if (id == selection) return r;
    // An unknown selection gives an empty rectangle, which flash() uses to reject it.
    return {};
}

QPointF SevenUpDownTable::chip_anchor_design(const QString& selection) {
    const QRectF z = zone_design(selection);
    // For "seven" the zone ends at (1036, 702) and measures 472 x 262, so the anchor is (1036 -
    // 42.48, 702 - 39.3) = (993.52, 662.7).
    return {z.right() - ANCHOR_DX * z.width(), z.bottom() - ANCHOR_DY * z.height()};
}

// ---- the cup's poses ----

Xform SevenUpDownTable::cup_world(const Cup& cup) {
    // The mouth's place in the world: the pose's point on the felt, raised by its lift. EDGE
    // design units make one world unit, so a lift equal to EDGE raises the cup by 1.
    const Vec3 mouth = SudStage::world_of(cup.position) + Vec3{0, cup.lift / EDGE, 0};
    const Vec3 view{Die3D::VIEW.x(), Die3D::VIEW.y(), Die3D::VIEW.z()};
    const Vec3& s = SudStage::CUP_SCALE;
    const Mat3 scale = Mat3::from_columns({s.x, 0, 0}, {0, s.y, 0}, {0, 0, s.z});
    // Scaled, turned mouth-down, tipped toward the player, rocked about the view.
    const Mat3 basis =
        Quat::from_axis_angle(view, -cup.shake).to_matrix() * Mat3::rx(-cup.tilt) * Mat3::rx(PI) * scale;
    // The mouth is the pivot: it stays put however the cup turns.
    return {basis, mouth - basis * Vec3{0, LeatherCup::HEIGHT, 0}};
}

SevenUpDownTable::Cup SevenUpDownTable::gather_pose(double u, const QPointF& from) {
    const double e = MotionCurves::c(u);
    // The hop is 0 at both ends and GATHER_HOP, 60, at u = 0.5. The clamp matters past the ends,
    // where the sine would turn negative and sink the cup below the felt.
    return {from + (CUP_COVER - from) * e, GATHER_HOP * std::sin(PI * std::clamp(u, 0.0, 1.0)), 0, 0};
}

SevenUpDownTable::Cup SevenUpDownTable::cup_motion(double u, const QPointF& from) {
    const double up = MotionCurves::s(0, RISE_END, u);
    const double tip = MotionCurves::s(TIP_FROM, TIP_END, u);
    const double back = MotionCurves::s(HOME_FROM, HOME_END, u);
    Cup c;
    c.position = from + (CUP_PARK - from) * back;
    // As back reaches 1 the pour's lift is cancelled and the hop's sine returns to 0, so the cup
    // is down exactly when its position equals CUP_PARK. At back = 0.5 half the lift is left and
    // the hop adds its full 50.
    c.lift = CUP_LIFT * up * (1 - back) + HOME_HOP * std::sin(PI * back);
    // Multiplying by tip keeps the cup from rocking before it starts to tip; the last factor fades
    // the rocking out.
    const double wobble = WOBBLE * std::sin(WOBBLE_RATE * u) * tip * (1 - MotionCurves::s(TIP_END, WOBBLE_END, u));
    c.tilt = (CUP_TIP * tip + wobble) * (1 - back);
    return c;
}

const QList<Vec3>& SevenUpDownTable::motion_envelope() {
    // Process-wide, main thread only: the first fit computes it.
    static const QList<Vec3> kept = [] {
        // The poses are one parked cup, 11 along the gather, both extremes of the shake and 41
        // along the pour, 55 in all. Dividing by the count less one makes the last sample fall
        // exactly on u = 1.
        QList<Cup> poses{Cup{CUP_PARK, 0, 0, 0}};
        for (int k = 0; k < GATHER_POSES; ++k) poses.append(gather_pose(k / double(GATHER_POSES - 1), CUP_PARK));
        for (const double shake : {-MAX_SHAKE, MAX_SHAKE}) poses.append(Cup{CUP_COVER, 0, 0, shake});
        for (int k = 0; k < POUR_POSES; ++k) {
            Cup c = cup_motion(k / double(POUR_POSES - 1), CUP_COVER);
            c.shake = 0;
            poses.append(c);
        }
        QList<Vec3> out;
        for (const Cup& c : poses) out.append(LeatherCup::outline_points(cup_world(c)));
        // The dice are covered by the arena's four corners at the height of their highest hop,
        // turned into world units, rather than by sampling their paths.
        const double hop = DROP_H / EDGE + HOP_MARGIN;
        for (const QPointF& corner : {ARENA.topLeft(), ARENA.topRight(), ARENA.bottomRight(), ARENA.bottomLeft()})
            out.append(SudStage::world_of(corner) + Vec3{0, hop, 0});
        return out;
    }();
    return kept;
}

// ---- projection ----

const SudStage::Camera& SevenUpDownTable::camera() const {
    // Fitting goes over the whole envelope, so the result is kept until the view's size changes.
    // The const projection methods call this, which is why the cache fields are mutable.
    if (_camera.empty() || _camera_size != _view()) {
        _camera = SudStage::fit(_view(), motion_envelope());
        _camera_size = _view();
        ++_fits;
    }
    return _camera;
}

QPointF SevenUpDownTable::to_screen(const QPointF& p) const {
    // With origin (10, 20) and k = 2, the design point (15, 25) lands on pixel (10, 10).
    if (_mode == Mode::FLAT) return (p - _flat_origin) * _flat_k;
    return SudStage::project(camera(), _view(), SudStage::world_of(p));
}

QPolygonF SevenUpDownTable::zone_quad(const QRectF& r) const {
    return QPolygonF{to_screen(r.topLeft()), to_screen(r.topRight()), to_screen(r.bottomRight()),
                     to_screen(r.bottomLeft())};
}

QRectF SevenUpDownTable::to_screen_rect(const QRectF& r) const {
    if (_mode == Mode::FLAT) return {to_screen(r.topLeft()), r.size() * _flat_k};
    // Under the camera a rectangle becomes a general quad, so this box can reach past the zone's
    // edges; selection_at tests in design space instead.
    return zone_quad(r).boundingRect();
}

QPolygonF SevenUpDownTable::zone_outline(const QRectF& r, double radius) const {
    QPolygonF out;
    // The corners are projected as points, five segments each, because the camera does not keep a
    // circular arc circular.
    for (const QPointF& p : rounded_rect_points(r, radius, 5)) out.append(to_screen(p));
    return out;
}

QRectF SevenUpDownTable::label_rect(const QString& selection) const {
    const QRectF z = zone_rect(selection);
    // The side margins are equal, 0.18 + 0.64 + 0.18 = 1, while 0.28 of the height stays free
    // below the label, on the side where the chips are anchored.
    return {z.left() + 0.18 * z.width(), z.top() + 0.1 * z.height(), 0.64 * z.width(), 0.62 * z.height()};
}

double SevenUpDownTable::scale_factor() const {
    if (_mode == Mode::FLAT) return _flat_k;
    // Perspective makes the scale vary with depth, so this holds for the table's centre only: ends
    // 80 pixels apart give 80 / 100 = 0.8.
    const QPointF a = to_screen({SudStage::CENTRE.x() - SCALE_SPAN / 2, SudStage::CENTRE.y()});
    const QPointF b = to_screen({SudStage::CENTRE.x() + SCALE_SPAN / 2, SudStage::CENTRE.y()});
    return std::hypot(b.x() - a.x(), b.y() - a.y()) / SCALE_SPAN;
}

QString SevenUpDownTable::selection_at(const QPointF& p) const {
    // The press is carried back onto the felt and compared with the design rectangles. "down" ends
    // at x = 542 and "seven" starts at 564, so 542 up to 564 belongs to no zone.
    const QPointF d = SudStage::felt_at(camera(), _view(), p);
    for (const auto& [id, r] : ZONES) {
        // Left and top edges inside, right and bottom outside.
        if (d.x() >= r.left() && d.x() < r.right() && d.y() >= r.top() && d.y() < r.bottom()) return id;
    }
    return {};
}

QPointF SevenUpDownTable::chip_anchor(const QString& selection) const {
    return to_screen(chip_anchor_design(selection));
}

// In the screen root's coordinates, as the effect layers take them: the
// desktop's would add the window's place and the stage's scale.
QPointF SevenUpDownTable::zone_global_center(const QString& selection) const {
    const QPointF local = zone_rect(selection).center();
    const QWidget* w = window();
    return w && w != this ? mapTo(w, local) : local;
}

QPointF SevenUpDownTable::dice_global_center() const {
    const QPointF local = to_screen((REST[0] + REST[1]) / 2);
    const QWidget* w = window();
    return w && w != this ? mapTo(w, local) : local;
}

// ---- input ----

void SevenUpDownTable::mousePressEvent(QMouseEvent* event) {
    if (!UiKit::is_tap(event)) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF p = event->position();
    // While the dice roll, a press on the arena skips the animation and goes no further, so it is
    // not also taken as a selection.
    if (state() == State::ROLLING && arena_rect().contains(p)) {
        _roll->skip();
        event->accept();
        return;
    }
    const QString zone = selection_at(p);
    if (zone.isEmpty()) {
        // Ignoring the press lets Qt offer it to the parent widget.
        event->ignore();
        return;
    }
    event->accept();
    // Neither locked nor the state is checked here, so the signal also comes while betting is
    // closed.
    emit selection_pressed(zone);
}

// ---- refresh, flash, the frame ----

void SevenUpDownTable::cover_and_shake() {
    // Checked before winning is cleared, so a call during a running gather or roll changes
    // nothing.
    if (_roll->busy()) return;
    winning.clear();
    _roll->cover_and_shake();
}

QCoro::Task<RollOutcome> SevenUpDownTable::roll(QList<int> dice, double seconds) {
    // Invalid dice leave the winning zone lit. This method is not a coroutine itself, so winning
    // is cleared at the call, before the task is awaited.
    if (SudCupRoll::valid(dice)) winning.clear();
    return _roll->roll(std::move(dice), seconds);
}

void SevenUpDownTable::refresh() {
    // _picture is left out because the 3D stage's own rendered signal repaints it. The null check
    // covers a call made before the layers exist.
    for (TableLayer* layer : {_highlights, _chips, _arena, _plaque})
        if (layer) layer->update();
}

void SevenUpDownTable::flash(const QString& selection) {
    if (zone_design(selection).isEmpty()) return;
    // Flashing a zone that is still fading starts it again at full level.
    _flash[selection] = 1.0;
    _highlights->update();
}

void SevenUpDownTable::_frame(double dt) {
    _t += dt;
    for (auto it = _flash.begin(); it != _flash.end();) {
        it.value() -= FLASH_FADE * dt;
        // erase() returns the entry after the removed one, so the iterator stays valid and no zone
        // is skipped. With dt = 0.1 a level of 1 drops to 0.75.
        it = it.value() <= 0 ? _flash.erase(it) : std::next(it);
    }
    const State s = state();
    if (s == State::COVERED || s == State::ROLLING || s == State::GATHERING) _arena->update();
    const bool live = !_flash.isEmpty();
    // _flash_was_live gives one more repaint after the last flash has ended; without it the last
    // faint highlight would stay on screen.
    if (live || !winning.isEmpty() || _flash_was_live) _highlights->update();
    _flash_was_live = live;
}

// ---- pictures ----

void SevenUpDownTable::_paint_flat(QImage& canvas, const QPointF& origin, double k,
                                   const std::function<void(QPainter&)>& painter) {
    const Mode was = _mode;
    // From here the shared geometry methods answer in the canvas's pixels, so the art code needs
    // no version of its own for pictures.
    _mode = Mode::FLAT;
    _flat_origin = origin;
    _flat_k = k;
    {
        // The inner block ends the painter before the caller uses or uploads the image.
        QPainter p(&canvas);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter(p);
    }
    _mode = was;
}

int SevenUpDownTable::felt_paints() { return felt_shelf().paints(); }

int SevenUpDownTable::kept_felts() { return felt_shelf().kept(); }

// The felt's picture depends on nothing else: it is painted flat, whatever the view's size.
QString SevenUpDownTable::_felt_key() const {
    QStringList parts;
    // QMap iterates in key order, so equal pays always give the same text, whatever order they
    // were inserted in.
    for (auto it = _multipliers.cbegin(); it != _multipliers.cend(); ++it) parts << it.key() + '=' + it.value();
    Fx* fx = Fx::instance();
    const QImage fine = fx ? fx->tex(QStringLiteral("felt_fine")) : QImage();
    // The arg calls bind to the literal alone, so a percent sign in a pay is not read as a place
    // marker. The texture's cacheKey makes a replaced felt_fine count as a new felt.
    return parts.join(QLatin1Char(';')) + QStringLiteral("|%1|%2").arg(fx && fx->simple_shading()).arg(fine.cacheKey());
}

QImage SevenUpDownTable::_paint_felt_image() {
    QImage img(picture_size(SudStage::FELT_D, SudStage::FELT_K), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    _paint_flat(img, SudStage::FELT_D.topLeft(), SudStage::FELT_K,
                [this](QPainter& p) { SudTableArt::paint_felt(p, *this); });
    return img;
}

QImage SevenUpDownTable::_felt_painted_apart(const QMap<QString, QString>& pays) {
    // A null stage is enough, since only the flat painter is used. The pays are set directly
    // because set_multipliers would start a rebake. It is a QWidget, so this must run on the GUI
    // thread.
    SevenUpDownTable apart(std::make_unique<SudNullStage>());
    apart._multipliers = pays;
    return apart._paint_felt_image();
}

const QImage& SevenUpDownTable::felt_image() const { return _felt_texture->image(); }

void SevenUpDownTable::rebake() {
    if (!_felt_texture || width() < MIN_BAKE || height() < MIN_BAKE) return;
    ++_bakes;
    const QString key = _felt_key();
    // A resize alone leaves the key as it was, so it costs a new layout but no new felt.
    if (key != _felt_shown) {
        _felt_shown = key;
        // A felt is never repainted in place: the stage shows this bake at
        // once, and one kept from an earlier table is shown as it is.
        // A kept one is held only by the device once uploaded, and painted
        // again only for another upload (a new GL context).
        if (_static_bake) {
            // The first painter uses this table and serves the bake being made now. The second
            // holds its own copy of the pays, so it stays usable after this table is destroyed.
            _felt_texture = felt_shelf().texture(key, [this] { return _paint_felt_image(); },
                                                 [pays = _multipliers] { return _felt_painted_apart(pays); });
        } else {
            _felt_texture = std::make_shared<Texture>(_paint_felt_image(), true);
        }
        _felt_texture->set_anisotropic(true);
        _stage->set_textures(_felt_texture, _plaque_texture);
    }
    // Forces the next plaque paint to redraw, even when the signature is the same as before.
    _plaque_sig_set = false;
    _layout_3d();
    refresh();
}

void SevenUpDownTable::_layout_3d() {
    const Stage* view = Stage::instance();
    // Device pixels per widget unit: a width of 800 at stage scale 1.25 and pixel ratio 2 renders
    // 2000 pixels wide. A table not yet visible uses 1.
    const double px = view && window() && isVisible() ? view->scale() * devicePixelRatioF() : 1.0;
    _stage->set_size(QSize(std::max(1, int(std::ceil(width() * px))), std::max(1, int(std::ceil(height() * px)))));
    // The camera is fitted to the widget's own size, not the pixel size, so projected points come
    // out in the coordinates the overlays and presses use.
    _stage->use_camera(camera());
    // The layers hand the stage the cup, dice and chips when they paint, which
    // they do not under the opaque fade: the first frame shown must have them.
    _sync_3d();
    _place_chips();
}

void SevenUpDownTable::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The layers are sized here by hand, as no layout manages them.
    for (TableLayer* layer : {_picture, _highlights, _chips, _arena, _plaque}) layer->setGeometry(rect());
    rebake();
}

QList<SevenUpDownTable::PlaqueLine> SevenUpDownTable::plaque_lines(const QString& pending, State state,
                                                                   const QList<int>& faces, const QString& winning,
                                                                   int u) {
    const auto line = [u](const QString& text, double k, const QColor& c) {
        // Sizes are rounded down: k = 1.25 with u = 30 gives 37.
        return PlaqueLine{text, int(std::floor(k * u)), c};
    };
    QColor dim(Qt::white);
    dim.setAlphaF(0.8);
    // The cases are tried in order of priority: pending text wins over every state, and a resting
    // table without a winner falls through to the betting prompt at the end.
    if (!pending.isEmpty()) {
        const QString marker = QStringLiteral(" #");
        // "RESULT PENDING #128" splits into "RESULT PENDING" and "ROUND #128". Anything from a
        // second marker on is dropped, so "#12 #3" shows only 12. Text without a marker stays on
        // one line.
        const qsizetype at = pending.indexOf(marker);
        if (at < 0) return {line(pending, 0.8, GOLD_LIGHT)};
        QString rest = pending.mid(at + marker.size());
        const qsizetype more = rest.indexOf(marker);
        if (more >= 0) rest.truncate(more);
        return {line(pending.left(at), 0.8, GOLD_LIGHT), line(QStringLiteral("ROUND #") + rest, 0.7, dim)};
    }
    if (state == State::RESTING && faces.size() == 2 && !winning.isEmpty()) {
        const QColor c = SevenUpDownRules::COLORS.value(winning, SevenUpDownRules::GREY);
        // Lightened by 35%: toward white.
        const QColor light = QColor::fromRgbF(c.redF() + (1 - c.redF()) * 0.35, c.greenF() + (1 - c.greenF()) * 0.35,
                                              c.blueF() + (1 - c.blueF()) * 0.35);
        return {line(QStringLiteral("%1 + %2").arg(faces[0]).arg(faces[1]), 0.9, GOLD_LIGHT),
                line(QStringLiteral("TOTAL %1").arg(faces[0] + faces[1]), 1.25, Qt::white),
                line(SevenUpDownRules::LABELS.value(winning), 1.1, light)};
    }
    if (state == State::COVERED || state == State::GATHERING) return {line(QStringLiteral("NO MORE BETS"), 0.9, GOLD_LIGHT)};
    if (state == State::ROLLING) return {line(QStringLiteral("ROLLING\u2026"), 0.9, GOLD_LIGHT)};
    return {line(QStringLiteral("PLACE YOUR"), 0.85, GOLD_LIGHT), line(QStringLiteral("BETS"), 0.85, GOLD_LIGHT)};
}

QString SevenUpDownTable::_plaque_signature() const {
    // The signature must hold everything the plaque's look depends on: a new input to its painting
    // that is not added here would leave an old plaque showing.
    QStringList faces_text;
    for (const int f : faces()) faces_text.append(QString::number(f));
    const Fx* fx = Fx::instance();
    return QStringList{_pending_text, QString::number(int(state())), faces_text.join(QLatin1Char(',')), winning,
                       fx && fx->simple_shading() ? QStringLiteral("1") : QStringLiteral("0")}
        .join(QLatin1Char('|'));
}

void SevenUpDownTable::_repaint_plaque() {
    ++_plaque_paints;
    // The painter blends over what is there, so without clearing, the earlier text would show
    // through.
    _plaque_image.fill(Qt::transparent);
    _paint_flat(_plaque_image, PLAQUE.topLeft(), SudStage::PLAQUE_K,
                [this](QPainter& p) { SudTableArt::paint_plaque(p, *this); });
    // The texture object stays the same and only its image changes, so the stage needs no new
    // set_textures call.
    _plaque_texture->set_image(_plaque_image);
}

void SevenUpDownTable::_check_plaque() {
    const QString sig = _plaque_signature();
    // The layer is painted on every refresh, but the plaque is drawn and uploaded again only when
    // its content changed or rebake dropped the signature.
    if (_plaque_sig_set && sig == _plaque_sig) return;
    _plaque_sig = sig;
    _plaque_sig_set = true;
    _repaint_plaque();
}

// ---- the 3D stage ----

void SevenUpDownTable::_sync_3d() {
    // Nothing to place into before the stage has its camera.
    if (_stage->camera().empty()) return;
    for (int i = 0; i < SudCupRoll::DICE; ++i) {
        const SudCupRoll::Die& d = _roll->die(i);
        // Hidden dice are passed on too, with their flag, so the stage can be told when a die
        // stops being shown.
        _stage->set_die(i, d.position, d.height, d.orientation.to_matrix(), d.scale, _roll->die_shown(i));
    }
    const Cup& c = _roll->cup();
    _stage->set_cup(cup_world(c), c.lift / EDGE);
}

void SevenUpDownTable::_place_chips() {
    // A chip's diameter in design units, used to space the stacks.
    const double w = SudStage::CHIP_R * 2 * EDGE;
    for (const auto& [id, r] : ZONES) {
        const QPointF a = chip_anchor_design(id);
        // All three stacks are sent for each zone, with 0 where there is no stake, so one that has
        // been cleared does not keep its old amount.
        _stage->set_chips(id + QStringLiteral(":settling"), a - QPointF(0.75 * w, 0), settling.value(id, 0), 1);
        _stage->set_chips(id + QStringLiteral(":placed"), a, placed.value(id, 0), 1);
        // With a placed stake in the zone, the staged chips move up and left by 0.3 of a chip, so
        // that both stacks can be seen.
        const QPointF staged_at = placed.contains(id) ? a - QPointF(0.3 * w, 0.3 * w) : a;
        _stage->set_chips(id + QStringLiteral(":staged"), staged_at, staged.value(id, 0), 0.72);
    }
}
