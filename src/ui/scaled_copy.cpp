/*
 * Shows a scaled picture of a widget above its host while the widget itself is hidden but keeps
 * its place in the layout. An effect that draws nothing does the hiding; _take() switches it off
 * briefly to render the source. set_scale() renews the picture and the geometry, and paintEvent()
 * takes another picture if the device asks for a different resolution. Destroying the copy brings
 * the source back.
 */
#include "ui/scaled_copy.h"

#include "engine/stage.h"
#include "ui/paint_cache.h"

#include <QGraphicsEffect>
#include <QPainter>

#include <cmath>

namespace {
// Keeps the source off screen while its copy stands in for it.
class HiddenEffect : public QGraphicsEffect {
public:
    using QGraphicsEffect::QGraphicsEffect;

protected:
    void draw(QPainter*) override {}
};
}  // namespace

ScaledCopy* ScaledCopy::over(QWidget* source, QWidget* host) {
    // A widget holds one graphics effect, and setting ours would delete the one already there. The
    // host must be an ancestor for mapTo() to work.
    if (!source || !host || source->graphicsEffect() || !host->isAncestorOf(source)) return nullptr;
    return new ScaledCopy(source, host);
}

ScaledCopy::ScaledCopy(QWidget* source, QWidget* host) : QWidget(host), _source(source) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    auto* hide = new HiddenEffect(source);
    source->setGraphicsEffect(hide);
    _hide = hide;
    set_scale(1.0);
    show();
    raise();
}

ScaledCopy::~ScaledCopy() {
    // Removes the effect only while it is still ours; Qt deletes it on removal.
    if (_source && _hide && _source->graphicsEffect() == _hide) _source->setGraphicsEffect(nullptr);
}

void ScaledCopy::set_scale(double s) {
    _scale = s;
    if (!_source || !parentWidget()) return;
    // In device pixels of the stage, so the copy is as sharp as the original.
    const Stage* stage = Stage::instance();
    _image = _take(parentWidget()->devicePixelRatioF() * (stage ? std::max(1.0, stage->scale()) : 1.0));

    const QRect at(_source->mapTo(parentWidget(), QPoint(0, 0)), _source->size());
    // Half the growth goes to each side, plus a pixel for smoothed edges: 200 wide at 1.5 gives 51
    // a side. Scales below 1 add just that pixel.
    const int grow_x = int(std::ceil(at.width() * std::max(0.0, s - 1.0) / 2.0)) + 1;
    const int grow_y = int(std::ceil(at.height() * std::max(0.0, s - 1.0) / 2.0)) + 1;
    setGeometry(at.adjusted(-grow_x, -grow_y, grow_x, grow_y));
    raise();
    update();
}

QPixmap ScaledCopy::_take(double dpr) const {
    if (!_source) return {};
    QPixmap image((QSizeF(_source->size()) * dpr).toSize());
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    // With the effect on, the render would come out blank. DrawChildren alone leaves out the
    // window background, so unpainted parts stay transparent.
    if (_hide) _hide->setEnabled(false);
    _source->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    if (_hide) _hide->setEnabled(true);
    return image;
}

void ScaledCopy::paintEvent(QPaintEvent*) {
    if (_image.isNull()) return;
    QPainter p(this);
    // The device pixels this paint asks for (a painter scales by a ratio
    // below 1 as by 1, so no fewer than the layout's).
    const QTransform t = p.deviceTransform();
    const double k = t.type() <= QTransform::TxScale && t.m11() > 0 ? std::max(1.0, t.m11()) : 1.0;
    QPixmap fresh;
    if (!PaintCache::keeping())
        fresh = _take(k);
    else if (std::abs(_image.devicePixelRatio() - k) > 1e-9)
        _image = _take(k);
    const QPixmap& image = fresh.isNull() ? _image : fresh;
    if (image.isNull()) return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF size = image.deviceIndependentSize();
    // The geometry grew evenly around the source, so scaling about this centre keeps the copy
    // centred on it.
    p.translate(QRectF(rect()).center());
    p.scale(_scale, _scale);
    p.drawPixmap(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), image, QRectF(image.rect()));
}
