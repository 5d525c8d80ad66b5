#include "games/dice/stage/table_layer.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>

#include "engine/gl/offscreen_renderer.h"
#include "engine/stage.h"

namespace {
// Widget pixels around a changed rectangle that its stretched picture
// still reaches: the smooth stretch samples neighbouring pixels, and the
// stage's scale rounds.
constexpr int STRETCH_MARGIN = 2;
}  // namespace

TableLayer::TableLayer(Paint paint, QWidget* parent) : QWidget(parent), _paint(std::move(paint)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void TableLayer::paintEvent(QPaintEvent* event) {
    ++_passes;
    _last_painted = event->region();
    QPainter p(this);
    if (_paint) _paint(p, rect());
}

TableLayer* TableLayer::picture(std::function<QImage()> image, QWidget* parent) {
    return new TableLayer(
        [image = std::move(image)](QPainter& p, const QRect& r) {
            const QImage img = image ? image() : QImage();
            if (img.isNull()) return;
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            // Whole under the painter's clip: drawn place by place, the
            // stretch would sample the picture at other points near each edge.
            p.drawImage(QRectF(r), img);
        },
        parent);
}

void TableLayer::show_frames_of(const OffscreenRenderer* renderer) {
    connect(renderer, &OffscreenRenderer::rendered, this,
            [this, renderer] { mark_changed(renderer->last_redrawn_rects(), renderer->pixel_size()); });
}

void TableLayer::mark_changed(const std::vector<QRect>& rects, QSize picture_px) {
    if (picture_px.isEmpty()) return;
    if (picture_px != _marked_px) {
        _marked_px = picture_px;
        Stage::update_apart(this);
        return;
    }
    const double sx = double(width()) / picture_px.width(), sy = double(height()) / picture_px.height();
    for (const QRect& r : rects) {
        if (r.isEmpty()) continue;
        const QRect on_layer(QPoint(int(std::floor(r.left() * sx)), int(std::floor(r.top() * sy))),
                             QPoint(int(std::ceil((r.right() + 1) * sx)), int(std::ceil((r.bottom() + 1) * sy))));
        Stage::update_apart(this, on_layer.adjusted(-STRETCH_MARGIN, -STRETCH_MARGIN, STRETCH_MARGIN, STRETCH_MARGIN));
    }
}
