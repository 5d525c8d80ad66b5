/*
 * Plays one horse race as a timed show: gates, countdown, run, finish and result card. start()
 * turns a race record into a plan, and from then on the plan and the show clock _time decide
 * positions, phase and standings, so a race can be joined at any offset. Clock frames drive
 * advance(), which moves the clock, camera and chips, emits the phase, crossing and finish signals
 * and updates the sound; paintEvent() then draws that state. hold_at_gates() shows the same course
 * with the horses standing. Signal handlers may destroy the view or start another race, so code
 * that follows an emit checks for both.
 */
#include "games/horse_race/horse_race_view.h"

#include "engine/clock.h"
#include "engine/stage.h"
#include "games/horse_race/horse_sprites.h"
#include "games/horse_race/race_course_art.h"
#include "games/horse_race/race_overlay_art.h"
#include "games/horse_race/race_sounds.h"
#include "games/kit/pieces/motion_curves.h"
#include "games/kit/pieces/outlined_text.h"
#include "services/sfx.h"
#include "ui/device_painter.h"

#include <QPainter>
#include <QPointer>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {
using R = HorseRaceRules;
using M = MotionCurves;

// Share of the view's width left of the gate at the start, and of the
// finish line when the camera stops.
constexpr double EDGE_SHARE = 0.42;
// Easing rates per second, used as 1 - exp(-rate * dt). At 60 frames a second a rate of 8 closes
// about 12% of the remaining gap each frame.
constexpr double CAMERA_RATE = 8.0;
constexpr double CAMERA_SPEED_RATE = 6.0;
constexpr double CHIP_RATE = 9.0;
// The layers are drawn sharp up to this device scale.
constexpr double MAX_BAKE_SCALE = 2.0;
constexpr double MIN_BAKE_SCALE = 0.25;
const QColor BAND(0xffd977);
const QColor DUST(0xc99a68);

QColor alpha(const QColor& c, double a) { return RaceOverlayArt::faded(c, a); }

// Uses floor rather than fmod so negative input still lands between 0 and 1: -0.25 gives 0.75.
double frac(double x) { return x - std::floor(x); }

// The % operator keeps the sign of i, so a negative remainder is lifted by n: -1 with n = 8 gives
// 7. n must be above zero; frame_of() checks that before calling.
int wrap_index(long long i, int n) {
    const long long r = i % n;
    return int(r < 0 ? r + n : r);
}


// Horse numbers start at 1. This order serves as the standings until the race starts and as the
// finishing order of the race held at the gates.
QList<int> in_number_order() {
    QList<int> order;
    for (int n = 1; n <= R::HORSES; ++n) order << n;
    return order;
}
}  // namespace

// sprites may be null; _on_frame() or _enter() then creates them later.
HorseRaceView::HorseRaceView(QWidget* parent, std::unique_ptr<HorseSprites> sprites)
    : QWidget(parent), _sprites(std::move(sprites)), _sounds(std::make_unique<RaceSounds>()) {
    // A negative x marks a chip that has not been placed yet: chip_x() answers with its slot and
    // _move_chips() puts it there without easing.
    _chip_x.fill(-1.0);
    if (Clock* c = Clock::instance()) connect(c, &Clock::frame, this, &HorseRaceView::_on_frame);
}

HorseRaceView::~HorseRaceView() {
    _sounds->stop_all();
    if (_sprites) _sprites->release();
}

// --- the show ---

