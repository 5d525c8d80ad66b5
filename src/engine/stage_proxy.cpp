#include "engine/stage_proxy.h"

#include <QPainter>
#include <QGraphicsEffect>
#include <QStyleOptionGraphicsItem>

namespace {
// Whether w, or a shown widget within it over all of area (in w's
// coordinates), paints area opaquely with nothing on the way faded or cut:
// a covering layer usually sits a few widgets down, inside holders that
// paint nothing themselves.
bool covered(const QWidget* w, const QRect& area, int depth) {
    if (w->testAttribute(Qt::WA_OpaquePaintEvent)) return true;
    if (depth == 0) return false;
    for (const QObject* child : w->children()) {
        const auto* c = qobject_cast<const QWidget*>(child);
        if (!c || c->isWindow() || !c->isVisible() || c->graphicsEffect() || !c->mask().isEmpty() ||
            !c->geometry().contains(area))
            continue;
        if (covered(c, area.translated(-c->pos()), depth - 1)) return true;
    }
    return false;
}
// Holders deeper than this are not looked through.
constexpr int COVER_DEPTH = 4;
}  // namespace

void StageProxy::set_exposed(const QRegion& viewport_region) {
    _exposed = viewport_region;
    _covers.reset();
    if (!viewport_region.isEmpty()) _covers = _find_cover();
}

bool StageProxy::covers_itself() const { return _covers ? *_covers : _find_cover(); }

bool StageProxy::_find_cover() const {
    const QWidget* screen = widget();
    if (!screen || !screen->isVisible() || cacheMode() != NoCache || effectiveOpacity() < 1.0 || graphicsEffect() ||
        screen->graphicsEffect())
        return false;
    return covered(screen, screen->rect(), COVER_DEPTH);
}

void StageProxy::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* viewport) {
    QWidget* screen = widget();
    if (!screen) {
        QGraphicsProxyWidget::paint(painter, option, viewport);
        return;
    }
    if (!screen->isVisible()) return;
    const QRect bounds = (option->exposedRect & rect()).toAlignedRect();
    QRegion source;
    if (cacheMode() != NoCache) {
        // Painting into the item's kept picture (LOW keeps one at the layout
        // size), not the viewport: the window's region does not apply, the
        // picture's clip holds what changed. The clip comes back rounded to
        // whole item pixels, so each rectangle is widened by one.
        if (!painter->hasClipping()) {
            source = bounds;
        } else {
            for (const QRect& r : painter->clipRegion()) source += r.adjusted(-1, -1, 1, 1) & bounds;
        }
    } else {
        const QTransform to_viewport = painter->worldTransform();
        if (_exposed.isEmpty() || !to_viewport.isInvertible()) {
            source = bounds;
        } else {
            const QTransform to_item = to_viewport.inverted();
            for (const QRect& r : _exposed) source += to_item.mapRect(QRectF(r)).toAlignedRect() & bounds;
        }
    }
    if (source.isEmpty()) return;
    // The region's corner goes to its own place: screen and item coordinates agree.
    // A screen that covers itself needs no background of its own under that.
    const QWidget::RenderFlags flags =
        covers_itself() ? QWidget::RenderFlags(QWidget::DrawChildren) : QWidget::DrawWindowBackground | QWidget::DrawChildren;
    screen->render(painter, source.boundingRect().topLeft(), source, flags);
}
