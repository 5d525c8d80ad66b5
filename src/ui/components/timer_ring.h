#pragma once

#include "ui/paint_cache.h"
#include "ui/ui_kit.h"

#include <QColor>
#include <QPointer>

#include "ui/tween.h"
#include <QWidget>

class Tween;

// The round countdown: a bezel with a filling arc, big seconds, a caption,
// an urgent pulse on each new second, and a padlock while betting is closed.
class TimerRing : public QWidget {
    Q_OBJECT
public:
    static constexpr double COMPACT_RADIUS = 50.0;
    static constexpr double PULSE_DECAY = 2.4;  // per second
    static constexpr double LOCK_SECONDS = 0.28;
    static constexpr double FRACTION_TOLERANCE = 1e-4;

    // The widest the seconds may be, in radii: inside the arc.
    static constexpr double SECONDS_ROOM = 1.3;

    explicit TimerRing(QWidget* parent = nullptr);

    void set_state(double frac, const QString& seconds, const QString& text, const QColor& ring_color, bool is_urgent);
    void set_locked(bool on);

    double fraction() const { return _fraction; }
    QString seconds_text() const { return _seconds; }
    QString caption() const { return _caption; }
    QColor color() const { return _color; }
    bool urgent() const { return _urgent; }
    bool locked() const { return _locked; }
    double pulse() const { return _pulse; }
    double shackle_lift() const { return _lift; }
    double radius() const;
    bool compact() const { return radius() < COMPACT_RADIUS; }
    // Pixel size of the seconds text and its baseline below the centre.
    int seconds_size() const;
    double seconds_baseline_offset() const;

    // Diagnostic counters.
    int redraws = 0;
    int pulses = 0;
    int lock_animations = 0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _on_frame(double dt);
    // The ring in three layers, each kept while it holds: the countdown arc
    // may move every frame and the pulse changes all three, so a layer is
    // kept only once it repeats.
    void _pulse_scale(QPainter& p) const;
    void _paint_under(QPainter& p) const;
    void _paint_arc(QPainter& p) const;
    void _paint_over(QPainter& p) const;

    PaintCache _under{PaintCache::Keep::WHEN_REPEATED};
    PaintCache _arc{PaintCache::Keep::WHEN_REPEATED};
    PaintCache _over{PaintCache::Keep::WHEN_REPEATED};
    double _fraction = 1.0;
    QString _seconds = QStringLiteral("--");
    // seconds_size() for the text and radius it was last worked out for:
    // measuring the text is left out of frames where neither changed.
    int _fit_seconds(double r) const;
    mutable QString _sized_text;
    mutable double _sized_radius = -1;
    mutable int _sized = 0;
    QString _caption;
    QColor _color = UiKit::GOLD;
    bool _urgent = false;
    bool _locked = false;
    double _pulse = 0.0;
    double _lift = 0.0;
    bool _pulsing = false;
    QPointer<Tween> _lock_anim;
};
