/*
 * Runs the dice as a state machine driven by clock frames. A roll stores a plan, then lands at
 * once, waits for a loop boundary of the shake, or pours from the parked shaker. On each frame
 * _step poses the dice from the shake or the plan, until _finish adopts the plan's resting poses
 * and _land tells listeners and suspended callers. Resumed callers can destroy the table, so roll
 * checks a guarded pointer after resuming them. Hit tests and anchors divide stage pixels by _px,
 * which _layout sets.
 */
#include "games/dice/bowl/dice_bowl_table.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

#include "engine/clock.h"
#include "engine/stage.h"
#include "games/dice/stage/table_layer.h"
#include "services/fx.h"
#include "services/sfx.h"
#include "ui/ui_kit.h"

DiceBowlTable::DiceBowlTable(std::unique_ptr<DiceBowlStage> stage, const DiceTablePrint::Symbols& symbols,
                             const Timing& timing, const DiceTablePrint::Geometry& print, QWidget* parent)
    : QWidget(parent), _stage(std::move(stage)), _symbols(symbols), _timing(timing), _print(print) {
    setMouseTracking(true);
    _stage->set_print_painter([this](QPainter& p) { _paint_print(p); });
    _picture = TableLayer::picture([this] { return _stage->image(); }, this);
    // Each new frame of the 3D stage is shown where it drew; an idle table repaints nothing.
    _stage->show_frames_on(_picture);
    if (Clock* c = Clock::instance()) {
        connect(c, &Clock::frame, this, &DiceBowlTable::_step);
        // Without a clock no roll can land: nobody is left waiting for one.
        connect(c, &QObject::destroyed, this, [this] { _end_waits(); });
    }
}

DiceBowlTable::~DiceBowlTable() { _end_waits(); }

void DiceBowlTable::_build() {
    _hide_dice();
    _park_shaker();
    if (Fx* fx = Fx::instance()) apply_quality(fx->quality);
    _layout();
    refresh();
}

int DiceBowlTable::symbol_index(const QString& symbol) const {
    for (int i = 0; i < int(_symbols.size()); ++i)
        if (_symbols[size_t(i)] == symbol) return i;
    return -1;
}

void DiceBowlTable::set_locked(bool on) {
    _locked = on;
    // Hover is otherwise recomputed only when the pointer moves, so a still pointer would keep its
    // frame after betting closes.
    if (on && _hover >= 0) {
        _hover = -1;
        _feed_hover();
    }
    // Also when it was open already: the shaker leaves the felt either way.
    if (!on) _clear_for_betting();
}

void DiceBowlTable::set_cover_top(double top) {
    _cover_top = top;
    _layout();
}

void DiceBowlTable::_layout() {
    _picture->setGeometry(rect());
    const Stage* view = Stage::instance();
    _px = (view ? view->scale() : 1.0) * devicePixelRatioF();
    _stage->set_size(QSize(std::max(1, int(std::floor(width() * _px))), std::max(1, int(std::floor(height() * _px)))));
    _stage->set_cover_top(_cover_top * _px);
    // set_size may have refitted with the old cover, or skipped the fit because the size is
    // unchanged, so this fit is what applies the new band.
    _stage->_place_camera();
    _on_layout();
}

void DiceBowlTable::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _layout();
}

void DiceBowlTable::_hide_dice() {
    for (int i = 0; i < _timing.count; ++i) _stage->set_die(i, Xform{}, 1.0, false);
}

// ---- operations ----

void DiceBowlTable::show_resting(const QList<int>& faces) {
    if (faces.size() != _timing.count || _state == State::ROLLING) return;
    _faces = faces;
    _rest_xf = _cluster_poses(faces);
    _state = State::RESTING;
    // A result that waited for its lift-off is given up for these dice.
    const bool dropped = _pending;
    _pending = false;
    _await_pour = false;
    _on_show_resting();
    for (int i = 0; i < _timing.count; ++i) _stage->set_die(i, _rest_xf[i]);
    refresh();
    if (dropped) _waiters.resume_all(RollOutcome::Superseded);
}

void DiceBowlTable::cover_and_shake(qint64 seed) {
    if (_state == State::CLOSING || _state == State::SHAKING || _state == State::ROLLING) return;
    _seed = seed;
    _from = _rest_xf;
    _t = 0;
    _lock_t = 0;
    _pending = false;
    _on_cover();
    _state = State::CLOSING;
    _stage->highlight({});
    _stage->highlight_zones({});
    refresh();
    _play(QStringLiteral("dice_shake"));
}

