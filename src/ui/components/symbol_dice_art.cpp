/*
 * Paints a thumbnail of three symbol dice, for one of the two games in front of a domed bowl. Each
 * die is turned by a matrix, projected with Die3D's helpers and painted as a dark silhouette, then
 * shaded faces, then symbols. A symbol comes from an image cache shared by all callers, or from
 * vector shapes when no image loads; both are drawn in the same unit square, which a transform
 * lays onto the face. The draw calls return the number of symbols placed.
 */
#include "ui/components/symbol_dice_art.h"

#include "ui/components/die_3d.h"
#include "ui/components/art_paint.h"
#include "ui/kit_paint.h"
#include "ui/ui_kit.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {
// The hash has no order of its own, so the list keeps the sequence of first requests.
struct TextureCache {
    QHash<QString, QImage> images;
    QStringList order;
};

TextureCache& cache() {
    static TextureCache c;
    return c;
}

void fill(QPainter& p, const QPolygonF& poly, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(poly);
}

// Clamps each channel, since a face's light can reach 1.12 and push a colour past the 0 to 1 range
// that fromRgbF accepts.
QColor rgb(double r, double g, double b) {
    return QColor::fromRgbF(float(std::clamp(r, 0.0, 1.0)), float(std::clamp(g, 0.0, 1.0)),
                            float(std::clamp(b, 0.0, 1.0)));
}
}  // namespace

QImage SymbolDiceArt::texture(const QString& path) {
    TextureCache& c = cache();
    auto it = c.images.constFind(path);
    // The test is for the key, not for a usable image: a path that failed once returns its stored
    // null image without touching the file again.
    if (it != c.images.constEnd()) return it.value();
    QImage img;
    if (QFile::exists(path)) img.load(path);
    c.images.insert(path, img);
    c.order << path;
    return img;
}

QStringList SymbolDiceArt::requested() { return cache().order; }

QMatrix4x4 SymbolDiceArt::orientation(double yaw) {
    QMatrix4x4 tilt;
    tilt.rotate(float(TILT * 180.0 / M_PI), 1, 0, 0);
    // The right-hand matrix acts first, so the tilt is applied in the die's own axes before the
    // yaw. rotate() takes degrees: 0.12 radians is about 6.9.
    return Die3D::upright_basis(1, yaw) * tilt;
}

int SymbolDiceArt::draw_jhandi(QPainter& p, QPointF c, double r) { return _draw_dice(p, c, r, JHANDI, JHANDI_DIR); }

int SymbolDiceArt::draw_bau(QPainter& p, QPointF c, double r) {
    // The bowl goes first so the dice overlap it. With r = 100 it is 190 wide and its base lies 2
    // above c, while the dice centres lie 36 to 52 below c.
    _bowl(p, c + QPointF(0, -0.4 * r), 1.9 * r);
    return _draw_dice(p, c, r, BAU, BAU_DIR);
}

int SymbolDiceArt::_draw_dice(QPainter& p, QPointF c, double r, const std::array<Die, 3>& dice, const QString& folder) {
    int count = 0;
    // Table order is painting order: the third die in both tables is the largest and lowest, and
    // covers parts of the outer two.
    for (const Die& d : dice) {
        // Other face values have no entry, so they look up an empty id and stay plain.
        const QHash<int, QString> faces{{1, QString::fromLatin1(d.top)},
                                        {2, QString::fromLatin1(d.front)},
                                        {3, QString::fromLatin1(d.side)}};
        count += _symbol_die(p, c + QPointF(d.dx * r, d.dy * r), d.edge * r, orientation(d.yaw), faces, folder);
    }
    return count;
}

