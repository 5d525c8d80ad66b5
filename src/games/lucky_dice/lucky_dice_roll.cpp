/*
 * Moves three dice by formula, not simulation: the end pose is drawn before a roll starts, and
 * each frame's pose follows from the roll's progress. The public operations set _state,
 * _generation and _record; step, run on every clock frame, advances _t and turns them into die
 * poses, jar movement and sounds, and _sync_dice passes the poses to the stage. Callers of roll
 * are parked in _waiters until the roll lands, is replaced or is cancelled. Resumed callers and
 * signal handlers may delete this object or start another roll, so roll rechecks a QPointer and
 * the generation after running them.
 */
#include "games/lucky_dice/lucky_dice_roll.h"

#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>

#include "engine/clock.h"
#include "games/kit/pieces/motion_curves.h"
#include "games/lucky_dice/lucky_stage.h"
#include "services/fx.h"
#include "services/sfx.h"
#include "ui/components/die_3d.h"

namespace {
constexpr double PI = std::numbers::pi;

quint64 micro_clock() {
    return quint64(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}
}  // namespace

// The stage is a plain pointer tested only for null, so it has to outlive this object. _noise
// feeds only the pitch of the shaking sounds; landing spots come from _rng, which is seeded again
// for each animated roll.
LuckyDiceRoll::LuckyDiceRoll(LuckyStage* stage, QObject* parent)
    : QObject(parent), _stage(stage), _noise(micro_clock()) {
    if (Clock* c = Clock::instance()) {
        connect(c, &Clock::frame, this, &LuckyDiceRoll::step);
        // Without a clock no roll can land: nobody is left waiting for one.
        connect(c, &QObject::destroyed, this, [this] { _waiters.resume_all(RollOutcome::Cancelled); });
    }
}

LuckyDiceRoll::~LuckyDiceRoll() {
    // The callers learn it was cancelled and must not come back here.
    _waiters.resume_all(RollOutcome::Cancelled);
}

// ---- operations ----

bool LuckyDiceRoll::valid_faces(const QList<int>& dice) {
    return dice.size() == DICE && std::all_of(dice.begin(), dice.end(), [](int v) { return v >= 1 && v <= 6; });
}

// Rejected faces leave the picture as it was. Raising the generation and dropping the record turns
// a late animate call for an older roll into a no-op.
void LuckyDiceRoll::show_resting(const QList<int>& dice) {
    if (!valid_faces(dice) || _state == State::ROLLING) return;
    ++_generation;
    _record.reset();
    _faces = dice;
    for (int i = 0; i < DICE; ++i) _dice[size_t(i)] = {REST[size_t(i)], basis_for(dice[i], rest_yaw(i))};
    _state = State::RESTING;
    _sync_dice();
    emit changed();
}

// From here step calls _shake_step on each frame, except under reduced motion, where the dice stay
// put. A position of exactly zero marks a die that was never placed.
void LuckyDiceRoll::cover_and_shake() {
    if (_state == State::COVERED || _state == State::ROLLING) return;
    ++_generation;
    _record.reset();
    // The dice keep their orientation until the first frame of shaking.
    for (int i = 0; i < DICE; ++i)
        if (_dice[size_t(i)].position == Vec3{}) _dice[size_t(i)].position = REST[size_t(i)];
    _state = State::COVERED;
    _play(QStringLiteral("dice_shake"));
    _sync_dice();
    emit changed();
}

QCoro::Task<RollOutcome> LuckyDiceRoll::roll(QList<int> dice, double seconds) {
    if (!valid_faces(dice)) co_return RollOutcome::Refused;
    QPointer<LuckyDiceRoll> self(this);
    // Claimed before any outside code can run: a caller resumed below may start a newer roll, and
    // the mismatch then stops this one before it overwrites the newer roll's state.
    const int generation = ++_generation;
    _record.reset();
    _faces = dice;
    // Whoever waited for the roll this one replaces is told first.
    _waiters.resume_all(RollOutcome::Superseded);
    if (!self) co_return RollOutcome::Cancelled;
    if (_generation != generation) co_return RollOutcome::Superseded;

    // Nothing is left to wait for on this path. The signals sent by _finish may have deleted this
    // object, so the return after it touches no member.
    if (_reduced_motion() || seconds <= INSTANT_S) {
        std::array<Vec3, DICE> rest = REST;
        std::array<Quat, DICE> final;
        for (int i = 0; i < DICE; ++i) final[size_t(i)] = basis_for(dice[i], rest_yaw(i));
        _finish(rest, final);
        co_return RollOutcome::Landed;
    }

    _state = State::ROLLING;
    emit changed();
    if (!self) co_return RollOutcome::Cancelled;
    if (_generation != generation) co_return RollOutcome::Superseded;
    // Has to come before _setup_roll, which draws the rest spots and yaws from _rng.
    _rng.seed(_roll_seed(dice));
    // The jar's knock as the roll starts.
    _thump = 1;
    _play(QStringLiteral("dice_bounce"), 0.7);
    _setup_roll(dice, seconds);
    _play(QStringLiteral("dice_roll"));
    const RollOutcome outcome = co_await _waiters.wait();
    // The roll may be gone by now: only the outcome is returned.
    co_return outcome;
}

void LuckyDiceRoll::skip() {
    if (_state != State::ROLLING || !_record) return;
    ++_generation;
    std::array<Vec3, DICE> rest;
    std::array<Quat, DICE> final;
    for (int i = 0; i < DICE; ++i) {
        rest[size_t(i)] = _record->tracks[size_t(i)].rest;
        final[size_t(i)] = _record->tracks[size_t(i)].final;
    }
    _faces = _record->dice;
    _finish(rest, final);
}

void LuckyDiceRoll::cancel() {
    ++_generation;
    _record.reset();
    if (_state == State::ROLLING || _state == State::GATHERING) {
        _state = State::COVERED;
        _sync_dice();
        emit changed();
    }
    _waiters.resume_all(RollOutcome::Cancelled);
}

double LuckyDiceRoll::roll_progress() const {
    if (_state != State::ROLLING || !_record) return -1;
    return std::clamp((_t - _record->t0) / _record->seconds, 0.0, 1.0);
}

QList<int> LuckyDiceRoll::dice_faces() const {
    if (_stage) return _stage->dice_faces();
    QList<int> out;
    for (const Die& d : _dice) out.append(LuckyStage::top_value(d.orientation.to_matrix()));
    return out;
}

// ---- the roll ----

Quat LuckyDiceRoll::rattle_rot(int i, double tau) {
    // The pose depends on tau alone, so a roll can carry on the shaking's tumble without a jump.
    // The rates differ per die, 11 and 7.5 for die 0 against 14 and 9.5 for die 2, which keeps the
    // dice from turning in step.
    const Vec3 a = Vec3{1, 0.4 * i, 0.3}.normalized();
    const Vec3 b = Vec3{0.2, 1, 0.5 - 0.3 * i}.normalized();
    const auto& w = RATTLE_W[size_t(i)];
    return Quat::from_axis_angle(a, tau * w[0]) * Quat::from_axis_angle(b, tau * w[1]);
}

// A fall from h0 that touches down at 0.2, then one arch between neighbouring contacts, and zero
// after 0.76. The pieces meet at height zero, so the path has no jumps. At u = 0.32 the first hop
// is halfway, s = 0.5, and the height is 2.2 × 0.45 × 4 × 0.25 = 0.99.
double LuckyDiceRoll::bounce_height(double u, double h0) {
    if (u <= CONTACTS[0]) {
        const double k = u / CONTACTS[0];
        return h0 * (1 - k * k);
    }
    for (size_t k = 1; k < CONTACTS.size(); ++k)
        if (u <= CONTACTS[k]) {
            const double s = (u - CONTACTS[k - 1]) / (CONTACTS[k] - CONTACTS[k - 1]);
            return HOP_SCALE * AMPS[k] * 4 * s * (1 - s);
        }
    return 0;
}

bool LuckyDiceRoll::separate(std::array<Vec3, DICE>& p) {
    static constexpr std::array<std::array<int, 2>, 3> PAIRS{{{0, 1}, {0, 2}, {1, 2}}};
    bool any = false;
    // Parting one pair can push a die into the third, hence the repeated passes; a pass that moves
    // nothing ends them early.
    for (int pass = 0; pass < SEPARATE_PASSES; ++pass) {
        bool moved = false;
        for (const auto& [a, b] : PAIRS) {
            Vec3& pa = p[size_t(a)];
            Vec3& pb = p[size_t(b)];
            const double dx = pb.x - pa.x, dz = pb.z - pa.z;
            const double dist = std::hypot(dx, dz);
            if (dist >= MIN_GAP - 0.001 || std::abs(pb.y - pa.y) >= 1) continue;
            // Dice almost on the same spot give no usable direction, so they part along x; this
            // also avoids dividing by zero.
            const double nx = dist > 0.01 ? dx / dist : 1, nz = dist > 0.01 ? dz / dist : 0;
            // Each die takes half the shortfall plus a sliver: at a distance of 1.0 the push is
            // 0.18 / 2 + 0.002 = 0.092, leaving a gap of 1.184. That is past the threshold above,
            // so rounding does not move the pair again.
            const double push = (MIN_GAP - dist) / 2 + 0.002;
            pa.x -= nx * push;
            pa.z -= nz * push;
            pb.x += nx * push;
            pb.z += nz * push;
            moved = true;
        }
        if (!moved) break;
        any = true;
    }
    return any;
}

Quat LuckyDiceRoll::basis_for(int value, double yaw) {
    const QMatrix4x4 m = Die3D::basis_for(value, yaw);
    return Quat::from_matrix({{m(0, 0), m(1, 0), m(2, 0)}, {m(0, 1), m(1, 1), m(2, 1)}, {m(0, 2), m(1, 2), m(2, 2)}});
}

Quat LuckyDiceRoll::_spin(int i, double u) const {
    // The rattle clock starts at real speed and eases to a stop at SPIN_END.
    const double x = std::clamp(u / SPIN_END, 0.0, 1.0);
    // The factor makes the slope at u = 0 equal to seconds, which is real speed. Over a 3.6 s roll
    // the rattle clock advances 3.6 × 0.88 / 2.4 = 1.32 s in all.
    const double elapsed = _record->seconds * SPIN_END / SPIN_EASE * (1 - std::pow(1 - x, SPIN_EASE));
    return rattle_rot(i, _record->t0 + elapsed);
}

void LuckyDiceRoll::_setup_roll(const QList<int>& dice, double seconds) {
    _record.emplace();
    _record->generation = _generation;
    _record->dice = dice;
    // _spin reads seconds and t0 from the record, so both must be set before the tracks are built.
    _record->seconds = seconds;
    _record->t0 = _t;
    for (int i = 0; i < DICE; ++i) {
        const Die& d = _dice[size_t(i)];
        const Vec3 cur = d.position == Vec3{} ? REST[size_t(i)] : d.position;
        Track& k = _record->tracks[size_t(i)];
        k.start = {cur.x, REST_Y, cur.z};
        k.h0 = std::max(0.0, cur.y - REST_Y);
        const double r1 = _rng.uniform(-REST_JITTER, REST_JITTER);
        const double r2 = _rng.uniform(-REST_JITTER, REST_JITTER);
        const double r3 = _rng.uniform(-YAW_JITTER, YAW_JITTER);
        k.rest = REST[size_t(i)] + Vec3{r1, 0, r2};
        k.final = basis_for(dice[i], rest_yaw(i) + r3);
        // Corrections put in front of the tumble: c0 times the spin at u = 0 gives the current
        // orientation, c times the spin at u = 1 the final one. animate blends from c0 to c, so
        // the tumble starts from the pose on show and ends on the chosen face.
        k.c0 = d.orientation.normalized() * _spin(i, 0).conjugate();
        k.c = k.final * _spin(i, 1).conjugate();
    }
    // Dice never placed show at once where their roll starts.
    for (int i = 0; i < DICE; ++i)
        if (_dice[size_t(i)].position == Vec3{}) _dice[size_t(i)].position = REST[size_t(i)];
    _sync_dice();
}

void LuckyDiceRoll::animate(int generation, double u) {
    if (generation != _generation || !_record || _record->generation != generation) return;
    Record& r = *_record;
    const double last = CONTACTS.back();
    std::array<Vec3, DICE> p;
    for (int i = 0; i < DICE; ++i) {
        const Track& k = r.tracks[size_t(i)];
        const double hu = std::clamp(u / last, 0.0, 1.0);
        // Sideways travel is fastest at first and ends with the last contact at 0.76. At u = 0.38,
        // hu is 0.5 and the die has covered 1 - 0.5^2.2, about 0.78 of the way.
        const double travel = 1 - std::pow(1 - hu, TRAVEL_EASE);
        const Vec3 flat = Vec3::lerp(k.start, k.rest, travel);
        p[size_t(i)] = {flat.x, REST_Y + bounce_height(u, k.h0), flat.z};

        Quat q = Quat::slerp(k.c0, k.c, MotionCurves::s(BLEND_FROM, SPIN_END, u)) * _spin(i, u);
        if (u > SPIN_END) {
            // One damped rock as the die settles, gone again at u = 1.
            const double s = (u - SPIN_END) / (1 - SPIN_END);
            const Vec3 axis = Vec3{1, 0, 0.3 * (i - 1)}.normalized();
            // Multiplied on the left, so the die rocks about an axis fixed in the stage. At u =
            // 0.91, s is 0.25 and the angle is 0.09 × 1 × 0.75 = 0.0675.
            q = Quat::from_axis_angle(axis, WOBBLE * std::sin(2 * PI * s) * (1 - s)) * q;
        }
        _dice[size_t(i)].orientation = q.normalized();
    }
    // separate must stay the first operand: it has to push the dice apart on every frame, while
    // the other two tests only limit the knock to one sound per roll.
    if (separate(p) && u > 0.25 && !r.knocked) {
        r.knocked = true;
        _play(QStringLiteral("dice_hit"), 1.1);
    }
    for (int i = 0; i < DICE; ++i) _dice[size_t(i)].position = p[size_t(i)];
    // A loop, because one long frame can pass several contacts; each still gets its sound, once.
    while (r.next_contact < int(CONTACTS.size()) && u >= CONTACTS[size_t(r.next_contact)]) {
        if (r.next_contact == 0)
            _play(QStringLiteral("dice_hit"), 1.0);
        else
            _play(QStringLiteral("dice_bounce"), 1 + 0.06 * r.next_contact);
        ++r.next_contact;
    }
    _sync_dice();
}

void LuckyDiceRoll::_finish(const std::array<Vec3, DICE>& rest, const std::array<Quat, DICE>& final) {
    QPointer<LuckyDiceRoll> self(this);
    for (int i = 0; i < DICE; ++i) _dice[size_t(i)] = {rest[size_t(i)], final[size_t(i)]};
    _record.reset();
    if (_stage && _stage->built()) _stage->set_shake({});
    _state = State::RESTING;
    _emphasis = 1;
    _play(QStringLiteral("dice_land"));
    _sync_dice();
    emit changed();
    if (!self) return;
    // A copy, since a handler of landed may start a roll that rewrites _faces while the signal is
    // still being delivered.
    const QList<int> dice = _faces;
    emit landed(dice);
    if (self) _waiters.resume_all(RollOutcome::Landed);
}

// ---- every frame ----

void LuckyDiceRoll::step(double d) {
    QPointer<LuckyDiceRoll> self(this);
    _t += d;
    Vec3 offset;
    const bool reduced = _reduced_motion();
    if (_state == State::COVERED && !reduced) {
        offset = {std::sin(41 * _t) * 0.055 + std::sin(17 * _t) * 0.035, std::abs(std::sin(29 * _t)) * 0.045, 0};
        _shake_step(d);
    }
    if (_state == State::ROLLING && _record) {
        const int generation = _record->generation;
        const double u = std::min(1.0, (_t - _record->t0) / _record->seconds);
        animate(generation, u);
        if (u >= 1 && _record && _record->generation == generation && _generation == generation) {
            // A roll that runs its full length ends through skip too, so both ways of landing
            // share the same targets and signals. Handlers run inside it, hence the check before
            // members are used again.
            skip();
            if (!self) return;
        }
    }
    if (_thump > 0) {
        _thump = std::max(0.0, _thump - THUMP_FALL * d);
        // A short vertical jolt of the jar as the roll starts.
        offset = {0, std::sin(30 * _thump) * _thump * 0.07, 0};
    }
    // Sent on zero offsets too, which puts the jar back in place once the shaking stops.
    if (_stage && _stage->built()) _stage->set_shake(offset);
    if (_emphasis > 0) {
        _emphasis = std::max(0.0, _emphasis - EMPHASIS_FALL * d);
        // The sine swells from 0 at landing to 1 when _emphasis reaches 0.5 and fades to 0 again,
        // about 1 / 0.35 = 2.9 s in all.
        if (_stage && _stage->built()) _stage->set_emphasis(reduced ? 0.0 : std::sin((1 - _emphasis) * PI));
    }
}

void LuckyDiceRoll::_shake_step(double d) {
    std::array<Vec3, DICE> p;
    for (int i = 0; i < DICE; ++i) {
        const double ph = 2.1 * i;
        // The last factor stays between 0.6 and 1, so a hop never exceeds HOP_ROOM.
        const double hop = std::abs(std::sin((5.2 + 0.6 * i) * _t + ph)) * HOP_ROOM * (0.8 + 0.2 * std::sin(1.3 * _t + ph));
        const double x = 0.55 * std::sin((3.6 + 0.5 * i) * _t + ph) + 0.75 * (i - 1);
        const double z = 0.5 * std::cos((3.1 + 0.6 * i) * _t + 1.3 * ph) - 0.1;
        p[size_t(i)] = LuckyTableGeometry::DOME_C + Vec3{x, REST_Y + hop, z};
        _dice[size_t(i)].orientation = rattle_rot(i, _t);
    }
    separate(p);
    for (int i = 0; i < DICE; ++i) _dice[size_t(i)].position = p[size_t(i)];
    _sync_dice();
    // The remainder is below d only on the first frame after a multiple of the period, so the
    // sound plays once per period without a timer of its own. HIT_SOUND_LEAD shifts the knocks
    // against the rattle.
    if (std::fmod(_t, SHAKE_SOUND_S) < d) _play(QStringLiteral("dice_shake"), _noise.uniform(0.95, 1.05));
    if (std::fmod(_t + HIT_SOUND_LEAD, HIT_SOUND_S) < d) _play(QStringLiteral("dice_hit"), _noise.uniform(0.9, 1.2));
}

void LuckyDiceRoll::_sync_dice() {
    if (!_stage || !_stage->built()) return;
    const bool shown = _state == State::ROLLING || _state == State::COVERED ||
                       (_state == State::RESTING && _faces.size() == DICE);
    for (int i = 0; i < DICE; ++i)
        _stage->set_die(i, _dice[size_t(i)].position, _dice[size_t(i)].orientation.to_matrix(), shown);
}

// ---- helpers ----

void LuckyDiceRoll::_play(const QString& key, double pitch) {
    if (Sfx* sfx = Sfx::instance()) sfx->play(key, pitch);
}

quint64 LuckyDiceRoll::_roll_seed(const QList<int>& dice) const {
    // The clock value gives equal dice a different roll each time; the hashed text reads like
    // 3,3,5@ followed by the microseconds.
    QStringList parts;
    for (int v : dice) parts << QString::number(v);
    return SeededRng::hash_text(parts.join(QLatin1Char(',')) + QLatin1Char('@') + QString::number(micro_clock()));
}

bool LuckyDiceRoll::_reduced_motion() { return Fx::motion_reduced(); }
