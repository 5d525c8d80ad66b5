/*
 * Computes a swaying fan of triangles and draws it by one of two routes. If the painter only
 * shifts and scales evenly, the rays are mapped to device pixels, rasterised into a kept image and
 * copied; otherwise they go out as gradient polygons. The raster route measures each ray against
 * the ones the image was filled with and refills when the drift is too large, the stage has moved
 * or nothing is held. Both routes share the same corner and fade geometry, so a change to one
 * needs the same change in the other.
 */
#include "games/ping_pong/light_rays.h"

#include "ui/paint_cache.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Sub-rows sampled per pixel row; across a row the coverage is exact.
constexpr int SUB_ROWS = 4;

// Accepts shifts and positive scales only; rotation, mirroring, painter opacity or another blend
// mode sends draw() to paint_direct().
bool copies_1to1(const QPainter& p) {
    const QTransform t = p.deviceTransform();
    return t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0 && p.opacity() == 1.0 &&
           p.compositionMode() == QPainter::CompositionMode_SourceOver;
}

// Offset from the far end to one corner, at right angles to the ray. A ray without length gives a
// zero offset instead of a division by zero.
QPointF across(const LightRays::Ray& r) {
    const QPointF d = r.far - r.tip;
    const double len = std::hypot(d.x(), d.y());
    if (len <= 0.0) return {};
    return QPointF(d.y() / len, -d.x() / len) * r.half_width;
}

// One ray in image pixels: its corners and its fade t = gx·x + gy·y + g0.
struct Triangle {
    QPointF a, b, c;
    double gx, gy, g0;
};

// cov must hold at least one entry per image column and arrive zeroed; it is left zeroed again, so
// one buffer serves all rays.
void fill_triangle(QImage& img, const Triangle& tri, std::vector<float>& cov) {
    const int w = img.width(), h = img.height();
    const QPointF pts[3] = {tri.a, tri.b, tri.c};
    const double top = std::min({tri.a.y(), tri.b.y(), tri.c.y()});
    const double bottom = std::max({tri.a.y(), tri.b.y(), tri.c.y()});
    const int y0 = std::max(0, int(std::floor(top)));
    const int y1 = std::min(h, int(std::ceil(bottom)));
    const float red = float(LightRays::RED * 255.0), green = float(LightRays::GREEN * 255.0),
                blue = float(LightRays::BLUE * 255.0);
    for (int j = y0; j < y1; ++j) {
        int lo = w, hi = -1;
        for (int k = 0; k < SUB_ROWS; ++k) {
            const double y = j + (k + 0.5) / SUB_ROWS;
            double xl = 1e300, xr = -1e300;
            for (int e = 0; e < 3; ++e) {
                const QPointF& p = pts[e];
                const QPointF& q = pts[(e + 1) % 3];
                // Skips edges this sub-row does not cross, and level ones, which would divide by
                // zero below.
                if (p.y() == q.y() || (y - p.y()) * (y - q.y()) > 0) continue;
                const double x = p.x() + (y - p.y()) * (q.x() - p.x()) / (q.y() - p.y());
                xl = std::min(xl, x);
                xr = std::max(xr, x);
            }
            xl = std::max(xl, 0.0);
            xr = std::min(xr, double(w));
            if (xr <= xl) continue;
            const int first = int(std::floor(xl));
            const int last = std::min(w - 1, int(std::ceil(xr)) - 1);
            for (int i = first; i <= last; ++i) {
                // Share of pixel i inside the span: from 2.25 to 4.5, pixel 2 gets 0.75, pixel 3
                // gets 1 and pixel 4 gets 0.5, each then divided by SUB_ROWS.
                const double part = std::min(double(i + 1), xr) - std::max(double(i), xl);
                if (part > 0) cov[i] += float(part / SUB_ROWS);
            }
            lo = std::min(lo, first);
            hi = std::max(hi, last);
        }
        if (hi < lo) continue;
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(j));
        const double row_t = tri.gy * (j + 0.5) + tri.g0;
        for (int i = lo; i <= hi; ++i) {
            const float c = std::min(1.0f, cov[i]);
            // Cleared before any continue, or this row's coverage would leak into the next.
            cov[i] = 0.0f;
            if (c <= 0.0f) continue;
            const double t = std::clamp(tri.gx * (i + 0.5) + row_t, 0.0, 1.0);
            const float a = float(LightRays::ALPHA * (1.0 - t)) * c;
            if (a <= 0.0f) continue;
            const QRgb d = line[i];
            const float keep = 1.0f - a;
            // Source-over on premultiplied values, with alpha mixed like a colour of 255. Full
            // coverage at a tip over a transparent pixel gives red 64, green 62, blue 51 and alpha
            // 64.
            auto mix = [&](float src, int dst) { return std::min(255, int(src * a + dst * keep + 0.5f)); };
            line[i] = qRgba(mix(red, qRed(d)), mix(green, qGreen(d)), mix(blue, qBlue(d)), mix(255.0f, qAlpha(d)));
        }
    }
}

}  // namespace

QList<LightRays::Ray> LightRays::rays(double w, double h, double t) {
    QList<Ray> out;
    for (int k = 0; k < COUNT; ++k) {
        const QPointF tip(w / 2.0 + (k - 2) * 0.02 * w, -0.05 * h);
        // The middle angles run from -0.35 to 0.33 radians off straight down; each sways by 0.03
        // with its own phase, one cycle taking about 25 seconds.
        const double a = -0.35 + 0.17 * k + 0.03 * std::sin(0.25 * t + k);
        const QPointF dir(std::sin(a), std::cos(a));
        out.append({tip, tip + dir * 1.05 * h, 0.035 * w});
    }
    return out;
}

