#include "engine/stage.h"

#include "engine/stage_proxy.h"

#include <QPaintEvent>
#include <QPainter>
#include <QGraphicsScene>
#include <QResizeEvent>

#include <cmath>

namespace {
Stage* g_stage = nullptr;
}

Stage::Stage(QWidget* parent) : QGraphicsView(parent), _scene(new QGraphicsScene(this)) {
    if (!g_stage) g_stage = this;
    setScene(_scene);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Opaque, so the viewport paints every pixel it exposes.
    setBackgroundBrush(Qt::black);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setAlignment(Qt::AlignCenter);
    // Only what the screen marks dirty is repainted, mapped through the scale:
    // a scaled window repainting all of itself every frame costs several
    // times a 1280x720 one. Many small regions are merged into their bounds.
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    resize(_base);
}

Stage::~Stage() {
    if (g_stage == this) g_stage = nullptr;
}

Stage* Stage::instance() { return g_stage; }

void Stage::set_screen(QWidget* screen) {
    if (_proxy) {
        QWidget* old = _proxy->widget();
        _proxy->setWidget(nullptr);
        _scene->removeItem(_proxy);
        delete _proxy;
        _proxy = nullptr;
        delete old;
    }
    _screen = screen;
    if (!screen) return;
    _proxy = new StageProxy;
    _proxy->setWidget(screen);
    _scene->addItem(_proxy);
    _fit();
    screen->setFocus();
}

void Stage::set_base_size(QSize base, Aspect aspect) {
    _base = base;
    _aspect = aspect;
    _fit();
}

void Stage::drawBackground(QPainter* painter, const QRectF&) {
    // In viewport pixels, without antialiasing, over the whole viewport: the
    // paint event's region clips it to what is exposed.
    painter->save();
    painter->resetTransform();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    QRegion backdrop(viewport()->rect());
    if (_proxy && _proxy->covers_itself()) {
        // Not under a screen that covers itself, on the device pixels it
        // covers whole.
        const QRectF on_view = viewportTransform().mapRect(_proxy->sceneBoundingRect());
        backdrop -= QRect(QPoint(int(std::ceil(on_view.left())), int(std::ceil(on_view.top()))),
                          QPoint(int(std::floor(on_view.right())) - 1, int(std::floor(on_view.bottom())) - 1));
    }
    for (const QRect& r : backdrop) painter->fillRect(r, backgroundBrush());
    painter->restore();
}

void Stage::paintEvent(QPaintEvent* event) {
    if (_proxy) _proxy->set_exposed(event->region());
    QGraphicsView::paintEvent(event);
    if (_proxy) _proxy->set_exposed({});
}

void Stage::resizeEvent(QResizeEvent* event) {
    QGraphicsView::resizeEvent(event);
    _fit();
}

void Stage::_fit() {
    const QSize view = viewport()->size();
    if (view.isEmpty() || _base.isEmpty()) return;
    const double sx = double(view.width()) / _base.width();
    const double sy = double(view.height()) / _base.height();
    QSize content = _base;
    if (_aspect == Aspect::EXPAND || _aspect == Aspect::GROW) {
        // Scale by the tighter side and widen the other to fill the window.
        _scale = std::min(sx, sy);
        if (_aspect == Aspect::GROW) _scale = std::min(_scale, 1.0);
        content = QSize(std::max(_base.width(), int(view.width() / _scale)),
                        std::max(_base.height(), int(view.height() / _scale)));
    } else if (_aspect == Aspect::KEEP_WIDTH) {
        _scale = sx;
        content = QSize(_base.width(), std::max(1, int(view.height() / _scale)));
    } else {
        _scale = std::min(sx, sy);
    }
    if (content != _content) {
        _content = content;
        emit content_resized(_content);
    }
    if (_proxy) {
        _proxy->resize(_content);
        _proxy->setPos(0, 0);
    }
    _scene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(_content)));
    setTransform(QTransform::fromScale(_scale, _scale));
    centerOn(QPointF(_content.width() / 2.0, _content.height() / 2.0));
    emit placement_changed();
}
