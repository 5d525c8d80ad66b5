/*
 * Runs the cup and dice as a state machine driven by clock frames. step() advances the one running
 * animation, animate() writes its poses for a progress from 0 to 1, and _finish() puts the dice at
 * rest. A roll fixes its draws in _record at the start, so _roll_step works poses out from
 * progress and frame length cannot alter where the dice end. roll() suspends on _waiters until a
 * landing, a cancel, a later roll or destruction resumes it. Signals and resumed callers may call
 * back in or delete the object, so state is settled before they run and checked afterwards.
 */
#include "games/seven_up_down/sud_cup_roll.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "engine/clock.h"
#include "engine/seeded_rng.h"
#include "games/kit/pieces/motion_curves.h"
#include "games/seven_up_down/sud_stage.h"
#include "services/fx.h"
#include "services/sfx.h"
#include "ui/components/die_3d.h"

namespace {

constexpr double TAU = 2 * std::numbers::pi;

// Three random draws can give a vector too short to have a direction; the x axis then stands in.
Vec3 unit_or_x(const Vec3& v) { return v.normalized({1, 0, 0}); }

}  // namespace

SudCupRoll::SudCupRoll(Paths paths, QObject* parent) : QObject(parent), _paths(std::move(paths)) {
    if (Clock* c = Clock::instance()) {
        connect(c, &Clock::frame, this, &SudCupRoll::step);
        // Without a clock no roll can land: nobody is left waiting for one.
        connect(c, &QObject::destroyed, this, [this] { _waiters.resume_all(RollOutcome::Cancelled); });
    }
}

// Resumes suspended callers while the members still exist; after its co_await, roll() reads only a
// local.
SudCupRoll::~SudCupRoll() { _waiters.resume_all(RollOutcome::Cancelled); }

bool SudCupRoll::valid(const QList<int>& dice) {
    return dice.size() == DICE && std::all_of(dice.begin(), dice.end(), [](int v) { return v >= 1 && v <= 6; });
}

Quat SudCupRoll::upright(int value, double yaw) {
    const QMatrix4x4 m = Die3D::upright_basis(value, yaw);
    auto col = [&](int c) {
        const QVector4D v = m.column(c);
        return Vec3{v.x(), v.y(), v.z()};
    };
    return Quat::from_matrix(Mat3::from_columns(col(0), col(1), col(2)));
}

// Two sines of unrelated speed keep the shake from looking regular; it stays within 0.11 radians
// either way.
double SudCupRoll::shake_at(double t) { return std::sin(38 * t) * 0.07 + std::sin(23 * t) * 0.04; }

// A fall from the cup, then three parabolic hops between contacts, each peaking halfway. At u =
// 0.49 the first hop has g = 0.5 and height 150 * 0.62 = 93; after the last contact, 0.86, the die
// stays down.
double SudCupRoll::bounce_height(int i, double u) {
    if (u <= CONTACTS[0]) {
        const double p = POUR[size_t(i)];
        const double x = std::clamp((u - p) / (CONTACTS[0] - p), 0.0, 1.0);
        return CUP_LIFT * (1 - x * x);
    }
    for (size_t k = 1; k < CONTACTS.size(); ++k) {
        if (u > CONTACTS[k]) continue;
        const double g = (u - CONTACTS[k - 1]) / (CONTACTS[k] - CONTACTS[k - 1]);
        return DROP_H * AMPS[k] * 4 * g * (1 - g);
    }
    return 0;
}

bool SudCupRoll::die_shown(int i) const {
    if (_faces.size() != DICE) return false;
    switch (_state) {
        case State::RESTING:
        case State::GATHERING:
            return true;
        case State::ROLLING:
            // roll() emits changed() in state ROLLING before _setup_roll has made the record, so a
            // listener can get here without one.
            return _record && _record->progress >= _record->tracks[size_t(i)].pour;
        default:
            return false;
    }
}

QList<int> SudCupRoll::dice_faces() const {
    QList<int> out;
    // Read from the orientations, not from _faces, so during a tumble the two can differ.
    for (const Die& d : _dice) out.append(SudStage::top_value(d.orientation.to_matrix()));
    return out;
}

// ---- operations ----

void SudCupRoll::show_resting(const QList<int>& dice) {
    // Only the count is checked here; upright() clamps the values.
    if (dice.size() != DICE || _state == State::ROLLING) return;
    ++_generation;
    _stop();
    _record.reset();
    _faces = dice;
    for (int i = 0; i < DICE; ++i) _dice[size_t(i)] = {REST[size_t(i)], 0, upright(dice[i], rest_yaw(i)), 1};
    _cup = {CUP_PARK, 0, 0, 0};
    _state = State::RESTING;
    emit changed();
    emit moved();
}

