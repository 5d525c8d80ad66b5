/*
 * Runs a shower of particles in a widget laid over its parent until the widget deletes itself. The
 * constructor draws the birth times, velocities, spins, sizes and colours up front; from then on
 * the clock's frame signal drives _step(), which ages the burst, moves what has been born and
 * marks the areas to repaint. paintEvent() draws from that state without changing it. Both rely on
 * _bounds() to tell what is visible, so a change to how a particle is drawn must be matched in
 * _shape() and _place(), or stale pixels stay behind.
 */
#include "ui/particle_burst.h"

#include "engine/clock.h"
#include "engine/rect_merge.h"
#include "engine/stage.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Multiplying by an opaque colour also fills the transparent pixels with it, so the second pass
// cuts the result back to the alpha of img.
QImage tint(const QImage& img, const QColor& color) {
    QImage out = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    p.fillRect(out.rect(), color);
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, img);
    return out;
}

// Room around a particle for antialiased and smoothly scaled edges.
constexpr int SMOOTHING_PX = 2;
double rnd(double a, double b) { return a + (b - a) * QRandomGenerator::global()->generateDouble(); }

QColor confetti_color() {
    // Picked at random along the stops gold, pink, teal, violet.
    static const QColor stops[] = {QColor(0xf5b82e), QColor(0xe5397f), QColor(0x22c1c3), QColor(0x7c4dff)};
    const double t = rnd(0.0, 1.0) * 3.0;
    // t spans the three segments between four stops: 1.25 gives i = 1 and f = 0.25, a quarter of
    // the way from pink to teal. The cap at 2 keeps stops[i + 1] inside the array.
    const int i = std::min(2, int(t));
    const double f = t - i;
    const QColor& a = stops[i];
    const QColor& b = stops[i + 1];
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * f), float(a.greenF() + (b.greenF() - a.greenF()) * f),
                            float(a.blueF() + (b.blueF() - a.blueF()) * f));
}
}  // namespace

// A kind that matches none of the names gets the tinted sparkle with the default speeds, spread
// and gravity.
ParticleBurst::Settings ParticleBurst::settings_for(const QString& kind, const QImage& sparkle, const QImage& coin) {
    Settings s;
    if (kind == QLatin1String("coins")) {
        s.image = coin;
        // Coins keep the colours of their image; the colour below shows only in the star drawn
        // when that image is null.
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
        // Confetti has no image to scale, so these are the side of the square in logical pixels.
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
    // Births are spread over the first tenth of the lifetime: 0.11 s of 1.1 s, so 12 particles
    // leave 0.01 s apart.
    const double window = (1.0 - EXPLOSIVENESS) * settings.lifetime;
    _particles.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        Particle p;
        p.born = count > 1 ? window * i / (count - 1) : 0.0;
        // y grows downwards, so -pi/2 points up. The spread counts to either side: 70 gives a fan
        // of 140 degrees, 180 a full circle.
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
        // The last particle fades out at 1.1 lifetimes, 1.21 s by default, before the 1.4 s set
        // here; the 0.3 s margin is enough for lifetimes up to 3 s. If the burst is deleted
        // earlier, self is null and the delete does nothing.
        _free_timer = clock->call_after(qint64((settings.lifetime + 0.3) * 1000.0), [self]() { delete self.data(); });
    }
}

ParticleBurst::~ParticleBurst() {
    if (_free_timer && Clock::instance()) Clock::instance()->cancel(_free_timer);
}

// Returning false lets the parent handle its resize as well.
bool ParticleBurst::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return false;
}

// Centred on (0, 0), so that the rotation turns a particle about its own middle.
QRectF ParticleBurst::_shape(const Particle& part) const {
    if (_settings.confetti) return {-part.scale / 2, -part.scale / 2, part.scale, part.scale};
    if (!_settings.image.isNull()) {
        const QSizeF size = QSizeF(_settings.image.size()) * part.scale;
        return {QPointF(-size.width() / 2, -size.height() / 2), size};
    }
    const double r = 48.0 * part.scale;
    return {-r, -r, 2 * r, 2 * r};
}

QTransform ParticleBurst::_place(const Particle& part) const {
    QTransform place;
    // Qt applies the later call to the shape first: it is rotated, then moved. The other way round
    // it would circle the widget's corner.
    place.translate(part.pos.x(), part.pos.y());
    place.rotate(part.angle);
    return place;
}

QRect ParticleBurst::_bounds(const Particle& part) const {
    // Unlaunched particles have no position yet, and those a full lifetime old are fully faded.
    if (!part.launched || (_age - part.born) / _settings.lifetime >= 1.0) return {};
    return _place(part).mapRect(_shape(part)).toAlignedRect().adjusted(-SMOOTHING_PX, -SMOOTHING_PX, SMOOTHING_PX,
                                                                        SMOOTHING_PX);
}

void ParticleBurst::_step(double dt) {
    // Each particle's place before and after: it moves and fades, and where
    // it was must be cleared. The burst spans its whole parent; a repaint of
    // all of it every frame costs the window's whole picture.
    std::vector<QRect> dirty;
    dirty.reserve(_particles.size());
    std::vector<QRect> before;
    before.reserve(_particles.size());
    // Taken before _age advances, so a particle that expires in this step still has its old place
    // cleared.
    for (const Particle& p : _particles) before.push_back(_bounds(p));
    _age += dt;
    for (size_t i = 0; i < _particles.size(); ++i) {
        Particle& p = _particles[i];
        if (_age < p.born) continue;
        if (!p.launched) {
            // The origin is read at launch, so move_origin() shifts the particles still to come
            // and leaves those in flight alone.
            p.launched = true;
            p.pos = _origin;
        }
        // Velocity changes before position: at gravity 520 and dt 0.02, a speed of -300 becomes
        // -289.6 and the particle rises 5.8 pixels.
        p.vel.ry() += _settings.gravity * dt;
        p.pos += p.vel * dt;
        p.angle += p.spin * dt;
    }
    for (size_t i = 0; i < _particles.size(); ++i) {
        const QRect r = (before[i] | _bounds(_particles[i])) & rect();
        if (!r.isEmpty()) dirty.push_back(r);
    }
    _marked = merge_rects(std::move(dirty), MAX_PLACES);
    for (const QRect& r : _marked) Stage::update_apart(this, r);
}

void ParticleBurst::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRegion& exposed = event->region();
    // Each particle sets its own place and fade on the painter: saving and
    // restoring the whole painter state for hundreds of them costs more
    // than drawing them.
    const QTransform base = p.transform();
    for (const Particle& part : _particles) {
        const QRect bounds = _bounds(part);
        // Skipping empty bounds also keeps life below 1, so the opacity set below stays above 0.
        if (bounds.isEmpty() || !exposed.intersects(bounds)) continue;
        const double life = (_age - part.born) / _settings.lifetime;
        QTransform place = base;
        place.translate(part.pos.x(), part.pos.y());
        place.rotate(part.angle);
        p.setTransform(place);
        p.setOpacity(1.0 - life);
        const QRectF shape = _shape(part);
        if (_settings.confetti) {
            p.fillRect(shape, part.color);
        } else if (!_settings.image.isNull()) {
            p.drawImage(shape, _settings.image);
        } else {
            // No image packaged: a small four-pointed star in the kind's colour.
            const double r = shape.width() / 2;
            // The curves share the centre as control point, which pulls the sides inwards and
            // leaves four sharp tips.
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