bool HorseRaceView::start(const Race& race, double offset) {
    // The plan is built into a local first, so a race that gives no plan returns false and leaves
    // the current show as it was.
    const Plan plan = R::plan(race);
    if (plan.is_empty()) return false;
    _race = race;
    _plan = plan;
    _at_gates = false;
    _time = std::max(offset, 0.0);
    // Must follow the new plan: the cached leader is keyed by race time alone and would otherwise
    // answer for the previous race.
    _reset_show();
    // A phase_changed handler may delete this view. The pointer turns null then, and the function
    // returns without touching a member; the result is still true because the race had started.
    QPointer<HorseRaceView> self(this);
    _set_phase(GATES);
    if (!self) return true;
    // Joining late: the flags for moments already past are set up front, so a race joined after
    // the crossing emits no winner_crossed and plays no cheer, and one joined after its end emits
    // no race_finished.
    if (_time > 0) {
        const double rt = race_time(_time);
        _winner_shown = rt >= _plan.finish_of(_plan.order.first());
        _finished = _time >= total_time();
        // Half a second of grace for the bell: joined at race time 0.3 it still rings, at 0.8 it
        // stays silent.
        _bell_rung = rt > 0.5;
        _cheered = _winner_shown;
        _cam_x = cam_target(rt);
        const QList<int> places = standings_at(rt);
        // places[i] is a horse number and i its rank. If horse 4 leads, entry 3 of _chip_x gets
        // slot 0, with no slide from an earlier place.
        for (int i = 0; i < places.size(); ++i) _chip_x[size_t(places[i] - 1)] = slot_x(i);
        // A step of zero length works out the true phase for the offset without moving the clock.
        advance(0.0);
        if (!self) return true;
    }
    _update_sound();
    update();
    return true;
}

// Builds a race with a fixed seed and the horses in number order, because horses are only painted
// when there is a plan. _time stays at 0 while held, so this plan never runs.
void HorseRaceView::hold_at_gates(qint64 round_number) {
    Race gates;
    gates.round_id = QStringLiteral("gates");
    gates.race_seed = QStringLiteral("gates");
    gates.order = in_number_order();
    gates.round_number = round_number;
    _race = gates;
    _plan = R::plan(gates);
    _at_gates = true;
    _time = 0.0;
    _reset_show();
    // Set after _reset_show(), which clears it.
    _finished = true;
    QPointer<HorseRaceView> self(this);
    _set_phase(GATES);
    if (!self) return;
    _update_sound();
    update();
}

// Clears what belongs to one showing of a race. It leaves _time, _plan and _phase alone, so
// callers set the first two beforehand and the phase afterwards.
void HorseRaceView::_reset_show() {
    // A time no race reaches, which forces _leader() to compute afresh on its next call.
    _leader_t = -1e300;
    _cam_x = start_cam();
    _cam_v = 0.0;
    _chip_x.fill(-1.0);
    _winner_shown = false;
    _finished = false;
    _bell_rung = false;
    _cheered = false;
}

// True from start() until total_time(), so the gates, the countdown and the result card count as
// racing too.
bool HorseRaceView::is_racing() const { return !_plan.is_empty() && !_at_gates && !_finished; }

QString HorseRaceView::horse_name(int n) const { return R::name_of(_race.names, n); }

// Measured on the show clock, not in race time: the gates and countdown come first, and the card
// waits half a second after the race's end.
double HorseRaceView::result_time() const {
    return R::GATES_S + R::COUNTDOWN_S + R::race_end(_plan) + 0.5;
}

double HorseRaceView::total_time() const { return result_time() + R::RESULT_S; }

// The same sum as total_time(), for a plan that need not be on show. The two must change together,
// or the window would no longer match the show's length.
double HorseRaceView::window_for(const Plan& plan) {
    if (plan.is_empty()) return 0.0;
    return R::GATES_S + R::COUNTDOWN_S + R::race_end(plan) + 0.5 + R::RESULT_S;
}

void HorseRaceView::_on_frame(double dt) {
    // Readied while the board still shows, so the first race does not wait for them.
    if (!_sprites && !_entered && parentWidget() && parentWidget()->isVisible())
        _sprites = std::make_unique<HorseSprites>(_low_graphics);
    // Frames are prepared a few per tick to spread the cost. A resize, a new paint scale or a
    // graphics change clears _warm, and the work starts again.
    if (!_warm && _sprites && _sprites->ready()) _warm = _warm_up(WARM_PER_FRAME);
    if (_playing && !_plan.is_empty()) advance(dt);
}