void SudCupRoll::cover_and_shake() {
    if (busy()) return;
    ++_generation;
    _stop();
    if (_reduced_motion()) {
        _state = State::COVERED;
        _cup = {CUP_COVER, 0, 0, 0};
        _play(QStringLiteral("dice_shake"));
        emit changed();
        emit moved();
        return;
    }
    _state = State::GATHERING;
    emit changed();
    // The gather interpolates from this snapshot. Starting from the current poses would apply the
    // eased share again on every frame.
    _gather_from = _dice;
    _gather_cup = _cup.position;
    _anim = Anim::GATHER;
    _anim_generation = _generation;
    _anim_elapsed = 0;
    animate(_generation, 0);
}

QCoro::Task<RollOutcome> SudCupRoll::roll(QList<int> dice, double seconds) {
    // Refused before the generation is raised, so a roll already running carries on.
    if (!valid(dice)) co_return RollOutcome::Refused;
    QPointer<SudCupRoll> self(this);
    const int generation = ++_generation;
    _stop();
    // A replaced roll's draws must not place these dice.
    _record.reset();
    _faces = dice;
    // Whoever waited for an earlier roll is told before this one starts.
    _waiters.resume_all(RollOutcome::Superseded);
    // A resumed caller may have deleted this object or started a roll of its own; in the second
    // case the newer roll owns the dice and this one must not touch them.
    if (!self) co_return RollOutcome::Cancelled;
    if (_generation != generation) co_return RollOutcome::Superseded;
    // Also catches zero and negative durations, which step() would otherwise divide by. With the
    // record cleared above, _finish uses the fixed REST places.
    if (_reduced_motion() || seconds <= INSTANT_S) {
        _finish(dice);
        co_return RollOutcome::Landed;
    }
    _state = State::ROLLING;
    emit changed();
    if (!self) co_return RollOutcome::Cancelled;
    _setup_roll(dice, seconds);
    _play(QStringLiteral("dice_shake"), 0.9);
    _anim = Anim::ROLL;
    _anim_generation = generation;
    _anim_elapsed = 0;
    animate(generation, 0);
    const RollOutcome outcome = co_await _waiters.wait();
    // The roll may be gone by now: only the outcome is returned.
    co_return outcome;
}

void SudCupRoll::skip() {
    if (_state != State::ROLLING || !_record) return;
    ++_generation;
    _stop();
    // The record already holds the resting poses, so a skipped roll ends exactly as it would have
    // if played out.
    _finish(_record->dice);
}

void SudCupRoll::cancel() {
    ++_generation;
    _stop();
    _record.reset();
    if (_state == State::ROLLING || _state == State::GATHERING) {
        _state = State::COVERED;
        emit changed();
    }
    // Told last, once the state is settled, because a resumed caller may start a new roll or
    // delete this object.
    _waiters.resume_all(RollOutcome::Cancelled);
}

// Leaves state, record and generation alone; callers raise the generation themselves.
void SudCupRoll::_stop() { _anim = Anim::NONE; }

// ---- the frame ----

void SudCupRoll::step(double d) {
    _t += d;
    const double shake_before = _cup.shake;
    if (_state == State::COVERED && !_reduced_motion()) {
        _cup.shake = shake_at(_t);
        // True on the frame that crosses a multiple of 0.9 s: with d = 0.016, going from 0.892 to
        // 0.908 leaves a remainder of 0.008, which is below d.
        if (std::fmod(_t, SHAKE_SOUND_S) < d) _play(QStringLiteral("dice_shake"), 0.95 + 0.1 * _noise());
    } else {
        _cup.shake = 0;
    }
    if (_anim != Anim::NONE) {
        _anim_elapsed += d;
        // During a roll the record exists, because wherever it is cleared the animation is ended
        // too.
        const double length = _anim == Anim::GATHER ? GATHER_S : _record->seconds;
        const double u = std::min(1.0, _anim_elapsed / length);
        // Copied before animate(), whose moved() listeners may start, skip or cancel something;
        // the check below then keeps this frame from ending an animation it did not run.
        const int generation = _anim_generation;
        const Anim anim = _anim;
        animate(generation, u);
        if (u >= 1 && generation == _generation && _anim == anim) {
            _anim = Anim::NONE;
            if (anim == Anim::GATHER) {
                _state = State::COVERED;
                emit changed();
                _play(QStringLiteral("dice_shake"));
            } else {
                _finish(_record->dice);
            }
            return;
        }
    }
    // While covered, only the shake moves the cup, and animate() is not there to report it.
    if (_cup.shake != shake_before) emit moved();
}

