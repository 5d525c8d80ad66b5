// Paints the game kit's images (PNG) and the Qt resource file that packages
// them into the folder given: chip faces, angled and casino chips for every
// chip colour, numbered-ball and roulette-ball bodies, the coin, the sparkle,
// the piggy bank, light rays, two felt patterns and the app's emblem.
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
// Draws a set of small pictures purely from shapes and gradients, then saves them with a resource
// list that names them. main walks the two colour tables and calls one painter function per
// picture; each returns a finished QImage, which is kept beside its name until the write loop.
// That name gives both the PNG's path and its entry in the list, so the two can't drift apart. The
// painters share no state, only the small colour and canvas helpers, and the felt noise starts
// from seeds fixed in main.
constexpr double TAU = 2.0 * M_PI;

// The key ends the file names of the chip's three pictures. The body is the one colour given; the
// face's gradients and the edge's shading are mixed from it.
struct ChipColor {
    const char* key;
    QColor body;
};
// The rim colours the 3D chip discs use, so flat and 3D chips match.
const std::vector<ChipColor> CHIPS{
    {"slate", QColor::fromRgbF(0.45f, 0.5f, 0.56f)},   {"orange", QColor::fromRgbF(0.93f, 0.47f, 0.1f)},
    {"blue", QColor::fromRgbF(0.15f, 0.36f, 0.86f)},   {"teal", QColor::fromRgbF(0.08f, 0.58f, 0.6f)},
    {"red", QColor::fromRgbF(0.86f, 0.12f, 0.15f)},    {"green", QColor::fromRgbF(0.1f, 0.58f, 0.26f)},
    {"purple", QColor::fromRgbF(0.5f, 0.2f, 0.76f)},   {"black", QColor::fromRgbF(0.12f, 0.12f, 0.14f)},
};

// The three tones are the stops of the ball's gradient from highlight to edge; dark also colours
// its outlines.
struct BallColor {
    const char* key;
    QColor light, mid, dark;
};
// The interface kit's ball tones, in the order of its ball textures.
const std::vector<BallColor> BALLS{
    {"green", QColor(0x8af0b0), QColor(0x17a34a), QColor(0x0b5d2a)},
    {"pink", QColor(0xffb3d4), QColor(0xe5397f), QColor(0x8a1446)},
    {"orange", QColor(0xffd3a0), QColor(0xf2791c), QColor(0x8f3c06)},
    {"purple", QColor(0xd4c4ff), QColor(0x7c4dff), QColor(0x3b1d9a)},
};

// Blends each channel in a straight line, alpha included: k = 0 gives a, k = 1 gives b. For
// example, a red of 0.2 mixed a quarter of the way to white becomes 0.2 + 0.8 * 0.25 = 0.4. k is
// not clamped, so callers keep it within 0 to 1.
QColor mix(const QColor& a, const QColor& b, double k) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * k), float(a.greenF() + (b.greenF() - a.greenF()) * k),
                            float(a.blueF() + (b.blueF() - a.blueF()) * k), float(a.alphaF() + (b.alphaF() - a.alphaF()) * k));
}
// White is opaque, so a translucent colour would also gain alpha here, and likewise in darker.
// Apply alpha() last, as the chip's outer ring does.
QColor lighter(const QColor& c, double k) { return mix(c, Qt::white, k); }
QColor darker(const QColor& c, double k) { return mix(c, Qt::black, k); }
// Replaces the alpha instead of scaling it. The colour comes in by value, so the caller's own copy
// stays as it was.
QColor alpha(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}

QImage canvas(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without this fill the areas around the shapes would
    // show garbage.
    img.fill(Qt::transparent);
    return img;
}

void setup(QPainter& p) {
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // A new painter has a thin black pen, which would outline every filled shape. Code that sets a
    // pen for a ring turns it off again before the next fill, and new steps must do the same.
    p.setPen(Qt::NoPen);
}

// A small deterministic generator, so the patterns are the same on every build.
struct Lcg {
    quint64 s;
    double next() {
        // The product wraps modulo 2^64, which unsigned arithmetic allows. The low bits of such a
        // generator repeat quickly, so the top 53 are used; dividing by 2^53 gives a value from 0
        // up to but never reaching 1.
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return double(s >> 11) / double(1ULL << 53);
    }
};

