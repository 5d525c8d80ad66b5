/*
 * Makes the two marks as square images and paints the one for the current state beside the text.
 * Both makers work from pixel centres in layout units or fractions of the side, so the shapes hold
 * at any scale. paintEvent reads the painter's scale and remakes the kept pair when it changes, or
 * makes a single mark for that paint when PaintCache is not keeping.
 */
#include "ui/kit_check_box.h"

#include "ui/device_painter.h"
#include "ui/paint_cache.h"
#include "ui/ui_kit.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Distance from p to the segment a-b.
double segment_distance(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double len2 = ab.x() * ab.x() + ab.y() * ab.y();
    // How far along a-b the point nearest to p lies, 0 at a and 1 at b; a segment of no length
    // uses a.
    double t = len2 > 0 ? ((p.x() - a.x()) * ab.x() + (p.y() - a.y()) * ab.y()) / len2 : 0.0;
    // Holding t to the ends gives strokes drawn by distance round caps.
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = a + ab * t - p;
    return std::sqrt(q.x() * q.x() + q.y() * q.y());
}

// Whole device pixels covering px layout pixels at k.
int device_side(int px, double k) { return std::max(1, int(std::ceil(px * k - 1e-6))); }

}  // namespace

KitCheckBox::KitCheckBox(const QString& text, bool on, int size, QWidget* parent) : QCheckBox(text, parent) {
    setChecked(on);
    setFocusPolicy(Qt::NoFocus);
    setMinimumHeight(MIN_HEIGHT);
    setFont(UiKit::default_font(size));
    // The fraction is cut off: size 24 gives 33.6, so 33.
    _px = int(size * 1.4);
    _on = make_on_mark(_px);
    _off = make_off_mark(_px);
}

// Whole-number division: 33 px gives 2 and 48 px gives 4.
int KitCheckBox::edge_for(int px) { return std::max(2, px / 12); }

QImage KitCheckBox::make_off_mark(int px, double k) {
    // Rounded up, so 33 px at 1.5 makes 50 pixels; the small amount taken off inside device_side
    // keeps floating-point noise from adding a pixel.
    const int n = device_side(px, k);
    QImage img(n, n, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    // The frame's edge in layout pixels, tested at each device pixel's centre.
    const double e = edge_for(px);
    const QRgb gold = UiKit::GOLD_2.rgba();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const double lx = (x + 0.5) * px / n, ly = (y + 0.5) * px / n;
            // With px 33, n 50 and an edge of 2, column 2 has its centre at 1.65 and is gold,
            // column 3 at 2.31 stays clear.
            if (lx < e || ly < e || lx >= px - e || ly >= px - e) img.setPixel(x, y, gold);
        }
    return img;
}

QImage KitCheckBox::make_on_mark(int px, double k) {
    const int n = device_side(px, k);
    QImage img(n, n, QImage::Format_ARGB32);
    img.fill(UiKit::GOLD);
    // The tick's corners as fractions of the side: a short stroke down from a to b, then a long
    // one up to c.
    const QPointF a(0.24, 0.52), b(0.42, 0.70), c(0.78, 0.30);
    const QRgb ink = UiKit::GOLD_INK.rgba();
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const QPointF p((x + 0.5) / n, (y + 0.5) / n);
            if (segment_distance(p, a, b) <= 0.09 || segment_distance(p, b, c) <= 0.09) img.setPixel(x, y, ink);
        }
    }
    return img;
}

QSize KitCheckBox::sizeHint() const {
    const QFontMetrics fm(font());
    return QSize(_px + GAP + fm.horizontalAdvance(text()) + 2, std::max(MIN_HEIGHT, fm.height()));
}

QSize KitCheckBox::minimumSizeHint() const { return sizeHint(); }

// The whole widget takes clicks, including the space beyond the text.
bool KitCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void KitCheckBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double k = DevicePainter::scale_of(p);
    QImage fresh;
    if (!PaintCache::keeping()) {
        fresh = isChecked() ? make_on_mark(_px, k) : make_off_mark(_px, k);
    } else if (k != _mark_scale) {
        _mark_scale = k;
        _on = make_on_mark(_px, k);
        _off = make_off_mark(_px, k);
    }
    const QImage& mark = !fresh.isNull() ? fresh : isChecked() ? _on : _off;
    const int y = (height() - _px) / 2;
    p.drawImage(QRectF(0, y, _px, _px), mark, QRectF(mark.rect()));
    QColor text_color = UiKit::TEXT_SOFT;
    if (!isEnabled()) text_color = UiKit::at(UiKit::TEXT_SOFT, 50);
    p.setPen(text_color);
    p.setFont(font());
    p.drawText(QRect(_px + GAP, 0, width() - _px - GAP, height()), Qt::AlignVCenter | Qt::AlignLeft,
               text());
}
