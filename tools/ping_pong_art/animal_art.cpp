/*
 * Draws an animal from an emoji font and animates that single picture by moving, squashing and
 * tilting it. load() looks up the animal's settings and prepares the picture: rendered, trimmed,
 * mirrored, recoloured, scaled, then sharpened. sheet() then goes frame by frame, asking _pose()
 * for the numbers and handing them to _draw(), while thumb() shows the picture unposed. Both need
 * a load() that returned true, as they work from the picture it stores.
 */
#include "animal_art.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double PI = 3.14159265358979323846;

// How each animal is drawn and how it moves.
struct Look {
    // The table in looks() fills these fields by position, so their order must match its rows.
    const char* emoji;
    // Blue feathers turned to another hue (degrees), saturation and value; hue < 0: unchanged.
    double hue = -1, sat = 1, val = 1;
    // "hop", "trot", "fly" or "strut".
    const char* gait = "hop";
    // Share of the fitting box the picture takes.
    double fit = 1.0;
    // The mouth, as a share of the (right-facing) picture.
    double mouth_x = 0.8, mouth_y = 0.3;
    // The call rears the body further back.
    double rear = 1.0;
};

// Built on the first call and kept for the whole run, so references into it, such as the one
// load() holds, stay valid.
const QHash<QString, Look>& looks() {
    // The sparrow and the cuckoo use the same glyph and differ only by their hue, saturation and
    // value.
    static const QHash<QString, Look> table{
        {"lion", {"\U0001F981", -1, 1, 1, "trot", 0.94, 0.5, 0.6, 1.0}},
        {"sparrow", {"\U0001F426", 28, 0.55, 0.78, "fly", 0.78, 0.93, 0.3, 0.8}},
        {"cat", {"\U0001F408", -1, 1, 1, "hop", 0.92, 0.9, 0.32, 1.0}},
        {"cuckoo", {"\U0001F426", 200, 0.28, 0.72, "fly", 0.8, 0.93, 0.3, 0.8}},
        {"crow", {"\U0001F426\u200D\u2B1B", -1, 1, 1, "fly", 0.8, 0.93, 0.3, 0.8}},
        {"goat", {"\U0001F410", -1, 1, 1, "hop", 0.96, 0.9, 0.36, 1.0}},
        {"rooster", {"\U0001F413", -1, 1, 1, "strut", 0.96, 0.97, 0.26, 1.0}},
        {"horse", {"\U0001F40E", -1, 1, 1, "trot", 1.0, 0.96, 0.34, 1.2}},
        {"dog", {"\U0001F415", -1, 1, 1, "hop", 0.94, 0.88, 0.42, 1.0}},
        {"bull", {"\U0001F402", -1, 1, 1, "trot", 1.0, 0.95, 0.45, 0.9}},
        {"monkey", {"\U0001F412", -1, 1, 1, "hop", 0.96, 0.78, 0.38, 1.0}},
        {"elephant", {"\U0001F418", -1, 1, 1, "trot", 1.0, 0.96, 0.62, 1.4}},
    };
    return table;
}

// An S-curve from 0 at e0 to 1 at e1, flat at both ends and clamped outside. smooth(11, 15, 12)
// has t = 0.25 and gives about 0.16. The two edges must differ, as their distance is the divisor.
double smooth(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// The picture's opaque bounding box.
QRect opaque_box(const QImage& img) {
    // The corners start inside out, so a picture without visible pixels ends with x1 < x0 and
    // yields an empty box, which load() treats as failure.
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            if (qAlpha(line[x]) < 8) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    return x1 < x0 ? QRect() : QRect(QPoint(x0, y0), QPoint(x1, y1));
}

// Blue plumage moved to another hue; the beak, eyes and feet keep theirs.
void recolour(QImage& img, const Look& look) {
    if (look.hue < 0) return;
    for (int y = 0; y < img.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int a = qAlpha(line[x]);
            // Clear pixels have no colour to change, and their alpha would be a zero divisor
            // below.
            if (a == 0) continue;
            // Premultiplied pixels: undo it for the colour maths.
            QColor c = QColor::fromRgb(qRed(line[x]) * 255 / a, qGreen(line[x]) * 255 / a, qBlue(line[x]) * 255 / a);
            float h, s, v;
            c.getHsvF(&h, &s, &v);
            // Only hues from 170 to 260 degrees with enough saturation are changed. Greys report a
            // negative hue and are left alone too.
            if (h < 0 || h * 360 < 170 || h * 360 > 260 || s < 0.18f) continue;
            // The hue is replaced outright, but saturation and value are multiplied, so the
            // shading survives: for the sparrow a saturation of 0.8 becomes 0.44.
            c = QColor::fromHsvF(float(look.hue / 360.0), std::clamp(s * float(look.sat), 0.0f, 1.0f),
                                 std::clamp(v * float(look.val), 0.0f, 1.0f));
            // Multiplied by alpha again, because the image is stored premultiplied.
            line[x] = qRgba(c.red() * a / 255, c.green() * a / 255, c.blue() * a / 255, a);
        }
    }
}

