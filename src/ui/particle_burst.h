#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QTransform>
#include <QWidget>

#include <vector>

// A one-shot particle emitter drawn over its parent: particles leave almost
// at once upwards within a spread, fall with gravity, spin and fade.
class ParticleBurst : public QWidget {
    Q_OBJECT
public:
    struct Settings {
        QImage image;  // none: plain squares (confetti)
        QColor color = Qt::white;
        bool tinted = true;
        bool confetti = false;
        double gravity = 520;
        double speed_min = 220, speed_max = 520;
        double spread_deg = 180;
        double scale_min = 0.25, scale_max = 0.6;
        double lifetime = 1.1;
    };

    static constexpr double EXPLOSIVENESS = 0.9;
    static constexpr double SPIN_DEG = 360.0;
    // Each step marks at most this many places, particles close together in
    // one. The stage merges what a frame marks into a few, but a win shows
    // three bursts over the backdrop's sparks: this many each keeps them all
    // small enough to merge closely, where four each repainted twice the area.
    static constexpr int MAX_PLACES = 10;

    // Starts at once; frees itself lifetime + 0.3 s later.
    ParticleBurst(QWidget* parent, QPointF pos, int count, const Settings& settings);
    ~ParticleBurst() override;

    static Settings settings_for(const QString& kind, const QImage& sparkle, const QImage& coin);

    int count() const { return int(_particles.size()); }
    QPointF origin() const { return _origin; }
    void move_origin(QPointF pos) { _origin = pos; }
    const Settings& settings() const { return _settings; }
    // The places the last step marked for repainting, in this widget's coordinates.
    const std::vector<QRect>& last_marked() const { return _marked; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Particle {
        double born;  // seconds after start
        QPointF pos, vel;
        double angle, spin, scale;
        QColor color;
        bool launched = false;
    };
    void _step(double dt);
    // Where the particle paints now (with a pixel or two for smoothing); empty when it paints nothing.
    QRect _bounds(const Particle& part) const;
    QTransform _place(const Particle& part) const;
    QRectF _shape(const Particle& part) const;

    Settings _settings;
    QPointF _origin;
    double _age = 0;
    std::vector<Particle> _particles;
    quint64 _free_timer = 0;
    std::vector<QRect> _marked;
};