void HorseRaceView::advance(double dt) {
    if (_plan.is_empty()) return;
    // Only the idle clock runs at the gates: the horses keep moving on the spot while the phase
    // stays put and no race signal can fire.
    if (_at_gates) {
        _idle_clock += dt;
        update();
        return;
    }
    _time += dt;
    const double rt = race_time(_time);
    _move_camera(rt, dt);
    const double leader = _leader(rt);
    QPointer<HorseRaceView> self(this);
    _set_phase(_phase_for(rt, leader));
    if (!self) return;
    _move_chips(rt, dt);
    const int winner = _plan.order.first();
    // Compared with >= so a long frame that jumps past the line still reports the crossing, and
    // before the end of the show if both fall in one step. The flag is set before the emit, so a
    // nested advance() does not report it twice.
    if (rt >= _plan.finish_of(winner) && !_winner_shown) {
        _winner_shown = true;
        emit winner_crossed(winner);
        if (!self) return;
    }
    // A listener may have started another race meanwhile: its own flags hold.
    if (_time >= total_time() && !_finished && !_at_gates) {
        _finished = true;
        // Passes its own copy of the order, since a listener that starts another race replaces
        // _plan while the signal is still being delivered.
        emit race_finished(QList<int>(_plan.order));
        if (!self) return;
    }
    if (!_at_gates) _update_sound();
    update();
}

// The tests run in time order and each relies on the ones before it. FINISH begins when the winner
// crosses, even though other horses may still be running.
QString HorseRaceView::_phase_for(double rt, double leader) const {
    if (_time < R::GATES_S) return GATES;
    if (rt < 0) return COUNTDOWN;
    if (rt < _plan.finish_of(_plan.order.first())) return leader > FINAL_AT ? FINAL : RUNNING;
    if (_time < result_time()) return FINISH;
    return RESULT;
}

// The phase is stored before the emit so listeners read the new one. Nothing here touches the view
// after the emit; callers that go on must check that it still exists.
void HorseRaceView::_set_phase(const QString& phase) {
    if (phase == _phase) return;
    _phase = phase;
    emit phase_changed(phase);
}

// --- positions and camera ---

double HorseRaceView::_leader(double rt) const {
    // Exact comparison is enough: the callers within one frame pass the same computed value, and a
    // miss only costs a new loop over the horses.
    if (rt == _leader_t) return _leader_d;
    double lead = 0.0;
    for (int n = 1; n <= R::HORSES; ++n) lead = std::max(lead, R::distance(_plan, n, rt));
    _leader_t = rt;
    _leader_d = lead;
    return lead;
}

// Scales each horse's gap to the leader by SPREAD and leaves the leader where it is. With a leader
// at 0.50, a horse at 0.48 and a SPREAD of 2, the horse would be drawn at 0.46.
double HorseRaceView::view_distance(int n, double rt) const {
    if (rt <= 0 || _plan.is_empty()) return 0.0;
    const double lead = _leader(rt);
    return lead - (lead - R::distance(_plan, n, rt)) * SPREAD;
}

// The share of the width where the camera holds the pack. It starts at 0.42, equal to EDGE_SHARE,
// so the camera leaves the gate without a jump.
double HorseRaceView::pack_screen_x(double rt) { return M::lerp(0.42, 0.6, M::s(0.0, 6.0, rt)); }

double HorseRaceView::start_cam() const { return START_X - EDGE_SHARE * width(); }

double HorseRaceView::cam_target(double rt) const {
    const double w = width();
    double lead = START_X;
    double sum = 0.0;
    for (int n = 1; n <= R::HORSES; ++n) {
        const double x = nose_x(n, rt);
        lead = std::max(lead, x);
        sum += x;
    }
    // Leans towards the leader but lets the field pull it back: a lead of 1000 and a mean of 900
    // give 972. The clamp below stops the camera with the gate or the finish line at 42% of the
    // width.
    const double focus = 0.72 * lead + 0.28 * sum / R::HORSES;
    return std::clamp(focus - w * pack_screen_x(rt), START_X - EDGE_SHARE * w, START_X + TRACK_LEN - EDGE_SHARE * w);
}