// The chip seen from above, centred in a square of side `size`.
void paint_chip_top(QPainter& p, QPointF c, double r, const QColor& body, bool flat = false) {
    const QColor white(246, 246, 240);
    // The centre sits up and to the left of the chip's own, so the light seems to come from there.
    // The balls, the coin and the piggy's body are lit from the same side.
    QRadialGradient g(c - QPointF(0.25 * r, 0.3 * r), 1.3 * r);
    g.setColorAt(0, lighter(body, 0.18));
    g.setColorAt(1, darker(body, 0.22));
    p.setBrush(flat ? QBrush(body) : QBrush(g));
    p.drawEllipse(c, r, r);
    // Six edge inserts.
    for (int i = 0; i < 6; ++i) {
        const double a = TAU * i / 6;
        QPainterPath path;
        // Half the insert's width in radians: about 19.5 degrees across at the rim. The inner edge
        // uses 0.8 of it, about 15.6 degrees, so the insert narrows toward the middle.
        const double half = 0.17;
        path.moveTo(c + QPointF(std::cos(a - half), std::sin(a - half)) * (0.985 * r));
        // With y pointing down, cos and sin turn clockwise, while arcTo takes degrees
        // counter-clockwise, hence the minus signs. For i = 1 the arc starts at about -50.3
        // degrees and sweeps -19.5. The start must match the moveTo point, or arcTo adds a joining
        // line.
        path.arcTo(QRectF(c.x() - 0.985 * r, c.y() - 0.985 * r, 1.97 * r, 1.97 * r), -(a - half) * 360 / TAU,
                   -2 * half * 360 / TAU);
        path.lineTo(c + QPointF(std::cos(a + half * 0.8), std::sin(a + half * 0.8)) * (0.74 * r));
        // The inner arc sweeps the opposite way, back to the insert's first side, so that closing
        // the path gives a simple four-sided patch.
        path.arcTo(QRectF(c.x() - 0.74 * r, c.y() - 0.74 * r, 1.48 * r, 1.48 * r), -(a + half * 0.8) * 360 / TAU,
                   2 * half * 0.8 * 360 / TAU);
        path.closeSubpath();
        p.setBrush(white);
        p.drawPath(path);
    }
    // Dashed inner ring and the inlay.
    p.setBrush(Qt::NoBrush);
    QPen dash(alpha(white, 0.85), 0.035 * r, Qt::CustomDashLine, Qt::FlatCap);
    // Dash lengths count in pen widths. For r = 62 the pen is 2.17 pixels wide, so dashes are
    // about 4.8 pixels and gaps about 3.5.
    dash.setDashPattern({2.2, 1.6});
    p.setPen(dash);
    p.drawEllipse(c, 0.66 * r, 0.66 * r);
    p.setPen(Qt::NoPen);
    QRadialGradient inlay(c - QPointF(0.15 * r, 0.2 * r), 0.7 * r);
    inlay.setColorAt(0, lighter(body, 0.3));
    inlay.setColorAt(1, lighter(body, 0.05));
    p.setBrush(flat ? QBrush(lighter(body, 0.2)) : QBrush(inlay));
    p.drawEllipse(c, 0.58 * r, 0.58 * r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(alpha(white, 0.7), 0.03 * r));
    p.drawEllipse(c, 0.58 * r, 0.58 * r);
    p.setPen(QPen(alpha(darker(body, 0.45), 0.9), 0.03 * r));
    // The pen's 0.03 r is centred on 0.985 r, so the ring covers 0.97 r to exactly r and does not
    // spill past the chip.
    p.drawEllipse(c, 0.985 * r, 0.985 * r);
    p.setPen(Qt::NoPen);
}

QImage chip_face(const QColor& body) {
    QImage img = canvas(128, 128);
    QPainter p(&img);
    setup(p);
    // A radius of 62 in a half-width of 64 leaves two pixels clear for the smoothed edge.
    paint_chip_top(p, QPointF(64, 64), 62, body);
    return img;
}