void LightRays::paint_direct(QPainter& p, const QList<Ray>& rays) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    for (const Ray& r : rays) {
        const QPointF side = across(r);
        QPolygonF ray;
        ray << r.tip << r.far + side << r.far - side;
        QLinearGradient g(r.tip, r.far);
        g.setColorAt(0, QColor::fromRgbF(float(RED), float(GREEN), float(BLUE), float(ALPHA)));
        g.setColorAt(1, QColor::fromRgbF(float(RED), float(GREEN), float(BLUE), 0.0f));
        p.setBrush(g);
        p.drawPolygon(ray);
    }
    p.restore();
}

void LightRays::fill(QImage& img, const QList<Ray>& rays) {
    // The blending writes premultiplied 32-bit pixels, so an image of any other format is left
    // untouched.
    if (img.isNull() || img.format() != QImage::Format_ARGB32_Premultiplied) return;
    std::vector<float> cov(size_t(img.width()) + 1, 0.0f);
    for (const Ray& r : rays) {
        const QPointF side = across(r);
        const QPointF d = r.far - r.tip;
        const double len2 = d.x() * d.x() + d.y() * d.y();
        if (len2 <= 0.0) continue;
        // Dividing the direction by its squared length makes the fade run from 0 at the tip to 1
        // at the far end. A ray from (10, 0) to (10, 100) has gy 0.01 and g0 0, so t is 0.5 at y
        // 50.
        Triangle tri{r.tip, r.far + side, r.far - side, d.x() / len2, d.y() / len2, 0.0};
        tri.g0 = -(r.tip.x() * tri.gx + r.tip.y() * tri.gy);
        fill_triangle(img, tri, cov);
    }
}

void LightRays::draw(QPainter& p, double w, double h, double t) {
    const QList<Ray> logical = rays(w, h, t);
    if (!PaintCache::keeping() || !copies_1to1(p)) {
        paint_direct(p, logical);
        return;
    }
    // The rays in device pixels; a uniform scale keeps their shape.
    const QTransform device = p.deviceTransform();
    const double k = device.m11();
    // Uneven scaling would skew the right angle between a ray and its far edge, which a single
    // factor k cannot express.
    if (std::abs(device.m22() - k) > 1e-9) {
        paint_direct(p, logical);
        return;
    }
    QList<Ray> dev;
    QRectF bounds;
    for (const Ray& r : logical) {
        const Ray d{device.map(r.tip), device.map(r.far), r.half_width * k};
        const QPointF side = across(d);
        QPolygonF tri;
        tri << d.tip << d.far + side << d.far - side;
        bounds = bounds.united(tri.boundingRect());
        dev.append(d);
    }
    const QRectF stage = device.mapRect(QRectF(0, 0, w, h));
    bounds = bounds.intersected(stage);
    if (bounds.isEmpty()) return;
    // A QRect built from two points includes both, hence the -1: bounds from 3.2 to 7.5 become
    // pixels 3 to 7.
    const QRect area(QPoint(int(std::floor(bounds.left())), int(std::floor(bounds.top()))),
                     QPoint(int(std::ceil(bounds.right())) - 1, int(std::ceil(bounds.bottom())) - 1));

    // The picture is kept while the rays move less than REFILL_PX and the
    // stage keeps its place in device pixels (the rays' bounds may still
    // shift by a pixel as they move).
    const QRect placed = stage.toAlignedRect();
    bool moved = _image.isNull() || placed != _stage || _held.size() != dev.size();
    for (int i = 0; !moved && i < dev.size(); ++i) {
        // b is the ray as last filled, not as last drawn, so slow drift adds up over frames until
        // it passes the limit. The size check above keeps the index valid for both lists.
        const Ray& a = dev.at(i);
        const Ray& b = _held.at(i);
        const QPointF far_move = a.far - b.far;
        const QPointF tip_move = a.tip - b.tip;
        // The far corners swing with the far end; the width follows the scale.
        moved = std::hypot(far_move.x(), far_move.y()) + std::abs(a.half_width - b.half_width) > REFILL_PX ||
                std::hypot(tip_move.x(), tip_move.y()) > REFILL_PX;
    }
    if (moved) {
        if (_image.size() != area.size()) _image = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        // fill() blends over what is there, so a reused image has to be emptied first.
        _image.fill(Qt::transparent);
        QList<Ray> local;
        for (const Ray& d : dev) local.append({d.tip - QPointF(area.topLeft()), d.far - QPointF(area.topLeft()), d.half_width});
        fill(_image, local);
        _device = area;
        _stage = placed;
        _held = dev;
        ++fills;
    }
    // Copy in device pixels: the world transform that leaves only a whole-pixel shift.
    p.save();
    // Undoing the device transform before applying the world transform cancels every scale and
    // shift of the painter, leaving just the offset. It uses _device, not area, since a kept image
    // still belongs where it was filled.
    p.setWorldTransform(QTransform::fromTranslate(_device.x(), _device.y()) * device.inverted() * p.worldTransform());
    p.drawImage(QPoint(0, 0), _image);
    p.restore();
}

// The null image makes the next draw() that reaches the raster route fill again; the fills counter
// runs on.
void LightRays::clear() {
    _image = QImage();
    _device = QRect();
    _stage = QRect();
    _held.clear();
}