// A light unsharp mask: the stage enlarges the cells, which softens them.
QImage sharpened(const QImage& src) {
    const QImage in = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The copy shares its pixels until scanLine() detaches it. From then on `in` keeps the
    // unsharpened values, which the neighbouring pixels still have to read.
    QImage out = in;
    constexpr double AMOUNT = 0.55;
    const int w = in.width(), h = in.height();
    for (int y = 0; y < h; ++y) {
        QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            double sum[4] = {0, 0, 0, 0};
            int n = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    // At the border the nearest edge pixel is repeated, so the mean is taken over
                    // nine samples everywhere.
                    const int xx = std::clamp(x + dx, 0, w - 1), yy = std::clamp(y + dy, 0, h - 1);
                    const QRgb px = reinterpret_cast<const QRgb*>(in.constScanLine(yy))[xx];
                    sum[0] += qRed(px), sum[1] += qGreen(px), sum[2] += qBlue(px), sum[3] += qAlpha(px);
                    ++n;
                }
            }
            const QRgb c = reinterpret_cast<const QRgb*>(in.constScanLine(y))[x];
            // Pushes a value away from the local mean: 200 among a mean of 180 becomes 200 + 0.55
            // * 20 = 211.
            auto sharp = [&](int v, double blur) { return v + AMOUNT * (v - blur / n); };
            // Alpha is worked out first because it is the upper limit for the three colours.
            const int a = std::clamp(int(std::lround(sharp(qAlpha(c), sum[3]))), 0, 255);
            // Premultiplied colour never exceeds its alpha.
            auto ch = [&](int v, double blur) { return std::clamp(int(std::lround(sharp(v, blur))), 0, a); };
            o[x] = qRgba(ch(qRed(c), sum[0]), ch(qGreen(c), sum[1]), ch(qBlue(c), sum[2]), a);
        }
    }
    return out;
}

}  // namespace