void HorseRaceView::_move_camera(double rt, double dt) {
    const double target = cam_target(rt);
    // With no time passed the camera jumps to its target, which also avoids dividing by zero
    // below.
    if (dt <= 0) {
        _cam_x = target;
        return;
    }
    const double before = _cam_x;
    // The exponential form makes the easing independent of frame rate: two half steps towards a
    // fixed target cover as much as one full step.
    _cam_x += (target - _cam_x) * (1.0 - std::exp(-CAMERA_RATE * dt));
    _cam_v += ((_cam_x - before) / dt - _cam_v) * (1.0 - std::exp(-CAMERA_SPEED_RATE * dt));
}

QList<int> HorseRaceView::standings_at(double rt) const {
    return rt > 0 && !_plan.is_empty() ? R::standings(_plan, rt) : in_number_order();
}

double HorseRaceView::chip_row_x0(double width) {
    // The row is centred but never starts left of CHIP_ROW_MIN_X; the lower
    // bound wins on a view narrower than that, so the range stays valid.
    const double centred = width / 2 - 6 * (CHIP + CHIP_GAP);
    return std::max(CHIP_ROW_MIN_X, std::min(centred, width));
}

double HorseRaceView::chip_x(int n) const {
    if (n < 1 || n > LANES) return 0.0;
    const double x = _chip_x[size_t(n - 1)];
    if (x >= 0) return x;
    const QList<int> places = standings_at(race_time(_time));
    // indexOf gives -1 for a horse missing from the standings; max turns that into the first slot.
    return slot_x(std::max(0, int(places.indexOf(n))));
}

void HorseRaceView::_move_chips(double rt, double dt) {
    const QList<int> places = standings_at(rt);
    const double share = 1.0 - std::exp(-CHIP_RATE * std::max(dt, 0.0));
    for (int i = 0; i < places.size(); ++i) {
        double& x = _chip_x[size_t(places[i] - 1)];
        const double slot = slot_x(i);
        x = x < 0 ? slot : x + (slot - x) * share;
    }
}

// Distance from the sprite's anchor to its nose at horse height hh. Until the sprites are ready an
// estimate of 0.7 of the height is used, so positions can be worked out from the start.
double HorseRaceView::_nose_offset(double hh) const {
    if (!_sprites || !_sprites->ready() || _sprites->reference_height() <= 0) return 0.7 * hh;
    return _sprites->nose_ahead() * hh / _sprites->reference_height();
}

double HorseRaceView::sprite_x(int n, double rt) const {
    return nose_x(n, rt) - _nose_offset(lanes().horse_h(n)) - _cam_x;
}

// sx is the anchor's x on screen and the ground line its y; the animation's own offset leads from
// there to the top left corner. Returns an empty rectangle while the sprites are not ready.
QRectF HorseRaceView::sprite_rect(int lane, const QString& anim, double sx, const RaceLanes& geom) const {
    const double hh = geom.horse_h(lane);
    if (!_sprites || !_sprites->ready() || _sprites->reference_height() <= 0) return {};
    const double k = hh / _sprites->reference_height();
    const QPointF top_left = QPointF(sx, geom.ground(lane)) + _sprites->offset(anim) * k;
    return QRectF(top_left, QSizeF(_sprites->frame_size(anim)) * k);
}

double HorseRaceView::badge_radius(int lane) const { return std::clamp(0.15 * lanes().horse_h(lane), 11.0, 24.0); }

// Rounds to a multiple of 4: radius 15 gives 19.5, then 4.875 rounded to 5, so size 20.
int HorseRaceView::number_font_size(int lane) const {
    return int(std::lround(badge_radius(lane) * 1.3 / 4.0)) * 4;
}

int HorseRaceView::plate_font_size() const { return RaceCourseArt::plate_font_size(lanes()); }

QRectF HorseRaceView::result_card_rect() const {
    const RaceLanes g = lanes();
    const double limit = height() - TOAST_ZONE;
    // Shrinks the card to fit above the toast zone, but never below 0.6, so on a very low view it
    // can still reach past the limit. The max in the clamp below keeps its bounds in order in that
    // case.
    const double s = std::clamp((limit - 52) / RaceOverlayArt::CARD_H, 0.6, 1.0);
    const QSizeF size(RaceOverlayArt::CARD_W * s, RaceOverlayArt::CARD_H * s);
    const double top =
        std::clamp(g.track_top + g.track_h / 2 - size.height() / 2, 52.0, std::max(52.0, limit - size.height()));
    return QRectF(QPointF((width() - size.width()) / 2, top), size);
}

