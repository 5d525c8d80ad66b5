#pragma once

#include <QColor>
#include <QImage>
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

    // Starts at once; frees itself lifetime + 0.3 s later.
    ParticleBurst(QWidget* parent, QPointF pos, int count, const Settings& settings);
    ~ParticleBurst() override;

    static Settings settings_for(const QString& kind, const QImage& sparkle, const QImage& coin);

    int count() const { return int(_particles.size()); }
    QPointF origin() const { return _origin; }
    void move_origin(QPointF pos) { _origin = pos; }
    const Settings& settings() const { return _settings; }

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

    Settings _settings;
    QPointF _origin;
    double _age = 0;
    std::vector<Particle> _particles;
    quint64 _free_timer = 0;
};