// A chip seen at an angle: the face squashed to an ellipse over its striped edge.
QImage angled_chip(const QColor& body, int w, int h, double top_cy, double ry, double thick) {
    QImage img = canvas(w, h);
    QPainter p(&img);
    setup(p);
    // The same two-pixel margin at the sides. Vertically the caller must make it fit: top_cy - ry
    // must not fall below 0, nor top_cy + thick + ry exceed h. The first set used in main gives 31
    // - 29 = 2 and 31 + 16.6 + 29 = 76.6 of 80.
    const double rx = w / 2.0 - 2;
    const double cx = w / 2.0;
    const double bot_cy = top_cy + thick;
    const QColor white(240, 240, 232);
    // The edge band: the lower half of the bottom ellipse joined to the top one.
    QPainterPath band;
    band.moveTo(cx - rx, top_cy);
    band.lineTo(cx - rx, bot_cy);
    // Starts at the left end (180 degrees) and runs counter-clockwise through the bottom to the
    // right end, which is the front of the chip's lower edge.
    band.arcTo(QRectF(cx - rx, bot_cy - ry, 2 * rx, 2 * ry), 180, 180);
    band.lineTo(cx + rx, top_cy);
    band.closeSubpath();
    QLinearGradient side(cx - rx, 0, cx + rx, 0);
    side.setColorAt(0, darker(body, 0.45));
    side.setColorAt(0.45, darker(body, 0.1));
    side.setColorAt(1, darker(body, 0.5));
    p.setBrush(side);
    p.drawPath(band);
    // Edge stripes where the face's inserts meet the rim.
    p.save();
    // The stripes are plain rectangles that reach past the band's curved bottom; the clip cuts
    // them to its shape.
    p.setClipPath(band);
    for (int i = 0; i < 6; ++i) {
        const double a = TAU * i / 6 + 0.25;
        const double s = std::sin(a);
        // A positive sine means the side facing the viewer. With the 0.25 offset, i = 0, 1 and 2
        // give about 0.25, 0.96 and 0.72 and are drawn; the other three are negative and lie
        // behind the chip.
        if (s < 0.05) continue;
        const double x = cx + std::cos(a) * rx;
        // Scaling by the sine narrows stripes that turn away at the sides. With rx = 62 the
        // half-width is about 11 pixels near the front and under 3 at i = 0; the colour below
        // darkens in the same way.
        const double wx = 0.17 * rx * s * 1.1;
        p.setBrush(alpha(mix(white, darker(body, 0.3), 1.0 - s * 0.8), 1.0));
        p.drawRect(QRectF(x - wx, top_cy, 2 * wx, thick + ry + 2));
    }
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(alpha(Qt::black, 0.35), 1.0));
    p.drawPath(band);
    p.setPen(Qt::NoPen);
    // The face.
    p.save();
    p.translate(cx, top_cy);
    // The face is drawn as a true circle of radius rx in squashed coordinates, so its inserts,
    // dashes and gradients flatten with it. It comes after the band because it has to cover the
    // band's straight top edge.
    p.scale(1.0, ry / rx);
    paint_chip_top(p, QPointF(0, 0), rx, body, false);
    p.restore();
    return img;
}

QImage numbered_ball(const BallColor& c) {
    QImage img = canvas(128, 128);
    QPainter p(&img);
    setup(p);
    const QPointF centre(64, 64);
    // The third argument moves the focal point, where the lightest stop lies, slightly off the
    // gradient's centre, which gives the shading a rounder look.
    QRadialGradient g(QPointF(46, 40), 84, QPointF(44, 38));
    g.setColorAt(0, c.light);
    g.setColorAt(0.45, c.mid);
    g.setColorAt(1, c.dark);
    p.setBrush(g);
    p.drawEllipse(centre, 62, 62);
    // A light face for the number.
    QRadialGradient face(QPointF(60, 58), 40);
    face.setColorAt(0, QColor(255, 255, 255));
    face.setColorAt(1, QColor(232, 232, 236));
    p.setBrush(face);
    p.drawEllipse(centre, 34, 34);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(alpha(c.dark, 0.35), 2));
    p.drawEllipse(centre, 34, 34);
    p.setPen(Qt::NoPen);
    // Painted after the number's disc, so the gloss also falls across the disc's upper left edge
    // and both read as one surface.
    QRadialGradient spec(QPointF(40, 30), 26);
    spec.setColorAt(0, QColor(255, 255, 255, 200));
    spec.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(spec);
    p.drawEllipse(QPointF(40, 30), 26, 18);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(alpha(c.dark, 0.8), 2));
    p.drawEllipse(centre, 61.5, 61.5);
    return img;
}

