#include "ui/kit_check_box.h"

#include "ui/ui_kit.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Distance from p to the segment a-b.
double segment_distance(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double len2 = ab.x() * ab.x() + ab.y() * ab.y();
    double t = len2 > 0 ? ((p.x() - a.x()) * ab.x() + (p.y() - a.y()) * ab.y()) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF q = a + ab * t - p;
    return std::sqrt(q.x() * q.x() + q.y() * q.y());
}
}  // namespace

KitCheckBox::KitCheckBox(const QString& text, bool on, int size, QWidget* parent) : QCheckBox(text, parent) {
    setChecked(on);
    setFocusPolicy(Qt::NoFocus);
    setMinimumHeight(MIN_HEIGHT);
    setFont(UiKit::default_font(size));
    const int px = int(size * 1.4);
    _on = make_on_mark(px);
    _off = make_off_mark(px);
}

int KitCheckBox::edge_for(int px) { return std::max(2, px / 12); }

QImage KitCheckBox::make_off_mark(int px) {
    QImage img(px, px, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    const int e = edge_for(px);
    const QRgb gold = UiKit::GOLD_2.rgba();
    for (int y = 0; y < px; ++y)
        for (int x = 0; x < px; ++x)
            if (x < e || y < e || x >= px - e || y >= px - e) img.setPixel(x, y, gold);
    return img;
}

QImage KitCheckBox::make_on_mark(int px) {
    QImage img(px, px, QImage::Format_ARGB32);
    img.fill(UiKit::GOLD);
    const QPointF a(0.24, 0.52), b(0.42, 0.70), c(0.78, 0.30);
    const QRgb ink = UiKit::GOLD_INK.rgba();
    for (int y = 0; y < px; ++y) {
        for (int x = 0; x < px; ++x) {
            const QPointF p((x + 0.5) / px, (y + 0.5) / px);
            if (segment_distance(p, a, b) <= 0.09 || segment_distance(p, b, c) <= 0.09) img.setPixel(x, y, ink);
        }
    }
    return img;
}

QSize KitCheckBox::sizeHint() const {
    const QFontMetrics fm(font());
    return QSize(_on.width() + GAP + fm.horizontalAdvance(text()) + 2, std::max(MIN_HEIGHT, fm.height()));
}

QSize KitCheckBox::minimumSizeHint() const { return sizeHint(); }

bool KitCheckBox::hitButton(const QPoint& pos) const { return rect().contains(pos); }

void KitCheckBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QImage& mark = isChecked() ? _on : _off;
    const int y = (height() - mark.height()) / 2;
    p.drawImage(QPoint(0, y), mark);
    QColor text_color = UiKit::TEXT_SOFT;
    if (!isEnabled()) text_color = UiKit::at(UiKit::TEXT_SOFT, 50);
    p.setPen(text_color);
    p.setFont(font());
    p.drawText(QRect(mark.width() + GAP, 0, width() - mark.width() - GAP, height()), Qt::AlignVCenter | Qt::AlignLeft,
               text());
}