int HorseRaceView::frame_of(int n, const QString& anim, double rt) const {
    if (!_sprites) return 0;
    const int frames = _sprites->frame_count(anim);
    if (frames <= 0) return 0;
    const double fps = _sprites->fps(anim);
    // The 1.7 * n shift keeps the standing horses from moving in step.
    if (anim == QLatin1String("idle"))
        return wrap_index((long long)std::floor((_time + _idle_clock) * fps + 1.7 * n), frames);
    // Plays once from the start of the race and then holds its last frame.
    if (anim == QLatin1String("start"))
        return std::clamp(int(std::floor(std::max(rt, 0.0) * fps * 1.4)), 0, frames - 1);
    // The remaining animations follow the ground covered, not time, so the legs keep pace with the
    // drawn speed. With a stride of 100, 250 covered is 2.5 cycles; for horse 1 and 8 frames that
    // is 20 + 4.3, index 24, which wraps to frame 0.
    const double stride = STRIDE * lanes().horse_h(n) / REF_HORSE_H;
    if (stride <= 0) return 0;
    const double cycles = view_distance(n, rt) * TRACK_LEN / stride;
    return wrap_index((long long)std::floor(cycles * frames + 4.3 * n), frames);
}

// --- frames, low graphics, sound, layers ---

double HorseRaceView::_shown_scale() const {
    // The scale of the last real paint is preferred; before the first paint the stage's scale
    // times the pixel ratio stands in as an estimate.
    if (_paint_scale > 0) return _paint_scale;
    const Stage* stage = Stage::instance();
    return stage ? stage->scale() * stage->devicePixelRatioF() : 1.0;
}

bool HorseRaceView::_warm_up(int per_step) {
    if (!PaintCache::keeping()) return _sprites->warm_up(per_step);
    const RaceLanes g = lanes();
    if (!g.drawable() || _sprites->reference_height() <= 0) return false;
    const double s = _shown_scale();
    int made = 0;
    // Every racer's standing frames first: the gates show them.
    for (const QString& anim : HorseSprites::ANIMS) {
        for (int n = 1; n <= LANES; ++n) {
            HorseFrameCache& frames = _frames[size_t(n - 1)];
            const QSize px = HorseFrameCache::device_size(sprite_rect(n, anim, 0, g).size(), s);
            // Frames already held do not use up the budget, so each call takes up where the last
            // one stopped.
            if (frames.holds(anim, px)) continue;
            if (made >= per_step) return false;
            // A missing sheet costs nothing and is not waited for.
            if (frames.prepare(*_sprites, n, anim, px)) ++made;
        }
    }
    // Done only when a full pass made nothing new; the pass that makes the last frame still
    // returns false and the next one confirms it.
    return made == 0;
}

void HorseRaceView::set_low_graphics(bool on) {
    if (on == _low_graphics) return;
    _low_graphics = on;
    if (_sprites) _sprites->release();
    if (_sprites || _entered) _sprites = std::make_unique<HorseSprites>(on);
    // These frames were cut from the old sprites, so they go with them.
    for (HorseFrameCache& frames : _frames) frames.clear();
    _warm = false;
    if (isVisible()) bake_if_needed(_baked_scale > 0 ? _baked_scale : 1.0, _stadium_phase, _dirt_phase);
    update();
}

void HorseRaceView::_update_sound() {
    Sfx* sfx = Sfx::instance();
    const double v = sfx ? sfx->sfx_volume() : 0.0;
    const bool on = sfx && sfx->sound_on() && v > 0 && _playing;
    const double rt = race_time(_time);
    const bool has_plan = !_plan.is_empty();
    const bool shown = _phase != RESULT;
    // Crowd volume follows the leader's progress: halfway round it is 0.34 of the effects volume.
    const double lead = has_plan ? std::clamp(_leader(std::max(rt, 0.0)), 0.0, 1.0) : 0.0;
    _sounds->loop(RaceSounds::CROWD, on && has_plan && !_at_gates && shown, v * M::lerp(0.18, 0.5, lead));
    _sounds->loop(RaceSounds::GALLOP, on && has_plan && !_at_gates && rt > 0 && shown, 0.45 * v);
    if (on && has_plan && !_at_gates && rt >= 0 && !_bell_rung) {
        _bell_rung = true;
        _sounds->once(RaceSounds::BELL, 0.5 * v);
    }
    if (on && _winner_shown && !_cheered) {
        _cheered = true;
        _sounds->once(RaceSounds::CHEER, 0.55 * v);
    }
}

