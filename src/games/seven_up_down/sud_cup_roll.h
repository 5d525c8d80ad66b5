#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>

#include <array>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "games/dice/motion/quat.h"
#include "games/kit/round/draw_waiters.h"

// The leather cup and the two dice of the 7 Up 7 Down table, on every clock
// frame: the dice at rest, the cup sweeping over them when betting closes,
// the shaking while the round is drawn, and the pour that lands the dice on
// the server's values. Each die's final orientation is chosen first (the
// asked value on top) and its tumble is composed to end exactly there; the
// random draws only vary the look. It writes poses in design units and
// never touches the stage: the table hands the poses to it. Every start,
// stop and skip raises the generation, and a step of an older animation does
// nothing.
class SudCupRoll : public QObject {
    Q_OBJECT
public:
    enum class State { EMPTY, RESTING, GATHERING, COVERED, ROLLING };

    // A die: design position, height above the felt (design units),
    // orientation, scale (1 is full size).
    struct Die {
        QPointF position;
        double height = 0;
        Quat orientation;
        double scale = 1;
    };
    // The cup: design position of its mouth centre, lift (design units),
    // tilt and shake (radians).
    struct Cup {
        QPointF position;
        double lift = 0;
        double tilt = 0;
        double shake = 0;
    };
    // The cup's gather path and pour curve at progress u from a start point;
    // they set position, lift and tilt and leave the shake alone.
    using CupPath = std::function<Cup(double u, const QPointF& from)>;
    struct Paths {
        CupPath gather;
        CupPath pour;
    };

    static constexpr int DICE = 2;
    static constexpr double NORMAL_ROLL_S = 3.4;
    static constexpr double INSTANT_S = 0.05;  // a roll this short lands at once
    static constexpr double GATHER_S = 0.55;
    static constexpr std::array<double, DICE> POUR{0.17, 0.22};
    static constexpr std::array<double, 4> CONTACTS{0.38, 0.6, 0.75, 0.86};
    static constexpr std::array<double, 4> AMPS{0, 0.62, 0.3, 0.12};
    static constexpr double DROP_H = 150;
    static constexpr double CUP_LIFT = 62;
    static constexpr double SPIN_END = 0.88;
    static constexpr double SPIN_EASE = 2.4;
    static constexpr double TRAVEL_EASE = 2.2;
    static constexpr double EDGE = 104;
    static constexpr double MIN_GAP = 1.02 * EDGE;
    static constexpr double KNOCK_FROM = 0.2;
    static constexpr double ROCK = 0.09;
    static constexpr QPointF CUP_COVER{800, 236};
    static constexpr QPointF CUP_PARK{1058, 150};
    static constexpr std::array<QPointF, DICE> REST{QPointF{712, 300}, QPointF{888, 318}};
    static constexpr double GATHER_SPREAD = 40;  // between the dice under the cup
    static constexpr double SHAKE_SOUND_S = 0.9;

    SudCupRoll(Paths paths, QObject* parent = nullptr);
    ~SudCupRoll() override;

    State state() const { return _state; }
    // The values last shown or rolled to; empty until then.
    const QList<int>& faces() const { return _faces; }
    const Die& die(int i) const { return _dice[size_t(i)]; }
    const Cup& cup() const { return _cup; }
    // Whether die i shows: resting, gathering or rolling with two values
    // known, and while rolling only once it has left the cup.
    bool die_shown(int i) const;
    // The running roll's progress, 0 to 1; 0 when none runs.
    double progress() const { return _record ? _record->progress : 0; }
    // Seconds since construction.
    double clock() const { return _t; }
    int generation() const { return _generation; }
    int waiting_rolls() const { return _waiters.count(); }
    // The values on top of the dice as they lie now.
    QList<int> dice_faces() const;
    // Whether the cup is over the dice (gathering, covered or rolling):
    // cover_and_shake does nothing then.
    bool busy() const { return _state == State::GATHERING || _state == State::COVERED || _state == State::ROLLING; }

    // Two values at rest without animation; ignored while rolling.
    void show_resting(const QList<int>& dice);
    // The cup gathers the dice and shakes them; ignored while busy.
    void cover_and_shake();
    // Pours and rolls the dice onto two values 1..6 over seconds (at once
    // when short or with reduced motion) and suspends until this roll ends.
    // Each caller resumes exactly once: Landed (also after a skip),
    // Superseded by a later roll, Cancelled (by cancel or the roll going),
    // or Refused for values that are not two integers 1..6, which change
    // nothing. After anything but Landed the caller must not touch the roll.
    QCoro::Task<RollOutcome> roll(QList<int> dice, double seconds = NORMAL_ROLL_S);
    // Lands a running roll at once.
    void skip();
    // Stops a running gather or roll where it is; the cup covers and shakes.
    void cancel();

    // One clock frame of d seconds (connected to the clock).
    void step(double d);
    // The gather's or the roll's step at progress u, started under
    // generation; a step of an older animation does nothing.
    void animate(int generation, double u);

    static bool valid(const QList<int>& dice);
    static double rest_yaw(int i) { return -0.06 + 0.12 * i; }
    // The orientation with value on top (1..6, clamped), turned by yaw.
    static Quat upright(int value, double yaw);
    // Die i's height above the felt at roll progress u.
    static double bounce_height(int i, double u);
    // The cup's shake at running clock t while covered.
    static double shake_at(double t);

signals:
    // After every landing, with the values asked for.
    void landed(const QList<int>& dice);
    // The state, the values or what the table prints of them changed.
    void changed();
    // The poses moved.
    void moved();

protected:
    // Every sound goes through here.
    virtual void _play(const QString& key, double pitch = 1.0);
    // The seed of a roll's draws: the values and the microsecond clock, so
    // no two rolls look alike.
    virtual quint64 _roll_seed(const QList<int>& dice) const;
    // A share 0..1 for the shake sound's pitch.
    virtual double _noise();

private:
    struct Track {
        QPointF start;
        double pour = 0;
        QPointF rest;
        Vec3 axis1, axis2;
        double turn1 = 0, turn2 = 0;  // radians
        Quat final;
        Quat correction;
    };
    struct Record {
        QList<int> dice;
        double seconds = 0;
        double elapsed = 0;
        double progress = 0;
        int poured = 0;
        std::array<Track, DICE> tracks;
        double jog = 0;
        bool knocked = false;
        int next_contact = 0;
        QPointF cup_from;
    };
    enum class Anim { NONE, GATHER, ROLL };

    static Quat _spin(const Track& t, double u);
    void _setup_roll(const QList<int>& dice, double seconds);
    void _gather_step(double u);
    void _roll_step(double u);
    // By value: the record it may come from is cleared on the way.
    void _finish(QList<int> dice);
    void _stop();
    static bool _reduced_motion();

    Paths _paths;
    State _state = State::EMPTY;
    QList<int> _faces;
    std::array<Die, DICE> _dice;
    Cup _cup{CUP_PARK};
    double _t = 0;
    int _generation = 0;
    Anim _anim = Anim::NONE;
    int _anim_generation = 0;
    double _anim_elapsed = 0;
    std::array<Die, DICE> _gather_from;
    QPointF _gather_cup;
    std::optional<Record> _record;
    DrawWaiters _waiters;
};
