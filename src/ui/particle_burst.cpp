#include "ui/particle_burst.h"

#include "engine/clock.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRandomGenerator>

#include <cmath>
#include <numbers>

namespace {
QImage tint(const QImage& img, const QColor& color) {
    QImage out = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.fillRect(out.rect(), color);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, img);
    return out;
}

double rnd(double a, double b) { return a + (b - a) * QRandomGenerator::global()->generateDouble(); }

QColor confetti_color() {
    // Picked at random along the stops gold, pink, teal, violet.
    static const QColor stops[] = {QColor(0xf5b82e), QColor(0xe5397f), QColor(0x22c1c3), QColor(0x7c4dff)};
    const double t = rnd(0.0, 1.0) * 3.0;
    const int i = std::min(2, int(t));
    const double f = t - i;
    const QColor& a = stops[i];
    const QColor& b = stops[i + 1];
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * f), float(a.greenF() + (b.greenF() - a.greenF()) * f),
                            float(a.blueF() + (b.blueF() - a.blueF()) * f));
}
}  // namespace

ParticleBurst::Settings ParticleBurst::settings_for(const QString& kind, const QImage& sparkle, const QImage& coin) {
    Settings s;
    if (kind == QLatin1String("coins")) {
        s.image = coin;
        s.tinted = false;
        s.color = QColor(0xf5b82e);
        s.speed_min = 260;
        s.speed_max = 620;
        s.spread_deg = 70;
        s.scale_min = 0.22;
        s.scale_max = 0.38;
    } else if (kind == QLatin1String("sparks")) {
        s.image = sparkle;
        s.color = QColor(0xffe9a8);
        s.gravity = 40;
        s.speed_min = 60;
        s.speed_max = 220;
    } else if (kind == QLatin1String("confetti")) {
        s.confetti = true;
        s.gravity = 260;
        s.scale_min = 6;
        s.scale_max = 10;
        s.lifetime = 1.6;
    } else {
        s.image = sparkle;
        s.color = QColor(0xffd977);
    }
    return s;
}

ParticleBurst::ParticleBurst(QWidget* parent, QPointF pos, int count, const Settings& settings)
    : QWidget(parent), _settings(settings), _origin(pos) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (_settings.tinted && !_settings.image.isNull()) _settings.image = tint(_settings.image, _settings.color);
    setGeometry(parent->rect());
    parent->installEventFilter(this);
    const double spread = settings.spread_deg * std::numbers::pi / 180.0;
    const double window = (1.0 - EXPLOSIVENESS) * settings.lifetime;
    _particles.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.born = count > 1 ? window * i / (count - 1) : 0.0;
        const double a = -std::numbers::pi / 2 + rnd(-spread, spread);
        const double v = rnd(settings.speed_min, settings.speed_max);
        p.vel = QPointF(std::cos(a) * v, std::sin(a) * v);
        p.angle = rnd(0, 360);
        p.spin = rnd(-SPIN_DEG, SPIN_DEG);
        p.scale = rnd(settings.scale_min, settings.scale_max);
        p.color = settings.confetti ? confetti_color() : settings.color;
        _particles.push_back(p);
    }
    show();
    raise();
    if (Clock* clock = Clock::instance()) {
        connect(clock, &Clock::frame, this, [this](double dt) { _step(dt); });
        QPointer<ParticleBurst> self(this);
        _free_timer = clock->call_after(qint64((settings.lifetime + 0.3) * 1000.0), [self]() { delete self.data(); });
    }
}

ParticleBurst::~ParticleBurst() {
    if (_free_timer && Clock::instance()) Clock::instance()->cancel(_free_timer);
}

bool ParticleBurst::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
}

void ParticleBurst::_step(double dt) {
    _age += dt;
    for (Particle& p : _particles) {
        if (_age < p.born) continue;
        if (!p.launched) {
            p.launched = true;
            p.pos = _origin;
        }
        p.vel.ry() += _settings.gravity * dt;
        p.pos += p.vel * dt;
        p.angle += p.spin * dt;
    }
    update();
}

void ParticleBurst::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Each particle sets its own place and fade on the painter: saving and
    // restoring the whole painter state for hundreds of them costs more
    // than drawing them.
    const QTransform base = p.transform();
    for (const Particle& part : _particles) {
        if (!part.launched) continue;
        const double life = (_age - part.born) / _settings.lifetime;
        if (life >= 1.0) continue;
        QTransform place = base;
        place.translate(part.pos.x(), part.pos.y());
        place.rotate(part.angle);
        p.setTransform(place);
        p.setOpacity(1.0 - life);
        if (_settings.confetti) {
            const double s = part.scale;
            p.fillRect(QRectF(-s / 2, -s / 2, s, s), part.color);
        } else if (!_settings.image.isNull()) {
            const QSizeF size = QSizeF(_settings.image.size()) * part.scale;
            p.drawImage(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), _settings.image);
        } else {
            // No image packaged: a small four-pointed star in the kind's colour.
            const double r = 48.0 * part.scale;
            QPainterPath star;
            star.moveTo(0, -r);
            star.quadTo(0, 0, r, 0);
            star.quadTo(0, 0, 0, r);
            star.quadTo(0, 0, -r, 0);
            star.quadTo(0, 0, 0, -r);
            p.fillPath(star, part.color);
        }
    }
}
