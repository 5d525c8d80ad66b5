#pragma once

#include "ui/paint_cache.h"

#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class AudioVoice;

// The Ping Pong performer: plays one animal's sprite-sheet animations
// (entrance, reveal, idle, exit) at the bottom centre of its rectangle and
// its call through a voice of its own, at the frame the data names. An
// animal without art performs as a name card and still calls, so a reveal
// never stalls.
class AnimalReveal : public QWidget {
    Q_OBJECT
public:
    enum class Phase { NONE, ENTRANCE, REVEAL, IDLE, EXIT };

    static constexpr double GROUND = 0.9;
    static constexpr double SIZE = 0.8;
    static constexpr double PENDING_ENTRANCE_S = 0.7;
    static constexpr double PENDING_REVEAL_S = 1.2;
    // Share of the name card's reveal at which it calls.
    static constexpr double PENDING_CALL_AT = 0.2;
    static constexpr double DEFAULT_FPS = 10.0;
    static constexpr double DEFAULT_MOVE_FROM = -0.3;
    static constexpr double DEFAULT_MOVE_TO = 0.3;
    static constexpr double BREATHE_DEPTH = 0.008;
    static constexpr double BREATHE_RATE = 2.4;

    explicit AnimalReveal(QWidget* parent = nullptr);
    ~AnimalReveal() override;

    QString animal;
    Phase phase = Phase::NONE;
    int frame = 0;
    int sound_plays = 0;
    QString last_sound;

    void show_animal(const QString& id, bool skip_entrance = false);
    void show_idle(const QString& id);
    void exit();
    void release();

    QStringList loaded_animals() const;
    int cell_index() const;
    static double animal_volume();
    bool is_sound_playing() const;
    // The call of this showing was played or skipped.
    bool called() const { return _called; }
    // Readable for tests and the stage's diagnostics.
    double offset() const { return _offset; }
    double scale() const { return _scale; }
    double opacity() const { return _opacity; }
    bool still() const { return _still; }
    AudioVoice* voice() const { return _voice.get(); }
    // Frames of the current action's sheet; 0 without one.
    int frame_count() const;

signals:
    void entered(const QString& id);
    void roared(const QString& id);
    void finished(const QString& id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _load(const QString& id);
    void _start_phase(Phase p);
    void _next_phase();
    void _call();
    void _play_call();
    void _tick(double dt);
    void _follow_frames(bool on);
    QString _action_of(Phase p) const;
    int _cols(const QString& action) const;
    int _rows(const QString& action) const;
    int _frames_of(const QString& action) const;
    int _cell_of(const QString& action, int f) const;
    void _draw_card(QPainter& p, double cx, double side);

    QHash<QString, QImage> _sheets;
    // The current cell at its size on screen, in device pixels: a cell
    // standing still (most of a reveal, the idle pose) is copied, not scaled.
    PaintCache _cell_picture;
    QHash<QString, QJsonObject> _anims;
    QString _action;
    double _frame_clock = 0.0;
    double _phase_clock = 0.0;
    bool _called = false;
    bool _still = false;
    double _offset = 0.0;
    double _offset_from = 0.0;
    double _offset_to = 0.0;
    double _scale = 1.0;
    double _opacity = 1.0;
    double _stop_at = -1.0;
    std::unique_ptr<AudioVoice> _voice;
    QMetaObject::Connection _frames;
};
