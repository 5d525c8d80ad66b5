/*
 * Paints a glowing backdrop once into a picture at the window's pixel density and copies that
 * picture on later paints. A resize, a quality change or a new window scale goes through _rebake,
 * which paints the picture again and passes the new layout to the two overlays. From quality 1 up,
 * the rays and sparks are child widgets moved by _on_frame; at quality 0 the sparks are off and
 * the rays are painted into the picture instead.
 */
#include "games/dice/bowl/dice_bowl_backdrop.h"

#include "engine/clock.h"
#include "engine/stage.h"
#include "games/dice/bowl/backdrop_rays.h"
#include "games/dice/bowl/backdrop_sparks.h"
#include "services/fx.h"
#include "ui/components/art_paint.h"
#include "ui/paint_cache.h"

#include <QEvent>
#include <QPainter>
#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {
// The birth band runs from 0.70 to 1.20 of the height, so some sparks start below the bottom edge
// and rise into view.
constexpr double EMIT_Y = 0.95, EMIT_HALF_H = 0.25;  // of the height
// Darkness of one band at the rim; stacked bands multiply, so two leave 0.9 * 0.9 = 0.81 of the
// light.
constexpr double EDGE_ALPHA = 0.1;
constexpr double EDGE_REACH = 0.3;  // of the shorter side, the widest band
}  // namespace

