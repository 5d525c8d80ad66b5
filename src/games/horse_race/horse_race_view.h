#pragma once

#include "core/horse_race_rules.h"
#include "games/horse_race/horse_frame_cache.h"
#include "games/horse_race/horse_sprites.h"
#include "games/horse_race/race_lanes.h"
#include "games/kit/pieces/device_sprite.h"
#include "ui/paint_cache.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <array>
#include <memory>

class RaceSounds;
class QPainter;

// The race as the player sees it: twelve horses side-on on a straight dirt
// track in front of a grandstand, the gate at the left and the finish line
// TRACK_LEN world pixels to the right, a camera following the pack. Given a
// race whose plan can be built it runs the whole show on its own clock (gates,
// countdown, run, the winner's crossing, finish, result card) from any offset,
// so a late joiner sees the same horses in the same places. Between races it
// holds the horses idle behind closed gates. It decides nothing: the first of
// the race's order always wins.
class HorseRaceView : public QWidget {
    Q_OBJECT
public:
    using Race = HorseRaceRules::Race;
    using Plan = HorseRaceRules::Plan;

    static constexpr double TRACK_LEN = 15000.0;
    static constexpr double START_X = 300.0;
    // World pixels of one gallop cycle of a horse REF_HORSE_H tall.
    static constexpr double STRIDE = 480.0;
    static constexpr double REF_HORSE_H = 107.0;
    // Share of each horse's gap to the leader that is shown.
    static constexpr double SPREAD = 0.55;
    static constexpr double STRIP_H = RaceLanes::STRIP_H;
    static constexpr int LANES = RaceLanes::LANES;
    // The saddle-cloth point relative to the sprite anchor, in source pixels.
    static constexpr QPointF SADDLE{-250.0, -372.0};
    // Pixels at the bottom the result card keeps clear for toasts.
    static constexpr double TOAST_ZONE = 80.0;
    static constexpr int COUNTDOWN_FS = 96;
    static constexpr double CHIP = 30.0;
    static constexpr double CHIP_GAP = 4.0;
    // The standings row never starts left of this.
    static constexpr double CHIP_ROW_MIN_X = 180.0;
    // Leader's distance from which the run is the final sprint.
    static constexpr double FINAL_AT = 0.78;
    static constexpr double GO_S = 0.6;
    // Animations readied per frame, a race on screen or not: each reads a
    // sheet and makes its frames at the size shown, which fits in a frame
    // beside the race's or the board's own painting.
    static constexpr int WARM_PER_FRAME = 1;

    static inline const QString GATES = QStringLiteral("gates");
    static inline const QString COUNTDOWN = QStringLiteral("countdown");
    static inline const QString RUNNING = QStringLiteral("running");
    static inline const QString FINAL = QStringLiteral("final");
    static inline const QString FINISH = QStringLiteral("finish");
    static inline const QString RESULT = QStringLiteral("result");

    // sprites: the sheets to draw with; without them the view makes its own
    // for its tier when it first shows.
    explicit HorseRaceView(QWidget* parent = nullptr, std::unique_ptr<HorseSprites> sprites = nullptr);
    ~HorseRaceView() override;

    // Shows a race from offset seconds after its start. False, and nothing
    // changes, when its order is not a permutation of the twelve horses.
    bool start(const Race& race, double offset = 0.0);
    // The horses stand idle behind closed gates under that round's title.
    void hold_at_gates(qint64 round_number);
    // A race runs and has not finished (a race joined after its end has).
    bool is_racing() const;
    void set_low_graphics(bool on);
    bool low_graphics() const { return _low_graphics; }
    // While false the clock stands still.
    void set_playing(bool on) { _playing = on; }
    bool playing() const { return _playing; }

    QString horse_name(int n) const;
    static double race_time(double t) { return t - HorseRaceRules::GATES_S - HorseRaceRules::COUNTDOWN_S; }
    // When the result card comes up, and when the show ends.
    double result_time() const;
    double total_time() const;
    // The length of a show with that plan; 0 for an empty plan.
    static double window_for(const Plan& plan);
    // Moves the race on by dt seconds; 0 jumps the camera instead of easing it.
    void advance(double dt);

    const Race& race() const { return _race; }
    const Plan& plan() const { return _plan; }
    bool at_gates() const { return _at_gates; }
    bool winner_shown() const { return _winner_shown; }
    bool finished_sent() const { return _finished; }
    bool bell_rung() const { return _bell_rung; }
    bool cheered() const { return _cheered; }
    double time() const { return _time; }
    double cam_x() const { return _cam_x; }
    double cam_v() const { return _cam_v; }
    const QString& phase() const { return _phase; }
    HorseSprites* sprites() const { return _sprites.get(); }
    // Horse n's frames (1 to 12).
    const HorseFrameCache& frames(int n) const { return _frames[size_t(std::clamp(n, 1, LANES) - 1)]; }
    RaceSounds* sounds() const { return _sounds.get(); }