// Returns false for an id missing from the table and for a glyph that leaves no visible pixels.
bool AnimalArt::load(const QString& id, const QString& emoji_family) {
    const auto it = looks().constFind(id);
    if (it == looks().constEnd()) return false;
    const Look& look = it.value();
    _id = id;
    _gait = QString::fromLatin1(look.gait);
    _mouth = QPointF(look.mouth_x, look.mouth_y);

    // The font's bitmaps are 136 px; drawing them at that size keeps them sharp.
    QImage canvas(260, 260, QImage::Format_ARGB32_Premultiplied);
    // The canvas is nearly twice the glyph size, leaving room around it; the surplus is trimmed by
    // the bounding box.
    canvas.fill(Qt::transparent);
    {
        QPainter p(&canvas);
        QFont font(emoji_family);
        font.setPixelSize(136);
        p.setFont(font);
        p.drawText(canvas.rect(), Qt::AlignCenter, QString::fromUtf8(look.emoji));
    }
    const QRect box = opaque_box(canvas);
    if (box.isEmpty()) return false;
    // The font's animals look left; on stage they walk in from the left.
    QImage pic = canvas.copy(box).mirrored(true, false);
    // Done before scaling and sharpening, so the hue test sees the glyph's own colours rather than
    // blends made by resizing.
    recolour(pic, look);
    // The smaller ratio keeps the picture within both limits without distorting it, and the
    // animal's own share is applied on top.
    const double k = std::min(FIT_W / double(pic.width()), FIT_H / double(pic.height())) * look.fit;
    _picture = sharpened(pic.scaled(int(std::lround(pic.width() * k)), int(std::lround(pic.height() * k)),
                                    Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return true;
}

QImage AnimalArt::thumb(int side) const {
    QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Leaves 4 px on each side. A 200 x 100 picture in a 100 px thumb gets k = 0.46 and measures
    // 92 x 46; it is centred across and stands on the bottom margin, with its top at 50.
    const double k = std::min((side - 8.0) / _picture.width(), (side - 8.0) / _picture.height());
    const QSizeF s(_picture.width() * k, _picture.height() * k);
    p.drawImage(QRectF((side - s.width()) / 2, side - 4 - s.height(), s.width(), s.height()), _picture);
    return out;
}

QImage AnimalArt::sheet(const QString& action, int cols, int count) const {
    // Guards the divisions and remainders by cols. A count of 0 still produces one empty row.
    cols = std::max(1, cols);
    const int rows = std::max(1, (count + cols - 1) / cols);
    QImage out(cols * CELL, rows * CELL, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    for (int f = 0; f < count; ++f) {
        const QPoint cell((f % cols) * CELL, (f / cols) * CELL);
        p.save();
        // Keeps a leaping or tilted animal from painting into the neighbouring cells.
        p.setClipRect(QRect(cell, QSize(CELL, CELL)));
        _draw(p, QPointF(cell.x() + CELL / 2.0, cell.y() + FEET), _pose(action, f, count));
        p.restore();
    }
    return out;
}

// Offsets are in pixels, with negative dy upward. Positive rot turns clockwise, which tips the
// right-facing animal's head down, and negative rears it up.
AnimalArt::Pose AnimalArt::_pose(const QString& action, int f, int count) const {
    Pose o;
    // Runs from 0 on the first frame to 1 on the last; a single frame counts as the last.
    const double u = count > 1 ? double(f) / (count - 1) : 1.0;
    const Look& look = looks().value(_id);
    const bool flies = _gait == QLatin1String("fly");

    if (action == QLatin1String("idle")) {
        // Divided by count rather than count - 1, so the last frame stops one step short of the
        // first and the loop does not show the same pose twice.
        const double a = 2 * PI * f / count;
        o.sy = 1 + 0.022 * std::sin(a);
        o.sx = 1 - 0.01 * std::sin(a);
        o.rot = 1.6 * std::sin(a + 1.0);
        // Two small flutters per loop; the max() drops the negative half so a bird does not sink
        // below the ground.
        if (flies) o.dy = -7 * std::max(0.0, std::sin(2 * a)), o.rot += 3 * std::sin(2 * a);
        return o;
    }

    if (action == QLatin1String("reveal")) {
        const double rear = look.rear;
        // The phases go by absolute frame number, not by share of count: 0 to 2 gather, 3 to 11
        // call, and later frames settle until 15.
        if (f <= 2) {
            // Gathering breath.
            const double k = (f + 1) / 3.0;
            o.sy = 1 - 0.1 * k;
            o.sx = 1 + 0.06 * k;
            o.rot = 5 * k;
        } else if (f <= 11) {
            // The call: reared up, shaking with it, rings leaving the mouth.
            const double c = (f - 3) / 8.0;
            // An extra jolt on the call's first frame only. For an animal that does not fly, dy is
            // then -8 - 4 = -12, and it is back to 0 by frame 11.
            const double burst = f == 3 ? 1.0 : 0.0;
            o.sy = 1.08 + 0.06 * burst + 0.025 * std::sin(f * 2.1);
            o.sx = 0.96 - 0.03 * burst;
            o.rot = -rear * (7 + 3 * burst) + 2.5 * std::sin(f * 2.7);
            o.dy = -(flies ? 18 : 8) * (1 - c) - 4 * burst;
            o.rings = (f - 3 + 1) / 9.0;
        } else {
            // Settling back.
            const double e = smooth(11, 15, f);
            // Blends the call's stretch back to 1: at frame 13, e is 0.5 and sy is 1.04.
            o.sy = 1.08 * (1 - e) + e;
            o.sx = 0.96 * (1 - e) + e;
            o.rot = -rear * 6 * (1 - e);
            o.rings = f == 12 ? 1.1 : 0;
        }
        o.shadow = 1 + o.dy / 60.0;
        return o;
    }

    const bool entering = action == QLatin1String("entrance");
    // Exit mirrors the entrance's timing: it starts where idle stands.
    const double t = entering ? u : 1 - u;
    const double settle = entering ? smooth(0.82, 1.0, u) : smooth(0.0, 0.18, 1 - u);
    if (flies) {
        // The entrance begins 52 px up and comes down fast at first, then gently: halfway through,
        // about 20 px remain.
        const double height = 52 * std::pow(1 - t, 1.4);
        o.dy = -height;
        o.rot = -12 * (1 - t);
        // Odd and even frames alternate between squashed and stretched as a wing beat, which fades
        // as t nears 1.
        o.sy = 1 + ((f % 2) ? -0.07 : 0.07) * (1 - t);
        o.sx = 1 - ((f % 2) ? -0.04 : 0.04) * (1 - t);
    } else if (_gait == QLatin1String("trot")) {
        // Four steps. The sine is 0 at each whole number, so the feet are on the ground between
        // steps and also at t = 1.
        const double ph = t * 4;
        const double h = std::fabs(std::sin(PI * ph));
        o.dy = -10 * h;
        o.rot = 3.5 * std::sin(PI * ph);
        o.sy = 1 + 0.03 * h;
    } else if (_gait == QLatin1String("strut")) {
        const double ph = t * 3;
        const double h = std::fabs(std::sin(PI * ph));
        o.dy = -6 * h;
        // Squaring keeps the angle positive, so the head dips forward once in each step and does
        // not swing back.
        o.rot = 9 * std::pow(std::sin(PI * ph), 2);
    } else {
        const double ph = t * 3;
        const double h = std::fabs(std::sin(PI * ph));
        // Is 1 at touchdown and 0 once h reaches a quarter. The body is therefore squashed to 0.9
        // high and 1.07 wide on landing, and stretched to 1.06 high at the top of the hop.
        const double contact = 1 - std::min(1.0, h * 4);
        o.dy = -28 * h;
        o.sy = 1 - 0.1 * contact + 0.06 * h;
        o.sx = 1 + 0.07 * contact - 0.03 * h;
        o.rot = -8 * std::cos(PI * ph);
    }
    // Ease into (or out of) the standing pose.
    const double k = 1 - settle;
    o.dy *= k;
    o.rot *= k;
    // The scales close in on 1, their resting value, whereas dy and rot above shrink to 0.
    o.sx = 1 + (o.sx - 1) * k;
    o.sy = 1 + (o.sy - 1) * k;
    // A 28 px hop gives 0.6. The lower limit is reached at 49 px, so the bird's 52 px start is
    // held at 0.3.
    o.shadow = std::clamp(1 + o.dy / 70.0, 0.3, 1.0);
    return o;
}

void AnimalArt::_draw(QPainter& p, QPointF feet, const Pose& pose) const {
    const double w = _picture.width(), h = _picture.height();
    // Shadow on the ground, smaller while in the air.
    p.save();
    p.setPen(Qt::NoPen);
    QRadialGradient shade(feet, 0.42 * w * pose.shadow);
    shade.setColorAt(0, QColor(0, 0, 0, int(70 * pose.shadow)));
    shade.setColorAt(1, QColor(0, 0, 0, 0));
    p.setBrush(shade);
    p.translate(feet);
    p.scale(1, 0.16);
    p.drawEllipse(QPointF(0, 0), 0.42 * w * pose.shadow, 0.42 * w * pose.shadow);
    p.restore();

    p.save();
    p.setOpacity(pose.alpha);
    // Puts the origin at the feet, so the scaling that follows squashes the body toward the ground
    // instead of lifting it off.
    p.translate(feet + QPointF(pose.dx, pose.dy));
    p.scale(pose.sx, pose.sy);
    // Together with the opposite shift after the rotation, this makes the body turn about a point
    // 45% of its height above the feet.
    p.translate(0, -0.45 * h);
    p.rotate(pose.rot);
    p.translate(0, 0.45 * h);
    // Bottom centre at the origin, which is where the feet were placed.
    p.drawImage(QRectF(-w / 2, -h, w, h), _picture);

    // The call passes values from 1/9 to 1; 0 and anything above 1.05 mean no rings. The body's
    // transform is still active, so the rings tilt along with the mouth.
    if (pose.rings > 0 && pose.rings <= 1.05) {
        // Rings of the call: up and forward from the mouth, or out from both
        // cheeks of an animal seen from the front.
        const bool front = _id == QLatin1String("lion");
        struct Source {
            QPointF at;
            // Qt counts arc angles in sixteenths of a degree, counterclockwise from the right.
            int start;
        };
        std::vector<Source> sources;
        if (front) {
            // Each arc spans 70 degrees: from -35 it is centred on the right, and from 145 on the
            // left. Only the mouth's height is used here, since the rings start at the picture's
            // sides.
            sources.push_back({QPointF(w / 2 - 0.02 * w, -h + _mouth.y() * h), -35 * 16});
            sources.push_back({QPointF(-w / 2 + 0.02 * w, -h + _mouth.y() * h), 145 * 16});
        } else {
            // From 0 to 70 degrees, the quarter above and ahead of a right-facing animal.
            sources.push_back({QPointF(-w / 2 + _mouth.x() * w, -h + _mouth.y() * h), 0});
        }
        for (int k = 0; k < 3; ++k) {
            // Three rings a third of a cycle apart, each starting again at the mouth when it
            // passes 1. With rings = 1 the first has wave 0.4, a radius of 18.6 and an opacity of
            // 0.84.
            const double wave = std::fmod(k / 3.0 + pose.rings * 1.4, 1.0);
            const double r = 9 + 24 * wave;
            const double alpha = std::clamp((1 - wave) * 1.4, 0.0, 1.0);
            QPen dark(QColor(107, 76, 18, int(200 * alpha)), 5.5, Qt::SolidLine, Qt::RoundCap);
            QPen gold(QColor(255, 214, 90, int(255 * alpha)), 3.0, Qt::SolidLine, Qt::RoundCap);
            for (const Source& src : sources) {
                const QRectF arc(src.at.x() - r, src.at.y() - r, 2 * r, 2 * r);
                // The wider dark stroke goes first, leaving a 1.25 px outline on both sides of the
                // gold one.
                p.setPen(dark);
                p.drawArc(arc, src.start, 70 * 16);
                p.setPen(gold);
                p.drawArc(arc, src.start, 70 * 16);
            }
        }
    }
    p.restore();
}