void SudCupRoll::animate(int generation, double u) {
    if (generation != _generation || _anim == Anim::NONE) return;
    if (_anim == Anim::GATHER)
        _gather_step(u);
    else if (_record)
        _roll_step(u);
    emit moved();
}

void SudCupRoll::_gather_step(double u) {
    const double e = MotionCurves::c(u);
    for (int i = 0; i < DICE; ++i) {
        // The dice end 20 units either side of the cup's centre, at x = 780 and 820.
        const QPointF to = CUP_COVER + QPointF((i - 0.5) * GATHER_SPREAD, 0);
        Die& d = _dice[size_t(i)];
        d.position = _gather_from[size_t(i)].position + (to - _gather_from[size_t(i)].position) * e;
    }
    if (_paths.gather) {
        const Cup c = _paths.gather(u, _gather_cup);
        // Copied field by field, since assigning the whole cup would overwrite the shake that
        // step() has just set.
        _cup.position = c.position;
        _cup.lift = c.lift;
        _cup.tilt = c.tilt;
    }
}

// ---- the roll ----

quint64 SudCupRoll::_roll_seed(const QList<int>& dice) const {
    QStringList parts;
    for (int v : dice) parts << QString::number(v);
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return SeededRng::hash_text(parts.join(QLatin1Char(',')) + QString::number(us));
}

double SudCupRoll::_noise() { return QRandomGenerator::global()->generateDouble(); }

void SudCupRoll::_setup_roll(const QList<int>& dice, double seconds) {
    // Every draw below comes from this generator in a fixed order, so an equal seed gives an equal
    // look; a draw added in the middle changes all later ones.
    SeededRng rng(_roll_seed(dice));
    Record r;
    r.dice = dice;
    r.seconds = seconds;
    const double jog = rng.uniform(16, 30);
    r.jog = rng.randf() < 0.5 ? jog : -jog;
    for (int i = 0; i < DICE; ++i) {
        Track& t = r.tracks[size_t(i)];
        t.start = CUP_COVER + QPointF((i - 0.5) * 46 + rng.uniform(-6, 6), 26 + 10 * i);
        t.pour = POUR[size_t(i)];
        // Drawn into locals because C++ leaves the evaluation order of constructor arguments in
        // parentheses open.
        const double rx = rng.uniform(-20, 20);
        const double ry = rng.uniform(-14, 14);
        // The resting places are 176 apart across, less at most 40 from these draws. The 136 left
        // exceeds MIN_GAP (106.08), so the push in _roll_step never shifts dice at rest.
        t.rest = REST[size_t(i)] + QPointF(rx, ry);
        const double a = rng.uniform(-1, 1), b = rng.uniform(-0.4, 0.4), c = rng.uniform(-1, 1);
        t.axis1 = unit_or_x({a, b, c});
        const double p = rng.uniform(-1, 1), q = rng.uniform(-1, 1), s = rng.uniform(-1, 1);
        t.axis2 = unit_or_x({p, q, s});
        t.turn1 = TAU * rng.uniform(3, 4.5);
        t.turn2 = TAU * rng.uniform(1, 2);
        const double yaw = rng.uniform(-0.12, 0.12) + (i == 0 ? -0.05 : 0.05);
        t.final = upright(dice[i], yaw);
        // Chosen so that correction * _spin(t, 1) equals final; for unit quaternions the conjugate
        // is the inverse. It needs the axes, turns, pour and final set above.
        t.correction = (t.final * _spin(t, 1).conjugate()).normalized();
    }
    r.cup_from = _cup.position;
    _record = r;
}

// Both turns start fast and slow to a stop at SPIN_END: halfway there, c = 0.5 gives e = 1 -
// 0.5^2.4, about 0.81.
Quat SudCupRoll::_spin(const Track& t, double u) {
    const double c = std::clamp((u - t.pour) / (SPIN_END - t.pour), 0.0, 1.0);
    const double e = 1 - std::pow(1 - c, SPIN_EASE);
    return Quat::from_axis_angle(t.axis1, t.turn1 * e) * Quat::from_axis_angle(t.axis2, t.turn2 * e);
}