    // Geometry, for the current size unless one is given.
    RaceLanes lanes() const { return RaceLanes(size()); }
    double view_distance(int n, double rt) const;
    // World x of horse n's nose.
    double nose_x(int n, double rt) const { return START_X + view_distance(n, rt) * TRACK_LEN; }
    // Where the pack's focus sits, as a share of the width.
    static double pack_screen_x(double rt);
    double start_cam() const;
    double cam_target(double rt) const;
    // Screen x of horse n's sprite anchor.
    double sprite_x(int n, double rt) const;
    QRectF sprite_rect(int lane, const QString& anim, double sx, const RaceLanes& geom) const;
    double rail_top() const { return lanes().track_top - 14.0; }
    double badge_radius(int lane) const;
    int number_font_size(int lane) const;
    int plate_font_size() const;
    QRectF result_card_rect() const;
    // The frame horse n shows in animation anim at race time rt.
    int frame_of(int n, const QString& anim, double rt) const;
    // Left edge of the standings row of a view width wide.
    static double chip_row_x0(double width);
    // Horse n's standings chip; slot i's x, and where the chip now is.
    double slot_x(int i) const { return chip_row_x0(width()) + (CHIP + CHIP_GAP) * i; }
    double chip_x(int n) const;
    // The standings the chips head for at race time rt.
    QList<int> standings_at(double rt) const;

    // The baked layers (empty before the first bake and without a track).
    const QImage& stadium_layer() const { return _stadium; }
    const QImage& dirt_layer() const { return _dirt; }
    QSize baked_size() const { return _baked_size; }
    // Bakes for the current size when it differs from the baked one; the
    // phases are where within a device pixel the stand's and the dirt's
    // corners land.
    void bake_if_needed(double scale = 1.0, QPointF stadium_phase = {}, QPointF dirt_phase = {});
    // Diagnostic counter: layer bakes.
    int bakes = 0;

signals:
    void prepared();
    void phase_changed(const QString& phase);
    void winner_crossed(int horse);
    void race_finished(const QList<int>& order);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void _on_frame(double dt);
    void _enter();
    void _reset_show();
    void _set_phase(const QString& phase);
    QString _phase_for(double rt, double leader) const;
    void _move_camera(double rt, double dt);
    void _move_chips(double rt, double dt);
    double _leader(double rt) const;
    double _nose_offset(double hh) const;
    void _bake(double scale, QPointF stadium_phase, QPointF dirt_phase);
    void _update_sound();
    // The device scale the horses are drawn at: the last paint's, else the stage's.
    double _shown_scale() const;
    // Readies at most per_step racers' animations; true when all are ready.
    bool _warm_up(int per_step);
    void _paint_horses(QPainter& p, const RaceLanes& g, double rt);
    void _paint_overlays(QPainter& p, const RaceLanes& g, double rt);
    void _paint_strip(QPainter& p, double rt);

    Race _race;
    Plan _plan;
    bool _at_gates = false;
    double _time = 0.0;
    double _cam_x = 0.0;
    double _cam_v = 0.0;
    bool _low_graphics = false;
    bool _playing = true;
    QString _phase;
    bool _winner_shown = false;
    bool _finished = false;
    bool _bell_rung = false;
    bool _cheered = false;
    // Chip x per horse; negative for a chip without a position yet.
    std::array<double, 12> _chip_x{};
    double _idle_clock = 0.0;
    // The leader's distance for one race time: all twelve horses and the
    // camera ask for the same time in a frame.
    mutable double _leader_t = -1e300;
    mutable double _leader_d = 0.0;
    bool _warm = false;
    double _paint_scale = 0.0;
    bool _entered = false;
    std::unique_ptr<HorseSprites> _sprites;
    std::unique_ptr<RaceSounds> _sounds;
    // Per horse: its frames of each animation, badge and shadow at device
    // pixels; the plates.
    std::array<HorseFrameCache, 12> _frames;
    std::array<DeviceSprite, 12> _badges;
    std::array<DeviceSprite, 12> _shadows;
    PaintCache _plates;
    QImage _stadium;
    QImage _dirt;
    QSize _baked_size;
    double _baked_scale = 0.0;
    bool _baked_low = false;
    QPointF _stadium_phase;
    QPointF _dirt_phase;
};