int SymbolDiceArt::_symbol_die(QPainter& p, QPointF at, double edge, const QMatrix4x4& b,
                               const QHash<int, QString>& faces, const QString& folder) {
    const double h = edge / 2.0;
    const QVector3D light = Die3D::LIGHT.normalized();
    QPolygonF all;
    // The hull around the outlines of all faces, hidden ones included, is the die's silhouette.
    // Painted dark, it shows as the edges between the slightly smaller faces laid over it.
    for (const Die3D::Face& f : Die3D::FACES) all << Die3D::_offset(Die3D::_face_outline(b, f, h, 1.0, 0.3, 2), at);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    fill(p, KitPaint::convex_hull(all), UiKit::darkened(Die3D::IVORY, 0.42));

    int count = 0;
    for (const Die3D::Face& f : Die3D::FACES) {
        const QVector3D n = b.mapVector(f.normal);
        const double facing = QVector3D::dotProduct(n, Die3D::VIEW);
        // Faces turned away from the viewer are skipped; the die is convex, so the rest need no
        // depth sorting.
        if (facing <= Die3D::VISIBLE_MIN) continue;
        // A face turned away from the light keeps 0.5; one pointing straight at it gets 0.5 + 0.62
        // = 1.12.
        const double lit = std::clamp(0.5 + 0.62 * std::max(0.0, double(QVector3D::dotProduct(n, light))), 0.0, 1.12);
        const QColor face = rgb(Die3D::IVORY.redF() * lit, Die3D::IVORY.greenF() * lit, Die3D::IVORY.blueF() * lit * 0.97);
        fill(p, Die3D::_offset(Die3D::_face_outline(b, f, h, 0.97, 0.27, 2), at), UiKit::darkened(face, 0.1));
        fill(p, Die3D::_offset(Die3D::_face_outline(b, f, h, 0.86, 0.24, 2), at), face);

        const QString id = faces.value(f.value);
        if (id.isEmpty() || facing < SYMBOL_MIN) continue;
        // Counted before the image lookup, so a symbol drawn from vectors counts as well.
        ++count;
        // The unit square's sides become 1.5 * h, three quarters of the edge: an edge of 40 gives
        // 30 before projection. The origin sits at 1.01 * h, just off the face.
        const QPointF x_axis = Die3D::project(b.mapVector(f.u)) * (1.5 * h);
        const QPointF y_axis = Die3D::project(b.mapVector(f.v)) * (1.5 * h);
        const QPointF origin = at + Die3D::project(b.mapVector(f.normal)) * (1.01 * h);
        p.save();
        // Passing true combines this with the painter's current transform, so the caller's own
        // scaling and offset still hold.
        p.setTransform(QTransform(x_axis.x(), x_axis.y(), y_axis.x(), y_axis.y(), origin.x(), origin.y()), true);
        const QImage img = texture(folder + id + QStringLiteral(".png"));
        if (!img.isNull()) {
            const double k = std::min(lit, 1.0);
            ArtPaint::image(p, img, QRectF(-0.5, -0.5, 1.0, 1.0), rgb(k, k, k));
        } else {
            _vector_symbol(p, id);
        }
        p.restore();
    }
    p.restore();
    return count;
}

// Shapes lie within -0.5 to 0.5 with y pointing down, and _symbol_die's transform gives them size
// and slant. An unknown id draws nothing.
void SymbolDiceArt::_vector_symbol(QPainter& p, const QString& id) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    if (id == QLatin1String("munda")) {
        // A crown: three points over a band.
        QPolygonF crown{{-0.36, 0.2},  {-0.4, -0.24}, {-0.2, -0.02}, {0.0, -0.34},
                        {0.2, -0.02},  {0.4, -0.24},  {0.36, 0.2}};
        p.setBrush(RED);
        p.drawPolygon(crown);
        p.setBrush(INK);
        p.drawRect(QRectF(-0.36, 0.14, 0.72, 0.12));
        for (QPointF dot : {QPointF(-0.4, -0.27), QPointF(0.0, -0.37), QPointF(0.4, -0.27)})
            p.drawEllipse(dot, 0.055, 0.055);
    } else if (id == QLatin1String("jhanda")) {
        p.setBrush(INK);
        p.drawRect(QRectF(-0.34, -0.4, 0.06, 0.8));
        QPainterPath flag;
        flag.moveTo(-0.28, -0.38);
        flag.cubicTo(-0.05, -0.46, 0.15, -0.3, 0.38, -0.36);
        flag.lineTo(0.38, 0.04);
        flag.cubicTo(0.15, 0.1, -0.05, -0.06, -0.28, 0.02);
        flag.closeSubpath();
        p.setBrush(RED);
        p.drawPath(flag);
        p.setBrush(QColor(0xfff1d6));
        // The bars start at x = -0.2, -0.02 and 0.16.
        for (int i = 0; i < 3; ++i) p.drawRect(QRectF(-0.2 + 0.18 * i, -0.3, 0.05, 0.28));
    } else if (id == QLatin1String("pan")) {
        QPainterPath heart;
        heart.moveTo(0.0, 0.36);
        heart.cubicTo(-0.5, 0.0, -0.38, -0.42, 0.0, -0.16);
        heart.cubicTo(0.38, -0.42, 0.5, 0.0, 0.0, 0.36);
        p.setBrush(RED);
        p.drawPath(heart);
    } else if (id == QLatin1String("gourd")) {
        p.setBrush(QColor(0x2c6cd6));
        p.drawEllipse(QPointF(0.0, 0.14), 0.27, 0.24);
        p.drawEllipse(QPointF(0.0, -0.2), 0.16, 0.15);
        p.setBrush(RED);
        // The lower bulb starts at y = -0.1 and the upper one ends at -0.05; this band hides where
        // they overlap.
        p.drawRect(QRectF(-0.15, -0.08, 0.3, 0.07));
        p.setBrush(GOLD);
        p.drawEllipse(QPointF(0.0, -0.38), 0.05, 0.05);
    } else if (id == QLatin1String("crab")) {
        QPen leg(QColor(0x1f8f4a), 0.06, Qt::SolidLine, Qt::RoundCap);
        p.setPen(leg);
        for (int i = 0; i < 3; ++i) {
            const double y = 0.02 + 0.1 * i;
            p.drawLine(QPointF(-0.18, y), QPointF(-0.42, y + 0.12));
            p.drawLine(QPointF(0.18, y), QPointF(0.42, y + 0.12));
        }
        p.drawLine(QPointF(-0.16, -0.08), QPointF(-0.3, -0.28));
        p.drawLine(QPointF(0.16, -0.08), QPointF(0.3, -0.28));
        // The pen is only for the limbs; left on, it would outline the ellipses too.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f8f4a));
        p.drawEllipse(QPointF(-0.32, -0.33), 0.09, 0.07);
        p.drawEllipse(QPointF(0.32, -0.33), 0.09, 0.07);
        p.drawEllipse(QPointF(0.0, 0.06), 0.24, 0.17);
        p.setBrush(QColor(0x6fd39a));
        p.drawEllipse(QPointF(0.0, 0.06), 0.12, 0.08);
    } else if (id == QLatin1String("fish")) {
        p.setBrush(RED);
        p.drawEllipse(QPointF(-0.06, 0.0), 0.3, 0.17);
        // The tail's tip at 0.18 lies inside the body, which ends at 0.24, so no gap shows.
        p.drawPolygon(QPolygonF{{0.18, 0.0}, {0.42, -0.18}, {0.42, 0.18}});
        p.setBrush(INK);
        p.drawEllipse(QPointF(-0.22, -0.03), 0.04, 0.04);
    }
    p.restore();
}