QImage pocket_ball(const QColor& body) {
    QImage img = canvas(128, 128);
    QPainter p(&img);
    setup(p);
    const QPointF centre(64, 64);
    // The gradient holds its first colour up to 0.85 of the radius, about 52.7 pixels. The body
    // drawn next covers everything within 55, so only a seven-pixel ring is seen, running from
    // gold to brown.
    QRadialGradient rim(centre, 62);
    rim.setColorAt(0.85, QColor(0xf6d27a));
    rim.setColorAt(1.0, QColor(0x8a5c0e));
    p.setBrush(rim);
    p.drawEllipse(centre, 62, 62);
    QRadialGradient g(QPointF(50, 44), 70, QPointF(46, 40));
    g.setColorAt(0, lighter(body, 0.35));
    g.setColorAt(0.6, body);
    g.setColorAt(1, darker(body, 0.45));
    p.setBrush(g);
    p.drawEllipse(centre, 55, 55);
    QRadialGradient spec(QPointF(44, 34), 26);
    spec.setColorAt(0, QColor(255, 255, 255, 170));
    spec.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(spec);
    p.drawEllipse(QPointF(44, 34), 28, 18);
    return img;
}

QImage coin() {
    QImage img = canvas(64, 64);
    QPainter p(&img);
    setup(p);
    const QPointF c(32, 32);
    QRadialGradient g(QPointF(24, 20), 44);
    g.setColorAt(0, QColor(0xfff1a8));
    g.setColorAt(0.5, QColor(0xf5b82e));
    g.setColorAt(1, QColor(0xa86a08));
    p.setBrush(g);
    p.drawEllipse(c, 31, 31);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x8a5208), 2));
    p.drawEllipse(c, 30, 30);
    p.setPen(QPen(alpha(QColor(0xfff6d0), 0.8), 1.5));
    p.drawEllipse(c, 23, 23);
    p.setPen(Qt::NoPen);
    // A five-pointed star embossed in the middle.
    QPainterPath star;
    // Ten points 36 degrees apart alternate between the radii 15 and 6.5, giving five tips.
    // Starting at -pi/2 puts the first tip straight up, since y grows downward.
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 ? 6.5 : 15;
        const QPointF pt = c + QPointF(std::cos(a), std::sin(a)) * r;
        if (i == 0) star.moveTo(pt);
        else star.lineTo(pt);
    }
    star.closeSubpath();
    p.setBrush(QColor(0xb77a10));
    // The darker copy, one pixel right and down, must go under the light star so that only a thin
    // shadowed edge of it shows.
    p.drawPath(star.translated(1, 1));
    p.setBrush(QColor(0xffe58a));
    p.drawPath(star);
    return img;
}

QImage sparkle() {
    QImage img = canvas(32, 32);
    QPainter p(&img);
    setup(p);
    const QPointF c(16, 16);
    QRadialGradient g(c, 16);
    g.setColorAt(0, QColor(255, 255, 255, 255));
    g.setColorAt(0.3, QColor(255, 255, 255, 90));
    g.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(g);
    p.drawEllipse(c, 16, 16);
    QPainterPath star;
    // Eight points 45 degrees apart alternate between 15 and 3, which leaves four long thin tips
    // on the axes over the soft glow.
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        const double r = i % 2 ? 3 : 15;
        const QPointF pt = c + QPointF(std::cos(a), std::sin(a)) * r;
        if (i == 0) star.moveTo(pt);
        else star.lineTo(pt);
    }
    star.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(star);
    return img;
}