void HorseRaceView::bake_if_needed(double scale, QPointF stadium_phase, QPointF dirt_phase) {
    const RaceLanes g = lanes();
    // At the device scale, so the layers are copied 1:1 (a shrunk window
    // would otherwise filter each tile on its own and show the seams), in
    // either tier: a layer stretched up blurs the stands.
    const double k = std::clamp(scale, MIN_BAKE_SCALE, MAX_BAKE_SCALE);
    if (size() == _baked_size && std::abs(k - _baked_scale) < 1e-6 && _low_graphics == _baked_low &&
        stadium_phase == _stadium_phase && dirt_phase == _dirt_phase)
        return;
    // Leaves the recorded size and scale untouched, so the next call tries again once the lanes
    // can be drawn.
    if (!g.drawable()) return;
    _bake(k, stadium_phase, dirt_phase);
}

void HorseRaceView::_bake(double scale, QPointF stadium_phase, QPointF dirt_phase) {
    const RaceLanes g = lanes();
    _baked_size = size();
    _baked_scale = scale;
    _baked_low = _low_graphics;
    _stadium_phase = stadium_phase;
    _dirt_phase = dirt_phase;
    ++bakes;
    _stadium = RaceCourseArt::bake(QSizeF(RaceCourseArt::STADIUM_W, g.stadium_h), scale, _low_graphics,
                                   &RaceCourseArt::paint_stadium, stadium_phase);
    _dirt = RaceCourseArt::bake(QSizeF(RaceCourseArt::DIRT_W, g.track_h), scale, _low_graphics,
                                &RaceCourseArt::paint_dirt, dirt_phase);
}

// --- widget events ---

void HorseRaceView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!_entered) _enter();
}

void HorseRaceView::_enter() {
    _entered = true;
    if (!_sprites) _sprites = std::make_unique<HorseSprites>(_low_graphics);
    _sounds->create();
    const Stage* stage = Stage::instance();
    // A first bake so the layers exist before the first paint, which bakes again if its painter's
    // scale or phase differs.
    bake_if_needed(stage ? stage->scale() : 1.0);
    emit prepared();
}

void HorseRaceView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    _sounds->stop_all();
}

void HorseRaceView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Opaque tells Qt not to clear the background first. That holds only when the lanes are
    // drawable, since paintEvent() otherwise paints nothing.
    setAttribute(Qt::WA_OpaquePaintEvent, lanes().drawable());
    // The horses' frames follow the lanes' size.
    _warm = false;
    if (_entered && isVisible()) bake_if_needed(_baked_scale > 0 ? _baked_scale : 1.0, _stadium_phase, _dirt_phase);
    // The camera keeps the gate or the pack where it was on the new width.
    if (!_plan.is_empty() && (_at_gates || _time <= 0)) _cam_x = start_cam();
}