void SymbolDiceArt::_bowl(QPainter& p, QPointF c, double w) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // All measures are fractions of the width w, and line widths have a floor of 1 so they don't
    // vanish in small thumbnails.
    const double base = c.y() + 0.2 * w;
    // The plate.
    const QRectF plate(c.x() - 0.52 * w, base - 0.08 * w, 1.04 * w, 0.22 * w);
    p.setPen(QPen(GOLD, std::max(1.0, 0.018 * w)));
    p.setBrush(QColor(0xf3e9d2));
    p.drawEllipse(plate);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xd9ccb0));
    p.drawEllipse(plate.adjusted(0.12 * w, 0.04 * w, -0.12 * w, -0.04 * w));
    // The dome.
    QPainterPath dome;
    const double dw = 0.43 * w;
    const double dh = 0.5 * w;
    dome.moveTo(c.x() - dw, base);
    // With both control points at one height, the curve peaks at three quarters of it: 0.75 * 1.3
    // = 0.975 of dh. The knob's 0.98 relies on this to sit on the top.
    dome.cubicTo(c.x() - dw, base - dh * 1.3, c.x() + dw, base - dh * 1.3, c.x() + dw, base);
    dome.closeSubpath();
    QLinearGradient red(QPointF(c.x() - dw, 0), QPointF(c.x() + dw, 0));
    red.setColorAt(0.0, UiKit::darkened(RED, 0.35));
    red.setColorAt(0.4, RED);
    red.setColorAt(1.0, UiKit::darkened(RED, 0.5));
    p.setBrush(red);
    p.drawPath(dome);
    // Soft sheen on the upper left.
    QRadialGradient sheen(QPointF(c.x() - 0.16 * w, base - 0.34 * w), 0.2 * w);
    sheen.setColorAt(0.0, QColor(255, 255, 255, 120));
    sheen.setColorAt(1.0, QColor(255, 255, 255, 0));
    // Beyond its radius the gradient stays transparent, so filling the whole dome tints just the
    // highlight and can't spill outside.
    p.setBrush(sheen);
    p.drawPath(dome);
    // Gold rim along the base, and nine studs in an arc above it.
    p.setPen(QPen(GOLD, std::max(1.0, 0.03 * w), Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(c.x() - dw, base), QPointF(c.x() + dw, base));
    p.setPen(Qt::NoPen);
    p.setBrush(GOLD);
    for (int i = 0; i < 9; ++i) {
        // Angles run from 0.12 to 0.88 of pi, so i = 4 falls on the centre line; the minus before
        // the cosine makes the studs go left to right.
        const double a = M_PI * (0.12 + 0.76 * i / 8.0);
        const QPointF stud(c.x() - std::cos(a) * dw * 0.86, base - 0.06 * w - std::sin(a) * dh * 0.26);
        p.drawEllipse(stud, 0.022 * w, 0.022 * w);
    }
    // The knob on top, with a gold line.
    const QPointF knob(c.x(), base - dh * 0.98);
    p.setBrush(INK);
    p.drawEllipse(knob, 0.085 * w, 0.06 * w);
    p.setPen(QPen(GOLD, std::max(1.0, 0.014 * w)));
    p.drawLine(knob + QPointF(-0.07 * w, 0.02 * w), knob + QPointF(0.07 * w, 0.02 * w));
    p.restore();
}
