#include "engine/stage.h"

#include "engine/rect_merge.h"
#include "engine/stage_proxy.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QResizeEvent>

#include <cmath>
#include <utility>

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
    // times a 1280x720 one. Places marked apart are merged into a few
    // (MOST_APART) before the view sees them.
    setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    resize(_base);
}

Stage::~Stage() {
    if (g_stage == this) g_stage = nullptr;
}

Stage* Stage::instance() { return g_stage; }

void Stage::update_apart(QWidget* widget, const QRect& area) {
    if (!widget || !widget->isVisible() || !widget->updatesEnabled()) return;
    QRect part = area.isEmpty() ? widget->rect() : area & widget->rect();
    // Only what its parents let show: a page slid out of a carousel or a
    // row scrolled out of its list marks nothing, and the many rectangles
    // of what is out of sight do not tip the view into repainting their bounds.
    QPoint at;
    for (const QWidget* w = widget; w && !w->isWindow() && !part.isEmpty(); w = w->parentWidget()) {
        at += w->pos();
        if (const QWidget* parent = w->parentWidget()) part &= parent->rect().translated(-at);
    }
    if (part.isEmpty()) return;
    QWidget* top = widget->window();
    QGraphicsProxyWidget* proxy = top->graphicsProxyWidget();
    // The scene repaints the window from the widgets as they are now; a
    // kept picture or an effect's copy would be shown stale, as Qt only
    // renews those on the widget's own update().
    bool kept = !proxy || !proxy->scene() || proxy->cacheMode() != QGraphicsItem::NoCache;
    for (const QGraphicsItem* item = proxy; item && !kept; item = item->parentItem())
        kept = item->graphicsEffect() != nullptr;
    for (const QWidget* w = widget; w && !kept; w = w->parentWidget()) kept = w->graphicsEffect() != nullptr;
    if (kept) {
        widget->update(part);
        return;
    }
    const QRectF on_screen(proxy->subWidgetRect(widget).topLeft() + QPointF(part.topLeft()), QSizeF(part.size()));
    const QRectF in_scene = proxy->mapRectToScene(on_screen);
    for (QGraphicsView* view : proxy->scene()->views()) {
        if (auto* stage = qobject_cast<Stage*>(view); stage && stage->_screen == top) {
            stage->_add_apart(in_scene);
            return;
        }
    }
    proxy->scene()->update(in_scene);
}

void Stage::_add_apart(const QRectF& scene_rect) {
    const bool first = _apart.empty();
    _apart.push_back(scene_rect.toAlignedRect());
    // They reach the view when the screen hands over the rest of its
    // changes (its update request), so one paint shows them all; a screen
    // with nothing else changed gets a request of its own.
    if (first && !_apart_queued)
        QCoreApplication::postEvent(_screen, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

bool Stage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _screen && event->type() == QEvent::UpdateRequest && !_apart.empty() && !_apart_queued) {
        // Queued on the scene ahead of its own pass over the items the
        // screen's request is about to mark: both land in one repaint.
        _apart_queued = true;
        QMetaObject::invokeMethod(_scene, [this] { _flush_apart(); }, Qt::QueuedConnection);
    }
    return QGraphicsView::eventFilter(watched, event);
}

void Stage::_flush_apart() {
    _apart_queued = false;
    // Straight to the viewport: a scene-wide update would hold back the
    // scene's own pass over its items until it is delivered.
    QList<QRectF> places;
    for (const QRect& r : merge_rects(std::exchange(_apart, {}), MOST_APART)) places.append(QRectF(r));
    updateScene(places);
}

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
    _apart.clear();
    if (!screen) return;
    screen->installEventFilter(this);
    // Lay the screen out at the size it is shown at before it is embedded,
    // or it is built once at its default size and again at the real one.
    if (!_content.isEmpty()) screen->resize(_content);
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
