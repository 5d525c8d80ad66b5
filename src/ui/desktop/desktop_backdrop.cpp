/*
 * Paints a scene whose parts are placed in fractions of the area, and keeps it as a picture so
 * that ordinary repaints need not draw it again. paintEvent() runs draw() through the cache under
 * a key made of the two settings, and a resize clears the cache. The settings are plain fields, so
 * a change to them shows at the next repaint. draw() skips the textures it cannot get, while the
 * gradient and the gold rules need none.
 */
#include "ui/desktop/desktop_backdrop.h"

#include "services/fx.h"
#include "ui/desktop/desktop_kit.h"
#include "ui/paint_cache.h"

#include <QEvent>
#include <QPainter>

namespace {
// Mixes each channel linearly, from a at t = 0 to b at t = 1; no alpha is passed on, so the result
// is opaque.
QColor blend(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// The glow texture tinted with colour at the given opacity.
void tinted(QPainter& p, const QImage& glow, const QColor& color, double alpha, const QRectF& at) {
    // The tint is made on an image of its own because SourceIn keeps the alpha of what is already
    // there. Here that is the glow's shape; on the target painter it would be the backdrop drawn
    // so far.
    QImage tint(glow.size(), QImage::Format_ARGB32_Premultiplied);
    tint.fill(Qt::transparent);
    QPainter t(&tint);
    t.drawImage(0, 0, glow);
    t.setCompositionMode(QPainter::CompositionMode_SourceIn);
    t.fillRect(tint.rect(), color);
    t.end();
    p.save();
    // This replaces the painter's opacity rather than multiplying into it; restore() brings the
    // old one back.
    p.setOpacity(alpha);
    p.drawImage(at, tint);
    p.restore();
}
}  // namespace

DesktopBackdrop::DesktopBackdrop(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt then does not clear the area before painting, so paintEvent() has to cover every pixel;
    // it fills the picture with black first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

DesktopBackdrop::DesktopBackdrop(QWidget* parent, QWidget* above) : DesktopBackdrop(parent) {
    if (!parent) return;
    parent->installEventFilter(this);
    // The filter hears only of later resizes, so the present size is taken here.
    setGeometry(parent->rect());
    if (above) stackUnder(above);
}

bool DesktopBackdrop::eventFilter(QObject* watched, QEvent* event) {
    // The event goes on to the base class and is not swallowed, so the parent still handles its
    // own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void DesktopBackdrop::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _picture.clear();
}

void DesktopBackdrop::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Kept in the device pixels the window shows it at, copied pixel for pixel.
    _picture.draw(p, rect(), QStringLiteral("%1 %2").arg(wheel_alpha).arg(int(ornaments)), [this](QPainter& q) {
        q.fillRect(rect(), Qt::black);
        draw(q, width(), height());
    });
}

void DesktopBackdrop::draw(QPainter& p, int w, int h) {
    if (w <= 0 || h <= 0) return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Each band is one pixel taller than its share, so no seam shows between bands, and the next
    // one covers the extra. At h = 480, band 6 starts at 120, is 21 high and lies a quarter of the
    // way to the dark end.
    for (int i = 0; i < BANDS; ++i)
        p.fillRect(QRectF(0, h * double(i) / BANDS, w, h / double(BANDS) + 1),
                   blend(DesktopKit::RED_DEEP, QColor(0x060203), double(i) / BANDS));

    Fx* fx = Fx::instance();
    if (fx) {
        const QImage& glow = fx->glow();
        if (!glow.isNull()) {
            tinted(p, glow, DesktopKit::GOLD, 0.14, QRectF(0.2 * w, -0.25 * h, 0.6 * w, 1.1 * h));
            tinted(p, glow, DesktopKit::RED_2, 0.40, QRectF(-0.25 * w, 0.2 * h, 0.6 * w, h));
            tinted(p, glow, DesktopKit::RED_2, 0.40, QRectF(0.65 * w, 0.2 * h, 0.6 * w, h));
        }
        const QImage wheel = fx->tex(QStringLiteral("roulette_wheel"));
        if (!wheel.isNull()) {
            // Wheels scale with the height alone. At h = 1000 they are 950 across: the first
            // starts at x = -522.5, y = 316 and is cut by the left and bottom edges, the second
            // starts 427.5 short of the right edge and 285 above the top.
            const double s = 0.95 * h;
            p.save();
            p.setOpacity(wheel_alpha);
            p.drawImage(QRectF(-0.55 * s, h - 0.72 * s, s, s), wheel);
            p.drawImage(QRectF(w - 0.45 * s, -0.3 * s, s, s), wheel);
            p.restore();
        }
        if (ornaments) {
            static const char* const CHIPS[] = {"red", "black", "green", "orange"};
            for (int i = 0; i < 4; ++i) {
                const QImage chip = fx->tex(QStringLiteral("chip_face_") + QLatin1String(CHIPS[i]));
                if (chip.isNull()) continue;
                // The chips shrink from left to right, 130, 118, 106 and 94 at h = 1000, and every
                // second one sits 50 lower.
                const double side = h * (0.13 - 0.012 * i);
                p.drawImage(QRectF(w * (0.7 + 0.055 * i), h * (0.74 + 0.05 * (i % 2)), side, side), chip);
            }
            for (int i = 0; i < 3; ++i) {
                const QImage ball = fx->ball_tex(i + 1);
                if (ball.isNull()) continue;
                const double side = h * (0.09 + 0.02 * (i % 2));
                p.drawImage(QRectF(w * (0.1 + 0.07 * i), h * (0.12 + 0.06 * (i % 2)), side, side), ball);
            }
        }
    }
    // Drawn last, so the rules lie over wheels, chips and balls.
    QColor rule = DesktopKit::GOLD;
    rule.setAlphaF(0.55);
    p.fillRect(QRectF(0, 0, w, 3), rule);
    p.fillRect(QRectF(0, h - 3, w, 3), rule);
}