void SudCupRoll::_roll_step(double u) {
    Record& r = *_record;
    r.progress = u;
    if (_paths.pour) {
        const Cup c = _paths.pour(u, r.cup_from);
        _cup.position = c.position;
        _cup.lift = c.lift;
        _cup.tilt = c.tilt;
    }
    // A loop, because one long frame can pass both pour times; the counter gives each die one
    // sound.
    while (r.poured < DICE && u >= r.tracks[size_t(r.poured)].pour) {
        _play(QStringLiteral("dice_roll"), 1 + 0.08 * r.poured);
        ++r.poured;
    }
    const double last = CONTACTS.back();
    for (int i = 0; i < DICE; ++i) {
        const Track& t = r.tracks[size_t(i)];
        Die& d = _dice[size_t(i)];
        const Quat spun = t.correction * _spin(t, u);
        if (u < t.pour) {
            // Still in the cup: the die rides on its lift at half size, and die_shown() keeps it
            // hidden.
            d = {t.start, _cup.lift, spun.normalized(), 0.5};
            continue;
        }
        d.scale = 0.5 + 0.5 * MotionCurves::s(t.pour, t.pour + 0.2, u);
        // Travel ends at the last contact, so the die does not slide on towards its place after
        // its final bounce.
        const double h = std::clamp((u - t.pour) / (last - t.pour), 0.0, 1.0);
        d.position = t.start + (t.rest - t.start) * (1 - std::pow(1 - h, TRAVEL_EASE));
        // The dice swerve in opposite directions, and the second factor takes the swerve away
        // again before the end.
        const double swerve = MotionCurves::s(0.3, 0.45, u) * (1 - MotionCurves::s(0.45, 0.9, u)) * r.jog;
        d.position.ry() += i == 0 ? swerve : -swerve;
        d.height = bounce_height(i, u);
        Quat q = spun;
        if (u > SPIN_END) {
            // One sway that dies away: the sine term is zero at k = 0 and k = 1, so the rock
            // starts without a jump and ends on the final orientation.
            const double k = (u - SPIN_END) / (1 - SPIN_END);
            const Vec3 axis = unit_or_x({1, 0, 0.4 * (i - 0.5)});
            q = Quat::from_axis_angle(axis, ROCK * std::sin(TAU * k) * (1 - k)) * q;
        }
        d.orientation = q.normalized();
    }
    // Apart along the line between them, each by half the shortfall;
    // worked out afresh every step, so the pushes never add up.
    Die& a = _dice[0];
    Die& b = _dice[1];
    const QPointF between = b.position - a.position;
    const double gap = std::hypot(between.x(), between.y());
    // Dice a full edge or more apart in height may pass over each other. Otherwise a gap of 90 is
    // short by 16.08, and each die moves 8.04.
    if (gap < MIN_GAP && std::abs(a.height - b.height) < EDGE) {
        // Centres this close give no usable direction, and dividing by the gap could divide by
        // zero.
        const QPointF dir = gap < 0.01 ? QPointF(1, 0) : between / gap;
        const QPointF push = dir * ((MIN_GAP - gap) / 2);
        a.position -= push;
        b.position += push;
        // The dice start closer than MIN_GAP inside the cup, so a push that early must not sound;
        // the flag limits the knock to one a roll.
        if (u > KNOCK_FROM && !r.knocked) {
            r.knocked = true;
            _play(QStringLiteral("dice_hit"), 1.1);
        }
    }
    // Catches up on every contact a long frame has passed, in order and once each.
    while (r.next_contact < int(CONTACTS.size()) && u >= CONTACTS[size_t(r.next_contact)]) {
        const int k = r.next_contact;
        _play(k == 0 ? QStringLiteral("dice_hit") : QStringLiteral("dice_bounce"), 1 + 0.06 * k);
        if (k == 1) _play(QStringLiteral("dice_hit"), 1.15);
        ++r.next_contact;
    }
}

void SudCupRoll::_finish(QList<int> dice) {
    for (int i = 0; i < DICE; ++i) {
        Die& d = _dice[size_t(i)];
        if (_record) {
            d.position = _record->tracks[size_t(i)].rest;
            d.orientation = _record->tracks[size_t(i)].final;
        } else {
            d.position = REST[size_t(i)];
            d.orientation = upright(dice[i], rest_yaw(i));
        }
        d.height = 0;
        d.scale = 1;
    }
    // Everything is settled before the first signal, so a listener sees a finished roll and may
    // start another.
    _record.reset();
    _anim = Anim::NONE;
    _faces = dice;
    _cup = {CUP_PARK, 0, 0, 0};
    _state = State::RESTING;
    QPointer<SudCupRoll> self(this);
    _play(QStringLiteral("dice_land"));
    emit changed();
    if (self) emit moved();
    // The waiters first: a listener that starts another roll must not make
    // this landing look replaced.
    if (self) _waiters.resume_all(RollOutcome::Landed);
    if (self) emit landed(dice);
}

// ---- helpers ----

void SudCupRoll::_play(const QString& key, double pitch) {
    if (Sfx* sfx = Sfx::instance()) sfx->play(key, pitch);
}

bool SudCupRoll::_reduced_motion() {
    const Fx* fx = Fx::instance();
    // Without an Fx instance the motion plays in full.
    return fx && fx->reduced_motion;
}