QCoro::Task<RollOutcome> DiceBowlTable::roll(QList<int> faces, qint64 seed, bool short_roll) {
    if (faces.size() != _timing.count) co_return RollOutcome::Refused;
    QPointer<DiceBowlTable> self(this);
    // A shaker already over the dice holds the result back, a locked table at rest covers first,
    // and everything else pours from the park, including a roll that replaces one in flight.
    const bool shaking = (_state == State::CLOSING || _state == State::SHAKING) && _covering();
    const bool cover = !shaking && _locked && (_state == State::EMPTY || _state == State::RESTING);
    const RollCase c = shaking ? RollCase::PENDING : cover ? RollCase::COVER : RollCase::PARK;
    const bool at_once = short_roll || _reduced_motion();

    _faces = faces;
    _plan = _plan_for(faces, seed, c, at_once);
    _await_pour = false;
    _seed = seed;
    if (at_once) {
        // Whoever waited for an earlier roll is told before this one lands.
        _pending = false;
        _waiters.resume_all(RollOutcome::Superseded);
        if (!self) co_return RollOutcome::Cancelled;
        _finish();
        co_return RollOutcome::Landed;
    }
    switch (c) {
        case RollCase::PENDING:
            _pending = true;
            break;
        case RollCase::COVER:
            cover_and_shake(seed);
            // Set after the call, since cover_and_shake clears the flag.
            _pending = true;
            break;
        case RollCase::PARK:
            _pour_from_park();
            break;
    }
    // Earlier callers are resumed before this roll joins the waiters, or it would be told
    // Superseded by its own start. One of them may destroy the table, hence the check.
    _waiters.resume_all(RollOutcome::Superseded);
    if (!self) co_return RollOutcome::Cancelled;
    const RollOutcome outcome = co_await _waiters.wait();
    // The table may be gone by now: only the outcome is returned.
    co_return outcome;
}

void DiceBowlTable::skip() {
    if ((_state == State::CLOSING || _state == State::SHAKING || _state == State::ROLLING) && _plan) _finish();
}

void DiceBowlTable::cancel() {
    const bool active = _state == State::CLOSING || _state == State::SHAKING || _state == State::ROLLING;
    _pending = false;
    _await_pour = false;
    _on_cancel(active);
    if (active) {
        // Neither a cover nor a throw in progress writes _rest_xf here, so it still holds the
        // poses from before.
        if (_rest_xf.size() == _timing.count) {
            _state = State::RESTING;
            for (int i = 0; i < _timing.count; ++i) _stage->set_die(i, _rest_xf[i]);
        } else {
            _state = State::EMPTY;
            _hide_dice();
        }
    }
    _waiters.resume_all(RollOutcome::Cancelled);
}

void DiceBowlTable::highlight_winners(const QList<int>& win) {
    QList<int> dice;
    // Faces and zones share the symbol index: faces 2, 5, 2 with win holding 2 light dice 0 and 2
    // and zone 2.
    for (int i = 0; i < _faces.size(); ++i)
        if (win.contains(_faces[i])) dice.append(i);
    _stage->highlight(dice);
    _stage->highlight_zones(win);
}

// ---- the timeline ----

void DiceBowlTable::_step(double d) {
    _t += d;
    // Read before the fade, so the frame in which the last flash ends still reports one to
    // _frame_done.
    const bool flash_ran = !_flash.isEmpty();
    for (auto it = _flash.begin(); it != _flash.end();) {
        // At 2.5 levels per second a flash lasts 0.4 s; its final 0 is fed before the entry is
        // erased.
        it.value() = std::max(0.0, it.value() - FLASH_FADE * d);
        _feed_flash(it.key(), it.value());
        it = it.value() <= 0 ? _flash.erase(it) : std::next(it);
    }
    bool jumped = false;
    if (_state == State::CLOSING || _state == State::SHAKING)
        jumped = _lock_step(d);
    else if (_state == State::ROLLING)
        _roll_step();
    // A lift that starts this frame already stands where its clock says;
    // stepping it too would run the shaker a frame ahead of the dice.
    if (!jumped) _shaker_step(d);
    _frame_done(flash_ran);
}