DiceBowlBackdrop::DiceBowlBackdrop(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (parent) {
        // Qt holds back the resize event of a widget not yet shown, so resizeEvent does not run
        // here, before the overlays it uses exist.
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
    // Creation order is stacking order: the sparks lie above the rays and add their light onto
    // them.
    _rays = new BackdropRays(this);
    _sparks = new BackdropSparks(this);
    if (Clock* clock = Clock::instance()) connect(clock, &Clock::frame, this, &DiceBowlBackdrop::_on_frame);
    // The picture waits for the first resize: a game's decorations are not
    // there while the base is being made.
    _sparks->set_emitting(quality >= 1);
    _rays->live = quality >= 1;
}

DiceBowlBackdrop::~DiceBowlBackdrop() = default;

// One square image shared by every backdrop and stretched to size in _paint. Past the circle the
// pad spread goes on with the last stop, FILL.
const QImage& DiceBowlBackdrop::glow() {
    static const QImage image = [] {
        QImage img(GLOW_PX, GLOW_PX, QImage::Format_ARGB32_Premultiplied);
        QRadialGradient g(QPointF(GLOW_PX / 2.0, GLOW_PX / 2.0), GLOW_PX / 2.0);
        g.setColorAt(0.0, GLOW_CORE);
        g.setColorAt(0.14, QColor(0xc44a24));
        g.setColorAt(0.4, GLOW_MID);
        g.setColorAt(0.72, QColor(0x5a0a0e));
        g.setColorAt(1.0, FILL);
        g.setSpread(QGradient::PadSpread);
        QPainter p(&img);
        p.fillRect(img.rect(), g);
        return img;
    }();
    return image;
}

// The parent already has its new size when its resize event arrives. The event is only watched
// here, and the parent still handles it.
bool DiceBowlBackdrop::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

// The overlays cover exactly this widget, so the positions _rebake works out from width() and
// height() hold in their coordinates too.
void DiceBowlBackdrop::resizeEvent(QResizeEvent*) {
    _rays->setGeometry(rect());
    _sparks->setGeometry(rect());
    _rebake();
}

// Rays pass between overlay and picture at the step from 0 to 1, so the picture must be baked
// again or they would show twice or not at all.
void DiceBowlBackdrop::apply_quality(int q) {
    quality = std::clamp(q, 0, 2);
    _sparks->set_emitting(quality >= 1);
    _rays->live = quality >= 1;
    _rebake();
}

// Under the stage's screen both factors count: scale 1.5 on a pixel ratio of 2 gives 3. Elsewhere
// only the pixel ratio does. The floor keeps the result above zero.
double DiceBowlBackdrop::_window_pixels_per_unit() const {
    const Stage* stage = Stage::instance();
    if (stage && stage->screen() && stage->screen()->isAncestorOf(this))
        return std::max(0.01, stage->scale() * stage->devicePixelRatioF());
    return std::max(0.01, devicePixelRatioF());
}

void DiceBowlBackdrop::_rebake() {
    if (width() <= 0) return;
    _k = _window_pixels_per_unit();
    const QSize px(std::max(1, int(width() * _k)), std::max(1, int(height() * _k)));
    if (_picture.size() != px) _picture = QImage(px, QImage::Format_ARGB32_Premultiplied);
    {
        // The enclosing block ends this painter before the picture is used again.
        QPainter p(&_picture);
        p.scale(_k, _k);
        _paint(p, size(), quality == 0);
    }
    ++bakes;
    // Given in layout units, so a bake for a new density alone leaves the rectangle unchanged and
    // the sparks undisturbed.
    _sparks->set_emission(QPointF(width() / 2.0, EMIT_Y * height()), QPointF(width() / 2.0, EMIT_HALF_H * height()));
    // Set directly, past turn_to's smallest step, since the rays are repainted below anyway.
    _rays->turn = TURN_PER_SECOND * _clock;
    update();
    _rays->update();
}

void DiceBowlBackdrop::_on_frame(double dt) {
    // Runs on even while the rays are held still, so they later take up the turn for the current
    // time.
    _clock += dt;
    if (quality >= 1) _sparks->step(dt);
    const Fx* fx = Fx::instance();
    if (quality >= 1 && fx && fx->ambient_motion() && isVisible()) _rays->turn_to(TURN_PER_SECOND * _clock, _k);
}

// Back to front: fill, glow, rays, decorations, edges; the shade therefore falls on the
// decorations as well. Rays in the picture stand at turn 0.
void DiceBowlBackdrop::_paint(QPainter& p, QSizeF size, bool with_rays) {
    const double w = size.width(), h = size.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.fillRect(QRectF(0, 0, w, h), FILL);
    // The glow's corners keep the fill's colour, so its rim melts into it.
    const double gw = 1.25 * w, gh = 1.35 * h;
    p.drawImage(QRectF(w / 2 - gw / 2, 0.42 * h - gh / 2, gw, gh), glow());
    if (with_rays) BackdropRays::paint(p, size, 0.0);
    _paint_decorations(p, size);
    // Dark edges: six widening soft bands from every side, stacked, so the
    // shade deepens smoothly toward the rim and most in the corners.
    p.setPen(Qt::NoPen);
    const double reach = EDGE_REACH * std::min(w, h);
    for (int k = 0; k < EDGE_STEPS; ++k) {
        // Widths grow evenly up to the full reach: with a shorter side of 600 the last band is 180
        // wide.
        const double d = reach * (k + 1) / EDGE_STEPS;
        const QColor dark = QColor::fromRgbF(0, 0, 0, float(EDGE_ALPHA));
        const QColor clear = QColor::fromRgbF(0, 0, 0, 0);
        struct Side {
            QPointF from, to;
            QRectF band;
        };
        for (const Side& side : {Side{{0, 0}, {0, d}, QRectF(0, 0, w, d)}, Side{{0, h}, {0, h - d}, QRectF(0, h - d, w, d)},
                                 Side{{0, 0}, {d, 0}, QRectF(0, 0, d, h)}, Side{{w, 0}, {w - d, 0}, QRectF(w - d, 0, d, h)}}) {
            QLinearGradient g(side.from, side.to);
            g.setColorAt(0, dark);
            g.setColorAt(1, clear);
            p.fillRect(side.band, g);
        }
    }
    p.restore();
}

void DiceBowlBackdrop::paintEvent(QPaintEvent*) {
    if (_picture.isNull()) return;
    QPainter p(this);
    // With no pictures kept, everything is painted straight to the target.
    if (!PaintCache::keeping()) {
        _paint(p, size(), quality == 0);
        return;
    }
    const QTransform device = p.deviceTransform();
    // Rotated, sheared or mirrored targets cannot take a plain pixel copy and go to the smooth
    // branch below.
    const bool scaled_only = device.type() <= QTransform::TxScale && device.m11() > 0 && device.m22() > 0;
    // The window was scaled without resizing the layout: paint the picture
    // again for its new density rather than stretching a blurred copy.
    if (scaled_only && std::abs(device.m11() - _k) > 0.01 && std::abs(device.m11() - _window_pixels_per_unit()) < 0.01)
        _rebake();
    // The real density after the size was cut to whole pixels: width 333 at 1.25 gives 416 pixels,
    // or about 1.249, close enough to copy. Width 20 at 1.27 gives 25, or 1.25, and is stretched
    // instead.
    const double k = _picture.width() / double(std::max(1, width()));
    if (scaled_only && std::abs(device.m11() - k) < 0.01 && std::abs(device.m22() - k) < 0.01) {
        // Painted for this very scale: copy it 1:1 in device pixels.
        const QPointF corner = device.map(QPointF(0, 0));
        // Undoes the scaling from world to device, leaving only a shift. Rounding the corner puts
        // picture pixels on whole device pixels, which keeps the copy sharp.
        const QTransform copy = QTransform::fromTranslate(std::round(corner.x()), std::round(corner.y())) *
                                device.inverted() * p.worldTransform();
        ArtPaint::each_exposed(p, [&](const QRectF&) {
            const QTransform world = p.worldTransform();
            p.setWorldTransform(copy);
            p.drawImage(QPoint(0, 0), _picture);
            // Put back so the next exposed part starts from the transform this one was given.
            p.setWorldTransform(world);
        });
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(rect()), _picture);
    }
}