void HorseRaceView::paintEvent(QPaintEvent*) {
    const RaceLanes g = lanes();
    if (!g.drawable()) return;
    QPainter p(this);
    const QPointF stadium_phase = RaceCourseArt::phase_at(p, QPointF(0, g.stadium_top()));
    const QPointF dirt_phase = RaceCourseArt::phase_at(p, QPointF(0, g.track_top));
    // A painter that does more than scale alike both ways bakes at 1.
    const double k = DevicePainter::uniform_scale_of(p);
    if (k > 0 && k != _paint_scale) {
        _paint_scale = k;
        _warm = false;
    }
    bake_if_needed(k > 0 ? k : 1.0, stadium_phase, dirt_phase);
    const double rt = race_time(_time);
    const bool has_plan = !_plan.is_empty();

    RaceCourseArt::Frame f;
    f.g = g;
    f.cam_x = _cam_x;
    f.cam_v = _cam_v;
    f.rt = rt;
    f.has_plan = has_plan;
    f.at_gates = _at_gates;
    f.low = _low_graphics;
    f.stadium_phase = _stadium_phase;
    f.dirt_phase = _dirt_phase;
    // An empty plan has no first horse to ask for, so these two fields are filled only with a
    // plan.
    if (has_plan) {
        f.leader = _leader(rt);
        f.winner_finish = _plan.finish_of(_plan.order.first());
    }
    // Painted back to front: the course, the horses, the near rail in front of them, then the lane
    // plates, the strip and the overlays.
    RaceCourseArt::paint_under(p, f, _stadium, _dirt);
    if (has_plan) _paint_horses(p, g, rt);
    RaceCourseArt::paint_near_rail(p, f);
    if (!has_plan) return;
    const QRect plates(0, int(std::floor(g.lanes_top)), 2 * plate_font_size() + 8,
                       int(std::ceil(RaceLanes::LANES * g.lane_h)) + 2);
    _plates.draw(p, plates, QStringLiteral("%1x%2").arg(width()).arg(height()),
                 [&g](QPainter& q) { RaceCourseArt::paint_lane_plates(q, g); });
    _paint_strip(p, rt);
    _paint_overlays(p, g, rt);
}

void HorseRaceView::_paint_horses(QPainter& p, const RaceLanes& g, double rt) {
    const double W = width();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (_winner_shown && !_at_gates) {
        const int w = _plan.order.first();
        const QRectF band(0, g.lane_top(w), W, g.lane_h);
        // The winner's lane pulses between 0.16 and 0.40 opacity, about once a second.
        p.fillRect(band, alpha(BAND, 0.28 + 0.12 * std::sin(6 * _time)));
        p.fillRect(QRectF(0, band.top(), W, 2), alpha(BAND, 0.9));
        p.fillRect(QRectF(0, band.bottom() - 2, W, 2), alpha(BAND, 0.9));
    }
    const bool sprites = _sprites && _sprites->ready() && _sprites->reference_height() > 0;
    struct Badge {
        int n;
        QPointF at;
        double hh;
    };
    QList<Badge> badges;
    for (int n = 1; n <= LANES; ++n) {
        const double hh = g.horse_h(n);
        const double ground = g.ground(n);
        const double sx = nose_x(n, rt) - _nose_offset(hh) - _cam_x;
        if (sx < -3 * hh || sx > W + 3 * hh) continue;
        const QString anim = R::animation(_plan, n, rt);
        const double speed = R::speed(_plan, n, rt);
        const QSizeF shadow(1.24 * hh + 2, 0.14 * hh + 2);
        _shadows[size_t(n - 1)].draw(p, QPointF(sx - 0.05 * hh, ground - 2) - QPointF(shadow.width(), shadow.height()) / 2,
                                     shadow, QStringLiteral("shadow"), 1.0, [shadow](QPainter& q) {
                                         q.setRenderHint(QPainter::Antialiasing);
                                         q.setPen(Qt::NoPen);
                                         q.setBrush(alpha(Qt::black, 0.28));
                                         q.drawEllipse(QRectF(QPointF(1, 1), shadow - QSizeF(2, 2)));
                                     });
        if (!sprites) {
            p.fillRect(QRectF(sx - 0.6 * hh, ground - 0.8 * hh, 1.3 * hh, 0.8 * hh), R::silk(n));
            continue;
        }
        HorseFrameCache& frames = _frames[size_t(n - 1)];
        // A horse without its frames is left out altogether and gets no number badge either.
        if (_sprites->frame_count(anim) <= 0 || !frames.has(*_sprites, n, anim)) continue;
        if (!_low_graphics && speed > 0.02 && rt > 0) {
            // Small and faint: not worth antialiasing.
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(Qt::NoPen);
            // Five puffs a fifth of a cycle apart, driven by distance so they trail the horse.
            // Each grows and fades as l goes from 0 to 1: at 0.5 its radius is 0.0425 of the
            // horse's height and its opacity 0.09.
            const double ph = frac(view_distance(n, rt) * TRACK_LEN / 37.0);
            for (int i = 0; i < 5; ++i) {
                const double l = frac(ph + i / 5.0);
                const double r = hh * (0.025 + 0.035 * l);
                p.setBrush(alpha(DUST, 0.18 * (1 - l)));
                p.drawEllipse(QPointF(sx - 0.36 * hh - 0.6 * hh * l, ground - 2 - 0.07 * hh * l), r, r);
            }
        }
        const int frame = frame_of(n, anim, rt);
        frames.draw(p, sprite_rect(n, anim, sx, g), *_sprites, n, anim, frame);
        const double k = hh / _sprites->reference_height();
        badges << Badge{n, QPointF(sx, ground) + SADDLE * _sprites->scale() * k, hh};
    }
    // Drawn after all the horses, so a horse in a neighbouring lane cannot cover another's number.
    for (const Badge& b : badges) {
        const double r = badge_radius(b.n);
        const int fs = number_font_size(b.n);
        const double half = r + 3;
        const int n = b.n;
        _badges[size_t(n - 1)].draw(p, b.at - QPointF(half, half), QSizeF(2 * half, 2 * half),
                                    QStringLiteral("%1:%2").arg(r).arg(fs), 1.0, [n, r, fs, half](QPainter& q) {
                                        const QPointF c(half, half);
                                        q.setRenderHint(QPainter::Antialiasing);
                                        q.setPen(Qt::NoPen);
                                        q.setBrush(alpha(Qt::black, 0.55));
                                        q.drawEllipse(c, r + 2, r + 2);
                                        q.setBrush(R::silk(n));
                                        q.setPen(QPen(Qt::white, 2));
                                        q.drawEllipse(c, r, r);
                                        OutlinedText::draw(q, c, RaceOverlayArt::bold(fs), QString::number(n),
                                                           R::number_color(n), alpha(Qt::black, 0.6),
                                                           std::max(2.0, fs / 6.0));
                                    });
    }
    p.restore();
}