bool DiceBowlTable::_lock_step(double d) {
    const double before = _lock_t;
    _lock_t += d;
    if (_state == State::CLOSING) {
        // Shrinking starts gently: 0.2 s in, k is 0.5 and the scale 0.75; at 0.4 s the dice are
        // hidden.
        const double k = std::clamp(_lock_t / SHRINK_S, 0.0, 1.0);
        if (_from.size() == _timing.count)
            for (int i = 0; i < _timing.count; ++i) _stage->set_die(i, _from[i], 1 - k * k, k < 1);
        else
            _hide_dice();
        if (_lock_t >= _timing.rise_s) _state = State::SHAKING;
    }
    if (_state == State::SHAKING) _hide_dice();

    const double ts = _timing.table_start;
    if (_pending && _covering() && _lock_t >= ts) {
        // The loop is left only on a frame that crosses a boundary, where into is smaller than the
        // frame. With a start of 2.15 and a loop of 0.55, a 0.016 s frame ending at 2.71 is 0.01
        // past the boundary at 2.70 and jumps; one ending at 2.80 shakes on until 3.25.
        const double into = std::fmod(_lock_t - ts, _timing.loop_s);
        if (before < ts || into < d) {
            _jump_with_shaker(std::min(into, _lock_t - ts));
            _roll_step();
            return true;
        }
    }
    if (_covering()) _pose_lock();

    // A remainder below d means a multiple of the interval fell within this frame. The landing is
    // tested before the felt rattle, whose remainder is also small on that frame and would
    // otherwise take its place.
    if (_lock_t >= _timing.rise_s && _lock_t < _timing.rise_s + _timing.air_s &&
        std::fmod(_lock_t, AIR_RATTLE_S) < d)
        _play(QStringLiteral("dice_hit"), 0.9 + 0.3 * _unseeded());
    else if (before < ts && _lock_t >= ts)
        _play(QStringLiteral("dice_land"));
    else if (_lock_t >= ts && std::fmod(_lock_t - ts, TABLE_RATTLE_S) < d)
        _play(QStringLiteral("dice_hit"), 0.8 + 0.2 * _unseeded());
    return false;
}

// _event_i restarts with the clock, otherwise the sounds of the new plan would begin where the
// last one stopped.
void DiceBowlTable::_start_rolling(double t0) {
    _pending = false;
    _t = t0;
    _event_i = 0;
    _state = State::ROLLING;
}

void DiceBowlTable::_roll_step() {
    _before_roll_dice();
    // The clock is held at 0 as long as the pour is awaited, so pour_start counts from the end of
    // the wait.
    if (_await_pour) {
        _t = 0;
        _hide_dice();
        return;
    }
    if (!_plan) return;
    const DiceRollPlan& plan = *_plan;
    // With the default times the throw starts at 0.75 s on the roll clock, the dice lie still from
    // 2.65, slide from 2.80 and finish at 3.45.
    const double jump_t = _t - _timing.pour_start;
    if (jump_t < 0) {
        _hide_dice();
        return;
    }
    if (jump_t < _timing.flight_s) {
        for (int i = 0; i < _timing.count; ++i)
            _stage->set_die(i, plan.pose(i, jump_t), plan.scale_at(i, jump_t), plan.revealed(i, jump_t));
        // A loop, because a long frame may pass several events; it stops at the first later one,
        // so events must be sorted by time.
        while (_event_i < plan.events.size() && plan.events[_event_i].t <= jump_t) {
            const bool knock = plan.events[_event_i].kind == DiceRollPlan::Event::Kind::Knock;
            _play(knock ? QStringLiteral("dice_hit") : QStringLiteral("dice_bounce"));
            ++_event_i;
        }
        return;
    }
    const double slide_t = jump_t - _timing.flight_s - _timing.beat_s;
    if (slide_t < 0) {
        for (int i = 0; i < _timing.count; ++i) _stage->set_die(i, plan.reveal[i]);
        return;
    }
    if (slide_t < _timing.slide_s) {
        for (int i = 0; i < _timing.count; ++i) _stage->set_die(i, plan.slide_pose(i, slide_t));
        return;
    }
    _finish();
}