// Works from back to front: feet, ears and tail come first, and the body's ellipse then hides
// where they join it. Moving the body earlier would expose the feet's upper ends and the root of
// the tail.
QImage piggy() {
    QImage img = canvas(256, 200);
    QPainter p(&img);
    setup(p);
    const QColor pink(0xf59ac0), deep(0xd9578f), dark(0x7a1f48), light(0xffd3e6);
    // Feet.
    for (double x : {70.0, 108.0, 148.0, 186.0}) {
        QLinearGradient g(0, 150, 0, 192);
        g.setColorAt(0, deep);
        g.setColorAt(1, darker(deep, 0.25));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(x - 15, 148, 30, 44), 10, 10);
        p.setBrush(darker(deep, 0.35));
        p.drawRoundedRect(QRectF(x - 15, 184, 30, 8), 4, 4);
    }
    // Ears.
    for (int side : {-1, 1}) {
        QPainterPath ear;
        ear.moveTo(128 + side * 44, 40);
        ear.lineTo(128 + side * 78, 6);
        ear.lineTo(128 + side * 86, 58);
        ear.closeSubpath();
        p.setBrush(deep);
        p.drawPath(ear);
        QPainterPath inner;
        inner.moveTo(128 + side * 54, 42);
        inner.lineTo(128 + side * 76, 18);
        inner.lineTo(128 + side * 80, 52);
        inner.closeSubpath();
        p.setBrush(light);
        p.drawPath(inner);
    }
    // Tail.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(deep, 6, Qt::SolidLine, Qt::RoundCap));
    QPainterPath tail;
    tail.moveTo(228, 100);
    tail.cubicTo(250, 92, 252, 116, 238, 114);
    tail.cubicTo(226, 112, 236, 96, 248, 98);
    p.drawPath(tail);
    p.setPen(Qt::NoPen);
    // Body.
    QRadialGradient body(QPointF(104, 74), 150, QPointF(96, 60));
    body.setColorAt(0, light);
    body.setColorAt(0.45, pink);
    body.setColorAt(1, deep);
    p.setBrush(body);
    p.drawEllipse(QRectF(22, 26, 212, 150));
    // Coin slot on top.
    p.setBrush(dark);
    p.drawRoundedRect(QRectF(104, 30, 48, 9), 4.5, 4.5);
    p.setBrush(alpha(Qt::white, 0.35));
    p.drawRoundedRect(QRectF(106, 40, 44, 3), 1.5, 1.5);
    // Eyes.
    for (int side : {-1, 1}) {
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(128 + side * 34, 82), 11, 12);
        p.setBrush(QColor(0x2a1020));
        // The pupil sits one pixel nearer the middle than the white, and the glint two more: on
        // the right side 162, 161 and 159. This turns the gaze slightly inward.
        p.drawEllipse(QPointF(128 + side * 33, 84), 6.5, 7.5);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(128 + side * 31, 81), 2.2, 2.2);
    }
    // Snout.
    QRadialGradient snout(QPointF(122, 112), 40);
    snout.setColorAt(0, light);
    snout.setColorAt(1, deep);
    p.setBrush(snout);
    p.drawEllipse(QPointF(128, 118), 34, 24);
    p.setBrush(dark);
    p.drawEllipse(QPointF(116, 119), 6, 9);
    p.drawEllipse(QPointF(140, 119), 6, 9);
    // Cheeks and a shine.
    p.setBrush(alpha(QColor(0xff5c93), 0.35));
    p.drawEllipse(QPointF(72, 116), 14, 9);
    p.drawEllipse(QPointF(184, 116), 14, 9);
    p.setBrush(alpha(Qt::white, 0.45));
    p.drawEllipse(QRectF(58, 44, 44, 20));
    return img;
}

QImage rays() {
    QImage img = canvas(256, 256);
    QPainter p(&img);
    setup(p);
    const QPointF c(128, 128);
    QPainterPath wedges;
    const int n = 16;
    for (int i = 0; i < n; ++i) {
        // Each of the 16 wedges fills 45% of its 22.5-degree share, about 10 degrees, and leaves
        // the rest as a gap.
        const double a0 = TAU * i / n, a1 = a0 + TAU / n * 0.45;
        wedges.moveTo(c);
        wedges.lineTo(c + QPointF(std::cos(a0), std::sin(a0)) * 128);
        wedges.lineTo(c + QPointF(std::cos(a1), std::sin(a1)) * 128);
        wedges.closeSubpath();
    }
    // The alpha falls to zero at 128, exactly where the wedges end, so their straight outer edges
    // don't show.
    QRadialGradient fade(c, 128);
    fade.setColorAt(0, QColor(255, 255, 255, 230));
    fade.setColorAt(0.55, QColor(255, 255, 255, 120));
    fade.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(fade);
    p.drawPath(wedges);
    return img;
}

