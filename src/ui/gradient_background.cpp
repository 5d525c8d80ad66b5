#include "ui/gradient_background.h"

#include "ui/opaque_claim.h"
#include "ui/paint_cache.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

GradientBackground::GradientBackground(const QColor& top, const QColor& bottom, QWidget* parent)
    : QWidget(parent), _tex(TEX_W, TEX_H, QImage::Format_ARGB32_Premultiplied),
      _opaque(top.alpha() == 255 && bottom.alpha() == 255), _claim(new OpaqueClaim(this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QPainter p(&_tex);
    QLinearGradient g(0, 0, 0, TEX_H);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(_tex.rect(), g);
    p.end();
    _track_parent();
}

bool GradientBackground::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) _track_parent();
    if (event->type() == QEvent::Resize) _claim->drop();
    return QWidget::event(event);
}

void GradientBackground::_track_parent() {
    if (_tracked) _tracked->removeEventFilter(this);
    _tracked = parentWidget();
    if (!_tracked) return;
    _tracked->installEventFilter(this);
    setGeometry(_tracked->rect());
    lower();
}

bool GradientBackground::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _tracked && event->type() == QEvent::Resize) setGeometry(_tracked->rect());
    return false;
}

void GradientBackground::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QTransform device = p.deviceTransform();
    if (!PaintCache::keeping() || device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(rect()), _tex);
        _claim->painted(false);
        return;
    }
    // Stretch once per device size and position within a pixel; every frame
    // after that is a plain copy of the exposed pixels.
    const QRectF dev = device.mapRect(QRectF(rect()));
    const QRect px = dev.toAlignedRect();
    const QRectF within(dev.topLeft() - QPointF(px.topLeft()), dev.size());
    if (_scaled.size() != px.size() || _scaled_for != within) {
        // Whole-pixel edges and opaque colours copy as plain rows.
        const bool whole = within == QRectF(QPointF(0, 0), QSizeF(px.size()));
        _scaled_opaque = whole && _opaque;
        if (_scaled_opaque) {
            _scaled = _tex.scaled(px.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_RGB32);
        } else {
            _scaled = QImage(px.size(), QImage::Format_ARGB32_Premultiplied);
            _scaled.fill(Qt::transparent);
            QPainter q(&_scaled);
            q.setRenderHint(QPainter::SmoothPixmapTransform);
            q.drawImage(within, _tex);
        }
        _scaled_for = within;
        ++stretches;
    }
    _claim->painted(_scaled_opaque && p.opacity() == 1.0 && p.compositionMode() == QPainter::CompositionMode_SourceOver);
    p.setWorldTransform(device.inverted() * p.worldTransform());
    // Rectangle by rectangle: a copy under a clip of one rectangle is a plain
    // copy of rows, where one under a clip of several goes span by span (and
    // to Qt's painting threads when tall), costing several times as much.
    for (const QRect& r : event->region()) {
        const QRect exposed = device.mapRect(QRectF(r)).toAlignedRect().intersected(px);
        if (exposed.isEmpty()) continue;
        p.setClipRect(exposed);
        p.drawImage(exposed.topLeft(), _scaled, exposed.translated(-px.topLeft()));
    }
}