void HorseRaceView::_paint_strip(QPainter& p, double rt) {
    RaceOverlayArt::Strip s;
    s.width = width();
    s.round_number = _race.round_number;
    s.standings = standings_at(rt);
    // In horse number order, unlike standings, which is in rank order: entry 0 is horse 1.
    for (int n = 1; n <= LANES; ++n) s.chip_x << chip_x(n);
    s.racing = rt > 0 && !_at_gates;
    s.phase = _phase;
    s.race_clock = _at_gates ? 0.0 : rt;
    RaceOverlayArt::paint_strip(p, s);
}

void HorseRaceView::_paint_overlays(QPainter& p, const RaceLanes& g, double rt) {
    const QPointF mid(width() / 2.0, g.track_top + 0.45 * g.track_h);
    const QPointF banner(width() / 2.0, g.stadium_mid());
    // Tested before the phase, so the countdown picture stays up until GO_S into the race although
    // the phase is already past COUNTDOWN.
    if (!_at_gates && _time >= R::GATES_S && rt < GO_S) {
        RaceOverlayArt::paint_countdown(p, mid, rt);
    } else if (_phase == GATES) {
        RaceOverlayArt::paint_banner(p, banner, QStringLiteral("Horses are at the gates"), RaceOverlayArt::SOFT);
    } else if (_phase == FINAL) {
        // Blinks, shown for 0.8 of every 1.2 seconds: at 12.5 the remainder is 0.5 and it shows,
        // at 13.0 it is 1.0 and it does not.
        if (std::fmod(_time, 1.2) < 0.8)
            RaceOverlayArt::paint_banner(p, banner, QStringLiteral("FINAL SPRINT"), RaceOverlayArt::GOLD_2);
    }
    if (_phase == FINISH && _winner_shown) {
        const int w = _plan.order.first();
        RaceOverlayArt::paint_winner(p, banner, w, horse_name(w));
    }
    if (_phase == RESULT) {
        QStringList names;
        for (int n = 1; n <= LANES; ++n) names << horse_name(n);
        RaceOverlayArt::paint_result(p, QRectF(rect()), result_card_rect(), _plan.order, names);
    }
}