// Fine fibres and speckle, transparent, so the felt's own colour shows.
QImage felt(quint64 seed, const QColor& fleck, double strength) {
    QImage img(256, 256, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // One generator feeds the speckle and then the fibres, so an extra draw anywhere changes
    // everything that follows it in the tile.
    Lcg rng{seed};
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const double n = rng.next();
            const bool light = n > 0.5;
            // One random number decides both things: its side of 0.5 picks fleck or black, and its
            // distance from 0.5 sets the alpha. Cubing keeps most pixels nearly clear. At strength
            // 0.35, n = 0.75 gives 0.5^3 * 0.35 = 0.044, an alpha of 11, while n = 0.95 gives 65.
            const double a = std::pow(std::fabs(n - 0.5) * 2.0, 3.0) * strength;
            const QColor c = light ? fleck : QColor(0, 0, 0);
            const int ai = int(a * 255);
            // Writing to the scan line bypasses QPainter, so the colour has to be premultiplied
            // here to suit the image's format.
            line[x] = qPremultiply(qRgba(c.red(), c.green(), c.blue(), ai));
        }
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Short fibres; each is drawn at every wrap position so the tile is seamless.
    for (int i = 0; i < 260; ++i) {
        const QPointF a(rng.next() * 256, rng.next() * 256);
        const double ang = rng.next() * TAU;
        const double len = 3 + rng.next() * 7;
        const QPointF b = a + QPointF(std::cos(ang), std::sin(ang)) * len;
        p.setPen(QPen(alpha(fleck, 0.08 * strength / 0.35), 0.8));
        // A fibre is shorter than 10 pixels, so shifts of one tile in each direction are enough.
        // One running from x = 254 to 260 is also drawn from -2 to 4 and continues on the opposite
        // edge.
        for (int dx = -256; dx <= 256; dx += 256)
            for (int dy = -256; dy <= 256; dy += 256) p.drawLine(a + QPointF(dx, dy), b + QPointF(dx, dy));
    }
    return img;
}

// The app's emblem as a still picture (the lobby's brand row and the game
// top bars): the brand mark's halo, gold rim, arcs and pip at rest.
QImage emblem() {
    const int px = 128;
    QImage img = canvas(px, px);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(px / 2.0, px / 2.0);
    // Sized from the halo, which reaches 1.1 r: r is about 57.2, so the halo ends near 62.9,
    // inside the half-width of 64.
    const double r = px / 2.0 / 1.1 - 1.0;
    const QColor gold(0xf5b82e), gold_2(0xffd977);
    p.setPen(Qt::NoPen);
    p.setBrush(alpha(QColor(0x6d5dfc), 0.18));
    p.drawEllipse(c, 1.1 * r, 1.1 * r);
    p.setBrush(QColor(0x1a1150));
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(gold, 0.07 * r));
    // The radius is pulled in by half the pen's width so the rim's outer edge lands on r.
    p.drawEllipse(c, r - 0.035 * r, r - 0.035 * r);
    const double a = -0.6;  // the turning arc's rest angle, radians
    // Takes radians that grow clockwise on screen, as cos and sin do with y down, and flips the
    // sign for drawArc. A start of -0.6 becomes 34.4 degrees, or 550 sixteenths.
    auto arc = [&](double radius, double from, double span, const QColor& color, double width) {
        p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
        const QRectF box(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
        // QPainter angles: sixteenths of a degree, counter-clockwise.
        p.drawArc(box, int(-from * 180.0 / M_PI * 16), int(-span * 180.0 / M_PI * 16));
    };
    arc(0.78 * r, a, 0.8 * TAU, alpha(gold_2, 0.7), 0.035 * r);
    // Runs from -0.9 to pi + 0.9, about 283 degrees, so the opening is centred at the top.
    arc(0.5 * r, -0.9, 1.8 + M_PI, gold, 0.12 * r);
    p.setPen(Qt::NoPen);
    p.setBrush(gold_2);
    // Uses the outer arc's radius and start angle, so the pip sits on the end of that arc; change
    // them together.
    p.drawEllipse(c + QPointF(std::cos(a), std::sin(a)) * 0.78 * r, 0.075 * r, 0.075 * r);
    p.drawEllipse(c, 0.1 * r, 0.1 * r);
    return img;
}
}  // namespace

