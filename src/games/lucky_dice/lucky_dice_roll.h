#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <array>
#include <optional>

#include <qcoro/qcorotask.h>

#include "engine/seeded_rng.h"
#include "games/dice/motion/quat.h"
#include "games/kit/round/draw_waiters.h"
#include "games/lucky_dice/lucky_table_geometry.h"

class LuckyStage;

// The life of the three Lucky 3 Dice in their glass jar, on every clock
// frame: at rest on the last result, shaken inside the closed jar while
// betting is closed, and rolled onto the server's faces: a fall, three
// hops, a slide to the rest spots and a settle. Each die's final
// orientation is chosen first (the server's face on top, a random yaw) and
// the tumble is composed so that it ends exactly there. Positions are in
// the stage's rig space; the stage is driven only through LuckyStage.
class LuckyDiceRoll : public QObject {
    Q_OBJECT
public:
    // In this order; the table never enters GATHERING, which reads as COVERED.
    enum class State { EMPTY, RESTING, GATHERING, COVERED, ROLLING };

    static constexpr int DICE = 3;
    static constexpr std::array<Vec3, 3> REST = LuckyTableGeometry::REST;
    static constexpr double REST_Y = 0.5;  // a die's centre above the jar's floor
    static constexpr double NORMAL_ROLL_S = 3.6;
    // Shorter than this lands at once.
    static constexpr double INSTANT_S = 0.05;
    static constexpr std::array<double, 4> CONTACTS{0.2, 0.44, 0.62, 0.76};
    static constexpr std::array<double, 4> AMPS{0, 0.45, 0.22, 0.09};
    static constexpr double HOP_SCALE = 2.2;
    static constexpr double SPIN_END = 0.88;
    static constexpr double SPIN_EASE = 2.4;
    static constexpr double TRAVEL_EASE = 2.2;
    static constexpr double BLEND_FROM = 0.05;
    static constexpr double WOBBLE = 0.09;
    static constexpr std::array<std::array<double, 2>, 3> RATTLE_W{{{11, 7.5}, {12.5, 8.5}, {14, 9.5}}};
    static constexpr double MIN_GAP = 1.18;
    static constexpr int SEPARATE_PASSES = 6;
    static constexpr double REST_JITTER = 0.08;
    static constexpr double YAW_JITTER = 0.45;
    // How high a shaken die may hop above its resting height inside the jar.
    static constexpr double HOP_ROOM = LuckyTableGeometry::DOME_H + 0.35 * LuckyTableGeometry::LID_H - 1;
    static constexpr double SHAKE_SOUND_S = 0.9;
    static constexpr double HIT_SOUND_S = 0.37;
    static constexpr double HIT_SOUND_LEAD = 0.2;
    static constexpr double THUMP_FALL = 4;      // per second
    static constexpr double EMPHASIS_FALL = 0.35;  // per second

    explicit LuckyDiceRoll(LuckyStage* stage, QObject* parent = nullptr);
    ~LuckyDiceRoll() override;

    State state() const { return _state; }
    // The dice last shown or rolled to; empty until then.
    const QList<int>& faces() const { return _faces; }
    // Seconds since construction.
    double clock() const { return _t; }
    // Raised by every start, stop and skip.
    int generation() const { return _generation; }
    int waiting_rolls() const { return _waiters.count(); }
    // How far the running roll has come, 0..1; -1 when none runs.
    double roll_progress() const;
    double thump() const { return _thump; }
    double emphasis() const { return _emphasis; }
    Vec3 position(int i) const { return _dice[size_t(i)].position; }
    const Quat& orientation(int i) const { return _dice[size_t(i)].orientation; }

    // The dice at rest with these faces (not while rolling).
    void show_resting(const QList<int>& dice);
    // Starts the shaking inside the closed jar (not while covered or rolling).
    void cover_and_shake();
    // Rolls onto the given faces over seconds (at once when short or with
    // reduced motion) and suspends until this roll lands. Each caller
    // resumes exactly once: Landed, Superseded by a later roll, Cancelled
    // (also when the roll goes), or Refused for faces that are not three
    // values 1..6. After anything but Landed it must not touch the roll.
    QCoro::Task<RollOutcome> roll(QList<int> dice, double seconds = NORMAL_ROLL_S);
    // Lands the running roll at once.
    void skip();
    // Stops the animation; a rolling table goes back to shaking.
    void cancel();
    // The faces on top as the stage shows them.
    QList<int> dice_faces() const;

    // One clock frame of d seconds.
    void step(double d);
    // The step at progress u of the roll started under generation; the
    // step of an older roll does nothing.
    void animate(int generation, double u);

    // Die i's tumble at rattle time tau: the turn about B(i), then about A(i).
    static Quat rattle_rot(int i, double tau);
    // A die's height above its resting height at roll progress u, having started h0 above it.
    static double bounce_height(double u, double h0);
    // Pushes dice apart that stand closer than MIN_GAP; whether any moved.
    static bool separate(std::array<Vec3, DICE>& p);
    static double rest_yaw(int i) { return -0.3 + 0.3 * i; }
    // Three values 1..6.
    static bool valid_faces(const QList<int>& dice);
    // The orientation with value on top, turned by yaw about the vertical.
    static Quat basis_for(int value, double yaw);

signals:
    // The dice came to rest after a roll.
    void landed(const QList<int>& dice);
    // Something the table shows besides the dice changed (state, faces).
    void changed();

protected:
    // Every sound goes through here.
    virtual void _play(const QString& key, double pitch = 1.0);
    // The seed of a roll's random draws; rolls are not meant to repeat.
    virtual quint64 _roll_seed(const QList<int>& dice) const;

private:
    struct Die {
        Vec3 position;
        Quat orientation;
    };
    struct Track {
        Vec3 start;
        double h0 = 0;
        Vec3 rest;
        Quat final;
        Quat c0;
        Quat c;
    };
    struct Record {
        int generation = 0;
        QList<int> dice;
        double seconds = 0;
        double t0 = 0;
        std::array<Track, DICE> tracks;
        bool knocked = false;
        int next_contact = 0;
    };

    Quat _spin(int i, double u) const;
    void _setup_roll(const QList<int>& dice, double seconds);
    void _shake_step(double d);
    void _finish(const std::array<Vec3, DICE>& rest, const std::array<Quat, DICE>& final);
    void _sync_dice();
    static bool _reduced_motion();

    LuckyStage* _stage;
    State _state = State::EMPTY;
    QList<int> _faces;
    std::array<Die, DICE> _dice;
    double _t = 0;
    int _generation = 0;
    std::optional<Record> _record;
    double _thump = 0;
    double _emphasis = 0;
    SeededRng _rng;
    SeededRng _noise;
    DrawWaiters _waiters;
};
