#include "ui/gradient_background.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

GradientBackground::GradientBackground(const QColor& top, const QColor& bottom, QWidget* parent)
    : QWidget(parent), _tex(TEX_W, TEX_H, QImage::Format_ARGB32_Premultiplied) {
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
    // Stretch once per size; every frame after that is a plain copy.
    if (_scaled.size() != size()) _scaled = _tex.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QPainter p(this);
    p.drawImage(event->rect(), _scaled, event->rect());
}