void DiceBowlTable::_finish() {
    if (!_plan) return;
    _pending = false;
    _await_pour = false;
    // The dice come to rest on the plan's own faces, so faces and dice agree
    // also when a skip finishes the last plan after other dice were shown.
    _faces = _plan->faces;
    _rest_xf = _plan->cluster;
    _state = State::RESTING;
    _on_finish();
    for (int i = 0; i < _timing.count; ++i) _stage->set_die(i, _rest_xf[i]);
    ++_rolls_completed;
    refresh();
    // Comes last, once state, poses and print agree, because listeners and resumed callers may
    // read the table or start a new roll.
    _land();
}

// A listener may delete the table during the signal; the waiters are a member and go with it, so
// they are touched only if it still stands.
void DiceBowlTable::_land() {
    QPointer<DiceBowlTable> self(this);
    emit landed(_faces);
    if (self) _waiters.resume_all(RollOutcome::Landed);
}

// ---- print, chips, flashes ----

void DiceBowlTable::refresh() {
    const QString sig = DiceTablePrint::signature(staged, placed, settling, history, hint);
    // The signature spares the print layer a repaint when none of its inputs changed; the chips
    // are fed on every call.
    if (sig != _print_sig) {
        _print_sig = sig;
        _stage->refresh_print();
    }
    _feed_chips();
}

void DiceBowlTable::_paint_print(QPainter& p) const {
    std::array<qint64, 6> amounts{};
    for (int s = 0; s < 6; ++s) amounts[size_t(s)] = DiceTablePrint::amount(_symbols[size_t(s)], staged, placed, settling);
    DiceTablePrint::paint(p, _print, amounts, history, hint);
}

void DiceBowlTable::flash(const QString& symbol) {
    const int i = symbol_index(symbol);
    if (i < 0) return;
    _flash[i] = 1.0;
    _feed_flash(i, 1.0);
}

// ---- input and anchors ----

QString DiceBowlTable::spot_at(const QPointF& p) const {
    for (int i = 0; i < 6; ++i) {
        QPolygonF quad;
        // Outlines come in stage pixels: at _px 1.5 a corner at 300 lies at 200 in table
        // coordinates.
        for (const QPointF& c : _stage->zone_outline(i)) quad << c / _px;
        if (quad.size() == 4 && quad.containsPoint(p, Qt::OddEvenFill)) return _symbols[size_t(i)];
    }
    return {};
}

bool DiceBowlTable::claims(const QPointF& p) const {
    return p.y() >= _cover_top && QRectF(rect()).contains(p);
}

void DiceBowlTable::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    const int h = !_locked && claims(pos) ? symbol_index(spot_at(pos)) : -1;
    if (h != _hover) {
        _hover = h;
        _feed_hover();
    }
    event->ignore();
}

void DiceBowlTable::mousePressEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    if (!UiKit::is_tap(event) || !claims(pos)) {
        event->ignore();
        return;
    }
    const QString symbol = spot_at(pos);
    // A zone wins over the skip even during a throw, and the lock is not tested, so receivers of
    // spot_pressed also get taps on a locked table.
    if (!symbol.isEmpty()) {
        event->accept();
        emit spot_pressed(symbol);
    } else if (_state == State::ROLLING) {
        event->accept();
        skip();
    } else {
        event->ignore();
    }
}

QPointF DiceBowlTable::chip_anchor(const QString& symbol) const {
    const int i = symbol_index(symbol);
    if (i < 0) return QPointF(width() / 2.0, height() / 2.0);
    return _stage->screen_of(_chip_point(i)) / _px;
}

QPointF DiceBowlTable::spot_global_center(const QString& symbol) const {
    const int i = symbol_index(symbol);
    const QPointF local = i < 0 ? QRectF(rect()).center() : _stage->screen_of(_zone_band(i)) / _px;
    const QWidget* w = window();
    // Mapped to the top-level window, not the screen; a table that is its own window needs no
    // mapping.
    return w && w != this ? mapTo(w, local) : local;
}

QPointF DiceBowlTable::dice_global_center() const {
    const QPointF local = _stage->screen_of(Vec3{0, 0, 0}) / _px;
    const QWidget* w = window();
    return w && w != this ? mapTo(w, local) : local;
}

// ---- helpers ----

void DiceBowlTable::_play(const QString& key, double pitch) const {
    if (Sfx* sfx = Sfx::instance()) sfx->play(key, pitch);
}

double DiceBowlTable::_unseeded() { return QRandomGenerator::global()->generateDouble(); }

bool DiceBowlTable::_reduced_motion() {
    const Fx* fx = Fx::instance();
    return fx && fx->reduced_motion;
}