int main(int argc, char** argv) {
    // Wants exactly two arguments and is tested before Qt starts. The exit code is 2 for wrong
    // usage and 1 when a folder or file can't be written.
    if (argc != 3) {
        std::fprintf(stderr, "usage: gfx_paint <output folder> <qrc file name>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString dir = out + QStringLiteral("/assets/gfx");
    // mkpath also succeeds when the folder already exists, so the tool can be run again over
    // earlier output.
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "gfx_paint: cannot create %s\n", qPrintable(dir));
        return 1;
    }
    std::vector<std::pair<QString, QImage>> images;
    for (const ChipColor& c : CHIPS) {
        const QString key = QString::fromLatin1(c.key);
        images.emplace_back(QStringLiteral("chip_face_") + key, chip_face(c.body));
        // Angled chips: 0.62 of the width high, 0.13 of it thick.
        images.emplace_back(QStringLiteral("chip_iso_") + key, angled_chip(c.body, 128, 80, 31, 29, 16.6));
        // Casino chips at a lower angle: 0.64 high, 0.11 thick.
        images.emplace_back(QStringLiteral("rchip_") + key, angled_chip(c.body, 128, 82, 29, 25, 14));
    }
    for (const BallColor& b : BALLS) images.emplace_back(QStringLiteral("ball_") + QString::fromLatin1(b.key), numbered_ball(b));
    images.emplace_back(QStringLiteral("rball_red"), pocket_ball(QColor(0xc8102e)));
    images.emplace_back(QStringLiteral("rball_black"), pocket_ball(QColor(0x1c1c22)));
    images.emplace_back(QStringLiteral("rball_green"), pocket_ball(QColor(0x0e8a4a)));
    images.emplace_back(QStringLiteral("coin"), coin());
    images.emplace_back(QStringLiteral("sparkle"), sparkle());
    images.emplace_back(QStringLiteral("piggy"), piggy());
    images.emplace_back(QStringLiteral("emblem"), emblem());
    images.emplace_back(QStringLiteral("rays"), rays());
    // The two felts differ in seed as well as in fleck colour and strength, so their patterns
    // don't match.
    images.emplace_back(QStringLiteral("felt_fine"), felt(1995, QColor(200, 255, 220), 0.35));
    images.emplace_back(QStringLiteral("felt_ink"), felt(2024, QColor(255, 255, 255), 0.5));

    QString qrc = QStringLiteral("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/\">\n");
    for (const auto& [name, img] : images) {
        const QString rel = QStringLiteral("assets/gfx/") + name + QStringLiteral(".png");
        // The first failed picture ends the run before the resource file is written, so no new
        // list names a picture that was not saved.
        if (!img.save(out + QLatin1Char('/') + rel)) {
            std::fprintf(stderr, "gfx_paint: cannot write %s\n", qPrintable(rel));
            return 1;
        }
        qrc += QStringLiteral("    <file>") + rel + QStringLiteral("</file>\n");
    }
    qrc += QStringLiteral("  </qresource>\n</RCC>\n");
    // The list goes into the output folder itself because its entries are relative paths, which
    // rcc resolves from the list's own place. With the prefix "/" the coin is then found at
    // :/assets/gfx/coin.png.
    QFile f(out + QLatin1Char('/') + QString::fromLocal8Bit(argv[2]));
    if (!f.open(QIODevice::WriteOnly) || f.write(qrc.toUtf8()) < 0) {
        std::fprintf(stderr, "gfx_paint: cannot write the resource file\n");
        return 1;
    }
    return 0;
}
