/*
 * Draws twelve symbols as vector pictures with QPainter and renders them either as a strip of
 * animation frames or as a single still. Each drawing routine works in a 100 by 100 design square
 * with y pointing down, and takes a motion phase, a rest flag and a shadow flag. The paint method
 * looks the routine up by id, fits the design square into the target rectangle and lets the
 * routine draw from back to front, so later strokes cover earlier ones. The sheet method first
 * turns a frame index into a pose and then calls paint once per cell. Shared helpers build closed
 * paths, fill them, outline them and add highlights; they leave their pen and brush set on the
 * painter, so a routine sets its own before drawing directly.
 */
#include "games/titli_sorat/titli_symbol_art.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

constexpr double PI = std::numbers::pi;
// Shared by the outlines and the eyes. QColor built from a plain RGB number is opaque, so the
// six-digit colours need no alpha; the translucent ones here use the four-argument form.
const QColor INK(0x2b1608);
// The y of the floor in design units. Shadows are centred on it and the ball's height is measured
// from it, so moving it shifts both together.
constexpr double GROUND = 93.0;

// Frames stand the symbol at 1 / zoom of the cell for the symbols whose
// motion reaches past their square (kept equal to the rules' zoom table).
double zoom_of(const QString& id) {
    // A zoom of 1.15 leaves the symbol 1 / 1.15, about 87 percent, of the cell's side. The freed
    // space takes in strokes that leave the design square, since the painting itself sets no clip
    // at that square.
    if (id == QLatin1String("rabbit")) return 1.15;
    if (id == QLatin1String("pigeon")) return 1.4;
    if (id == QLatin1String("butterfly")) return 1.3;
    return 1.0;
}

// The motion phase a sheet frame shows, and whether it is the rest pose.
// Frame 0 is the rest; the loops run over the frames the rules play.
struct FramePose {
    // Runs from 0 to 1 over one motion. Its meaning belongs to each drawing routine, and the
    // routines ignore it when rest is set.
    double phase = 0.0;
    bool rest = true;
};

// Turns a sheet column into a pose. Ids without a branch of their own use the whole-sheet cycle,
// so a new symbol animates even if it is not named here.
FramePose pose_of(const QString& id, int i) {
    const int n = TitliSymbolArt::SHEET_FRAMES;
    if (i == 0) return {0.0, true};
    // Seven steps spread frames 1 to 8 over the full range: frame 1 gives 0, frame 4 gives 3/7 and
    // frame 8 gives 1. The clamp holds any later frame at 1. Both ends are reached because this
    // motion is played back and forth rather than wrapped.
    if (id == QLatin1String("umbrella") || id == QLatin1String("ball") || id == QLatin1String("diya"))
        return {std::clamp((i - 1) / 7.0, 0.0, 1.0), false};  // swept forward and back over 1..8
    // Frames 5 to 8 give 0, 0.25, 0.5 and 0.75. Phase 1 is left out because it would be followed
    // by a 0 on the wrap.
    if (id == QLatin1String("spinning_top")) return {((i - 1) % 4) / 4.0, false};  // loops 5..8
    // An eight-step cycle that starts at frame 1: frame 8 gives 7/8 and a frame 9 would give 0
    // again.
    if (id == QLatin1String("cow") || id == QLatin1String("kite") || id == QLatin1String("bucket"))
        return {((i - 1) % 8) / 8.0, false};
    // For the ids that arrive here phase 0 draws the same pose as rest, so frame 0 fits into the
    // cycle as its first step.
    return {double(i) / n, false};  // the whole sheet is the cycle
}

// The two sizes are radii, not diameters. A path is returned instead of drawing at once so that
// the same outline can be filled, inked or used as a clip.
QPainterPath ellipse(QPointF c, double rx, double ry) {
    QPainterPath p;
    p.addEllipse(c, rx, ry);
    return p;
}

// Paints a round fade and flattens it to 22 percent of its height. The scale is wrapped in two
// translations so that it acts about the ground point; without them the shadow would slide
// upwards. A half width of 30 gives a half height of 6.6. Alpha is a fraction from 0 to 1.
void shadow(QPainter& p, double cx, double w, double alpha) {
    QRadialGradient g(QPointF(cx, GROUND), w);
    g.setColorAt(0.0, QColor(0, 0, 0, int(255 * alpha)));
    g.setColorAt(1.0, QColor(0, 0, 0, 0));
    p.save();
    p.translate(cx, GROUND);
    p.scale(1.0, 0.22);
    p.translate(-cx, -GROUND);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(cx, GROUND), w, w);
    p.restore();
}

void line(QPainter& p, QPointF a, QPointF b, const QColor& c, double w) {
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(a, b);
}

void dot(QPainter& p, QPointF c, double r, const QColor& col) {
    p.setPen(Qt::NoPen);
    p.setBrush(col);
    p.drawEllipse(c, r, r);
}

// The white glint sits up and to the left by 35 percent of the radius. For r = 3 that is an offset
// of 1.05 each way and a glint radius of 1.14, which stays inside the dark disc.
void eye(QPainter& p, QPointF c, double r) {
    dot(p, c, r, INK);
    dot(p, c + QPointF(-r * 0.35, -r * 0.35), r * 0.38, Qt::white);
}

using A = TitliSymbolArt;

// One leap per phase cycle: the height h follows half a sine, 0 at phase 0, 1 at 0.5 and back to 0
// at 1.
void rabbit(QPainter& p, double ph, bool rest, bool sh) {
    const double h = rest ? 0.0 : std::sin(PI * ph);
    // Drawn before the painter is lifted, so the shadow stays on the floor. At the top of the leap
    // it narrows from 30 to 19.5 and its alpha halves from 0.35 to 0.175.
    if (sh) shadow(p, 50, 30 * (1.0 - 0.35 * h), 0.35 * (1.0 - 0.5 * h));
    p.save();
    p.translate(0, -13.0 * h);
    // Ears lean back as it leaps.
    const double lean = 0.12 + 0.25 * h;
    // The ears come first so that the head covers their roots. Each turns about its own root at y
    // 34. The lean is in radians and is converted for rotate: at rest the two stand at about 7 and
    // 17 degrees, at the top of the leap at about 21 and 32.
    for (int k = 0; k < 2; ++k) {
        p.save();
        p.translate(60 + 7 * k, 34);
        p.rotate((lean + 0.18 * k) * 180 / PI);
        const QPainterPath ear = ellipse(QPointF(0, -16), 6.5, 17);
        A::shape(p, ear, QColor(0xffffff), QColor(0xd9d2de));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf4a3b8));
        p.drawEllipse(QPointF(0, -15), 3.2, 12);
        p.restore();
    }
    // The rabbit's tail, body and head are built together but drawn in that order below, so each
    // overlaps the one behind it.
    const QPainterPath body = A::smooth({{22, 86}, {20, 68}, {32, 52}, {50, 48}, {62, 56}, {68, 72}, {66, 86}});
    const QPainterPath head = ellipse(QPointF(62, 44), 15, 13);
    const QPainterPath tail = ellipse(QPointF(21, 70), 7, 7);
    A::shape(p, tail, QColor(0xffffff), QColor(0xe2dce6));
    A::shape(p, body, QColor(0xffffff), QColor(0xcfc7d6));
    A::shape(p, head, QColor(0xffffff), QColor(0xddd5e2));
    // Hind foot and front paw.
    A::shape(p, ellipse(QPointF(38, 87), 13, 5), QColor(0xf4f0f6), QColor(0xcfc7d6), 2.2);
    A::shape(p, ellipse(QPointF(64, 86), 6, 4.5), QColor(0xf4f0f6), QColor(0xcfc7d6), 2.2);
    eye(p, QPointF(66, 41), 3.0);
    dot(p, QPointF(76.5, 46), 2.4, QColor(0xe86a8a));
    p.setPen(QPen(INK, 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(74, 49), QPointF(84, 47));
    p.drawLine(QPointF(74, 50), QPointF(83, 52));
    dot(p, QPointF(58, 50), 3.5, QColor(255, 150, 170, 120));
    A::gloss(p, QRectF(30, 55, 16, 9), 0.5);
    p.restore();
}

void umbrella(QPainter& p, double ph, bool rest, bool sh) {
    if (sh) shadow(p, 50, 28, 0.3);
    // Radians. Phase 0 leans 0.14 one way, 0.5 stands upright and 1 leans 0.14 the other way,
    // about 8 degrees. The rest pose therefore matches phase 0.5, not phase 0.
    const double tilt = rest ? 0.0 : (ph * 2.0 - 1.0) * 0.14;
    p.save();
    // Moves the pivot to the foot of the handle, so the canopy swings widely while the grip hardly
    // moves.
    p.translate(50, 90);
    p.rotate(tilt * 180 / PI);
    p.translate(-50, -90);
    // Shaft and J handle.
    QPainterPath handle;
    handle.moveTo(50, 30);
    handle.lineTo(50, 82);
    handle.cubicTo(50, 92, 38, 92, 38, 83);
    // The same path is stroked twice, 7 wide in ink and then 4 wide in brown, which leaves a dark
    // edge of 1.5 on each side. The brush must be off or the open J would be filled.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(INK, 7, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(handle);
    p.setPen(QPen(QColor(0x8a4a1a), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(handle);
    // Canopy: a dome with a scalloped hem, panels in turn.
    const double top = 14, hem = 52, left = 8, right = 92;
    // Five panels share the 84 units between left and right, 16.8 each, so the first runs from x 8
    // to 24.8. The colours alternate, and the odd count puts red at both ends.
    const int panels = 5;
    const double pw = (right - left) / panels;
    const QColor cols[2][2] = {{QColor(0xff4a4a), QColor(0xb3122a)}, {QColor(0xffe45c), QColor(0xe0a010)}};
    for (int k = 0; k < panels; ++k) {
        const double x0 = left + k * pw, x1 = x0 + pw;
        QPainterPath seg;
        seg.moveTo(50, top);
        seg.cubicTo(x0 + (50 - x0) * 0.45, top + 4, x0, hem - 18, x0, hem);
        seg.quadTo((x0 + x1) / 2, hem - 9, x1, hem);
        seg.cubicTo(x1, hem - 18, x1 + (50 - x1) * 0.45, top + 4, 50, top);
        A::gradient_fill(p, seg, cols[k % 2][0], cols[k % 2][1]);
    }
    QPainterPath outline;
    outline.moveTo(left, hem);
    outline.cubicTo(left, 24, 30, top, 50, top);
    outline.cubicTo(70, top, right, 24, right, hem);
    // The dome curve ended at the right hem, so the scallops are walked from right to left to
    // continue the path. They use the same control height, hem - 9, as the panels, so the ink lies
    // on the edges of the fills.
    for (int k = panels - 1; k >= 0; --k) {
        const double x1 = left + (k + 1) * pw, x0 = left + k * pw;
        outline.quadTo((x0 + x1) / 2, hem - 9, x0, hem);
        (void)x1;
    }
    A::ink(p, outline, 2.8);
    // Starts at 1 and stops before panels, as only the inner seams need a rib. The control points
    // repeat those of the panel sides; change one and the other must follow, or the line leaves
    // the seam.
    for (int k = 1; k < panels; ++k) {
        QPainterPath rib;
        const double x = left + k * pw;
        rib.moveTo(50, top);
        rib.cubicTo(x + (50 - x) * 0.45, top + 4, x, hem - 18, x, hem);
        A::ink(p, rib, 1.4);
    }
    line(p, QPointF(50, top), QPointF(50, top - 7), INK, 3.5);
    dot(p, QPointF(50, top - 8), 2.6, QColor(0xffd34a));
    A::gloss(p, QRectF(24, 20, 18, 8), 0.45);
    p.restore();
}

void pigeon(QPainter& p, double ph, bool rest, bool sh) {
    const double flap = rest ? 0.0 : std::sin(2 * PI * ph);
    const double bob = rest ? 0.0 : std::sin(2 * PI * ph) * 1.5;
    if (sh) shadow(p, 50, 26, 0.35);
    // Feet.
    line(p, QPointF(45, 80), QPointF(43, 90), QColor(0xe0603a), 3);
    // The feet are drawn before the bob is applied, so they stay planted while the rest of the
    // bird moves up and down by 1.5 units.
    line(p, QPointF(55, 80), QPointF(56, 90), QColor(0xe0603a), 3);
    p.save();
    p.translate(0, bob);
    const QPainterPath tail = A::polygon({{18, 64}, {4, 76}, {10, 80}, {28, 72}});
    A::shape(p, tail, QColor(0x8d97b3), QColor(0x5a6385));
    const QPainterPath body = A::smooth({{20, 66}, {36, 52}, {58, 50}, {74, 60}, {68, 78}, {48, 84}, {30, 78}});
    A::shape(p, body, QColor(0xc5cde2), QColor(0x7d88a8));
    // Neck with its green and violet sheen.
    const QPainterPath neck = A::smooth({{56, 56}, {62, 38}, {74, 32}, {80, 44}, {74, 60}});
    // The neck needs three colour stops on a slanted axis, which the two-colour helper can't give,
    // so it is filled by hand and inked afterwards.
    QLinearGradient sheen(QPointF(58, 36), QPointF(78, 58));
    sheen.setColorAt(0.0, QColor(0x3fbf8f));
    sheen.setColorAt(0.5, QColor(0x8a5ad6));
    sheen.setColorAt(1.0, QColor(0x7d88a8));
    p.setPen(Qt::NoPen);
    p.setBrush(sheen);
    p.drawPath(neck);
    A::ink(p, neck);
    const QPainterPath head = ellipse(QPointF(74, 32), 10, 9.5);
    A::shape(p, head, QColor(0xd4dbee), QColor(0x8e98b8));
    const QPainterPath beak = A::polygon({{83, 30}, {93, 34}, {83, 36}});
    A::shape(p, beak, QColor(0xffb347), QColor(0xe07a1a), 1.8);
    eye(p, QPointF(77, 30), 2.6);
    // A translucent orange disc, wider than the eye and laid over it, so it tints the eye and
    // leaves a faint ring around it.
    dot(p, QPointF(77, 30), 3.6, QColor(255, 120, 60, 70));
    // The wing rises and falls about its shoulder.
    p.save();
    p.translate(50, 58);
    // The angle is in degrees and negative turns anticlockwise. It is -8 when flap is 0, -46 when
    // flap is 1 and -18 when flap is -1, so the first half of the cycle carries the large beat.
    p.rotate(-(8 + 38 * std::max(0.0, flap)) + 10 * std::min(0.0, flap));
    const QPainterPath wing = A::smooth({{-26, 4}, {-8, -10}, {16, -8}, {22, 2}, {6, 12}, {-14, 14}});
    A::shape(p, wing, QColor(0xb0b9d4), QColor(0x5f6a8e));
    for (int k = 0; k < 3; ++k) {
        QPainterPath bar;
        bar.moveTo(-14 + k * 9, 2);
        bar.lineTo(-6 + k * 9, 10);
        A::ink(p, bar, 1.6);
    }
    p.restore();
    A::gloss(p, QRectF(30, 58, 16, 7), 0.4);
    p.restore();
}

void ball(QPainter& p, double ph, bool rest, bool sh) {
    const double hgt = rest ? 0.0 : ph;
    // The flattening is 12 percent at phase 0 and fades out linearly by phase 0.18, so the ball is
    // only squashed around contact with the floor. The rest pose is round.
    const double squash = rest ? 0.0 : std::max(0.0, 1.0 - ph / 0.18) * 0.12;
    const double r = 34;
    // Subtracting the squashed radius keeps the lower edge in place while the ball flattens. At
    // rest cy is 57, at phase 0 it is 61.08, and both put the underside at 91. At phase 1 the
    // centre has risen to 35.
    const double cy = GROUND - r * (1.0 - squash) - 22.0 * hgt - 2;
    if (sh) shadow(p, 50, 30 * (1.0 - 0.4 * hgt), 0.4 * (1.0 - 0.5 * hgt));
    p.save();
    p.translate(50, cy);
    p.scale(1.0 + squash, 1.0 - squash);
    // Comes after the scale, so the pattern is turned first and squashed afterwards. In the
    // opposite order the flattening would turn with the ball and no longer be vertical. Phase 1
    // has rolled it by 120 degrees.
    p.rotate((rest ? 0.0 : ph) * 120.0);
    const QPainterPath disc = ellipse(QPointF(0, 0), r, r);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xffffff));
    p.drawPath(disc);
    const QColor cols[] = {QColor(0xe8322f), QColor(0xffd23f), QColor(0x2d7be0), QColor(0x30b05a)};
    p.setClipPath(disc);
    for (int k = 0; k < 4; ++k) {
        QPainterPath lobe;
        lobe.moveTo(0, 0);
        const double a = k * PI / 2;
        // Qt measures arc angles anticlockwise from three o'clock, so the negative values run
        // clockwise. Each wedge covers 50 of its 90 degrees, and the white disc shows through the
        // remaining 40.
        lobe.arcTo(QRectF(-r, -r, 2 * r, 2 * r), -a * 180 / PI, -50);
        lobe.closeSubpath();
        QLinearGradient g(QPointF(0, -r), QPointF(0, r));
        g.setColorAt(0.0, cols[k].lighter(125));
        g.setColorAt(1.0, cols[k].darker(125));
        p.setBrush(g);
        p.drawPath(lobe);
    }
    QRadialGradient shade(QPointF(-10, -12), r * 1.5);
    shade.setColorAt(0.0, QColor(255, 255, 255, 0));
    shade.setColorAt(0.7, QColor(0, 0, 0, 20));
    shade.setColorAt(1.0, QColor(0, 0, 0, 110));
    p.setBrush(shade);
    p.drawPath(disc);
    // The outline is centred on the disc's edge, so half of its width lies outside and would be
    // cut off by the clip. The restore below brings back the clip state from before.
    p.setClipping(false);
    dot(p, QPointF(0, 0), 4.5, QColor(0xf5f5f5));
    A::ink(p, disc, 2.8);
    p.restore();
    // Drawn after the restore, so the highlight follows the ball's height through cy but neither
    // rolls nor flattens with it.
    A::gloss(p, QRectF(30, cy - 26, 18, 11), 0.6);
}

void butterfly(QPainter& p, double ph, bool rest, bool sh) {
    // The horizontal spread of the wings: 1 at phase 0, 0.3 at 0.5 and 1 again at 1. The floor of
    // 0.3 keeps the wings from collapsing into a line.
    const double open = rest ? 1.0 : 0.3 + 0.7 * std::fabs(std::cos(PI * ph));
    const double rise = rest ? 0.0 : std::sin(2 * PI * ph) * 2.0;
    if (sh) shadow(p, 50, 24, 0.28);
    p.save();
    p.translate(50, 50 + rise);
    // Only the right wings have coordinates. A side of -1 mirrors them through the scale, and open
    // narrows them towards the body in the same step. The save and restore inside keep one side's
    // scale from reaching the other.
    const auto wing_pair = [&](double side) {
        p.save();
        p.scale(side * open, 1.0);
        const QPainterPath upper = A::smooth({{2, -4}, {14, -30}, {38, -38}, {46, -22}, {36, -6}, {8, 2}});
        const QPainterPath lower = A::smooth({{2, 2}, {30, 4}, {38, 22}, {26, 36}, {10, 30}, {3, 14}});
        A::shape(p, lower, QColor(0xff9b3d), QColor(0xd4481c));
        A::shape(p, upper, QColor(0xffb347), QColor(0xe0601c));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x5b1a8c));
        p.drawPath(A::smooth({{30, -34}, {44, -26}, {40, -14}, {32, -22}}));
        dot(p, QPointF(24, -20), 5.5, QColor(0xfff1c1));
        dot(p, QPointF(24, -20), 2.8, QColor(0x5b1a8c));
        dot(p, QPointF(22, 20), 4.0, QColor(0xfff1c1));
        A::gloss(p, QRectF(12, -30, 12, 7), 0.4);
        p.restore();
    };
    wing_pair(-1.0);
    wing_pair(1.0);
    // The body follows the wings so that it covers the place where their roots meet.
    const QPainterPath body = ellipse(QPointF(0, 2), 4.5, 22);
    A::shape(p, body, QColor(0x4a2a1a), QColor(0x1e0e06), 1.6);
    dot(p, QPointF(0, -22), 5.5, QColor(0x3a1e10));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(INK, 2.0, Qt::SolidLine, Qt::RoundCap));
    QPainterPath ant;
    ant.moveTo(-2, -26);
    ant.quadTo(-8, -38, -14, -40);
    ant.moveTo(2, -26);
    ant.quadTo(8, -38, 14, -40);
    p.drawPath(ant);
    dot(p, QPointF(-14, -40), 2.4, INK);
    dot(p, QPointF(14, -40), 2.4, INK);
    p.restore();
}

void sun(QPainter& p, double ph, bool rest, bool sh) {
    (void)sh;
    // Phase 0.5 turns the rays by 15 degrees. Only the rays use this angle; the disc and the face
    // stay still.
    const double turn = (rest ? 0.0 : ph) * 2 * PI / 12;
    const QPointF c(50, 50);
    QRadialGradient halo(c, 50);
    // With the first stop at 0.4, the glow has full strength out to radius 20 and fades only from
    // there to the rim.
    halo.setColorAt(0.4, QColor(255, 200, 60, 120));
    halo.setColorAt(1.0, QColor(255, 200, 60, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(c, 50, 50);
    for (int k = 0; k < 12; ++k) {
        const double a = turn + k * 2 * PI / 12;
        // Even rays reach 48 and odd ones 44. Their bases lie at radius 26, inside the disc of
        // radius 28 that is drawn later, so the disc hides where they begin.
        const double len = k % 2 ? 44 : 48;
        const QPointF tip = c + QPointF(std::cos(a), std::sin(a)) * len;
        const QPointF l = c + QPointF(std::cos(a - 0.17), std::sin(a - 0.17)) * 26;
        const QPointF r = c + QPointF(std::cos(a + 0.17), std::sin(a + 0.17)) * 26;
        const QPainterPath ray = A::polygon({l, tip, r});
        A::shape(p, ray, k % 2 ? QColor(0xffd84a) : QColor(0xffb020), QColor(0xf07a10), 2.0);
    }
    const QPainterPath disc = ellipse(c, 28, 28);
    QRadialGradient face(c + QPointF(-8, -8), 36);
    face.setColorAt(0.0, QColor(0xfff3a0));
    face.setColorAt(0.6, QColor(0xffc830));
    face.setColorAt(1.0, QColor(0xf08a10));
    p.setPen(Qt::NoPen);
    p.setBrush(face);
    p.drawPath(disc);
    A::ink(p, disc, 2.8);
    // A friendly face reads at any size.
    eye(p, QPointF(40, 46), 3.2);
    eye(p, QPointF(60, 46), 3.2);
    dot(p, QPointF(35, 56), 4, QColor(255, 110, 60, 110));
    dot(p, QPointF(65, 56), 4, QColor(255, 110, 60, 110));
    QPainterPath smile;
    smile.moveTo(40, 58);
    smile.quadTo(50, 67, 60, 58);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(INK, 2.4, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(smile);
    A::gloss(p, QRectF(34, 28, 14, 7), 0.55);
}

void rose(QPainter& p, double ph, bool rest, bool sh) {
    // Sway and bloom use the same sine. At phase 0.25 the stem leans 0.07 radians, about 4
    // degrees, and the flower is 5 percent larger; at 0.75 both are reversed.
    const double sway = rest ? 0.0 : std::sin(2 * PI * ph) * 0.07;
    const double bloom = rest ? 1.0 : 1.0 + 0.05 * std::sin(2 * PI * ph);
    if (sh) shadow(p, 50, 20, 0.3);
    p.save();
    p.translate(50, 92);
    p.rotate(sway * 180 / PI);
    p.translate(-50, -92);
    QPainterPath stem;
    stem.moveTo(50, 92);
    stem.cubicTo(47, 76, 53, 62, 50, 46);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(INK, 6.5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(stem);
    p.setPen(QPen(QColor(0x2f8a3a), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(stem);
    const QPainterPath leaf1 = A::smooth({{50, 74}, {36, 64}, {24, 68}, {34, 78}});
    const QPainterPath leaf2 = A::smooth({{51, 66}, {64, 56}, {76, 58}, {66, 70}});
    A::shape(p, leaf1, QColor(0x6fd06a), QColor(0x237a2e), 2.2);
    A::shape(p, leaf2, QColor(0x6fd06a), QColor(0x237a2e), 2.2);
    p.save();
    // A nested origin at the flower's centre lets it swell in place while it still follows the
    // stem's sway. It needs its own restore before the outer one. The stem ends at y 46, behind
    // the cup, whose lowest point is at 56.
    p.translate(50, 34);
    p.scale(bloom, bloom);
    const QPainterPath cup = A::smooth({{-24, -6}, {-20, 14}, {0, 22}, {20, 14}, {24, -6}, {10, -2}, {0, -8}, {-10, -2}});
    A::shape(p, cup, QColor(0xff4d6d), QColor(0xa8102e));
    const QPainterPath back = A::smooth({{-18, -8}, {-10, -24}, {0, -20}, {10, -24}, {18, -8}, {0, -2}});
    A::shape(p, back, QColor(0xff6b85), QColor(0xc41538));
    // The spiral of the bud.
    const QPainterPath inner = A::smooth({{-10, -8}, {0, -16}, {10, -8}, {4, 2}, {-6, 0}});
    A::shape(p, inner, QColor(0xff8098), QColor(0xd01a40), 2.0);
    QPainterPath swirl;
    swirl.moveTo(-4, -6);
    swirl.cubicTo(-2, -12, 6, -10, 4, -4);
    swirl.cubicTo(2, 0, -6, -2, -4, -8);
    A::ink(p, swirl, 1.6);
    QPainterPath fold;
    fold.moveTo(-20, 2);
    fold.quadTo(-6, 12, 8, 4);
    fold.moveTo(20, 2);
    fold.quadTo(10, 14, -2, 12);
    A::ink(p, fold, 1.6);
    A::gloss(p, QRectF(-16, -18, 10, 6), 0.5);
    p.restore();
    p.restore();
}

void diya(QPainter& p, double ph, bool rest, bool sh) {
    if (sh) shadow(p, 50, 34, 0.35);
    // The rest pose uses the middle of the range: a flame 31 high that stands straight. Phase 0
    // gives a height of 26 leaning 4 units left, phase 1 a height of 36 leaning 4 units right.
    const double f = rest ? 0.5 : ph;
    // The flame over the wick, flickering in height and lean.
    const double fh = 26 + 10 * f;
    const double lean = (f - 0.5) * 8;
    const QPointF wick(50, 55);
    // The glow is centred halfway up the flame, so it rises and sinks with the flicker. It is
    // painted before the lamp, which covers its lower part.
    QRadialGradient glow(wick + QPointF(0, -fh * 0.5), 30);
    glow.setColorAt(0.0, QColor(255, 200, 80, 150));
    glow.setColorAt(1.0, QColor(255, 160, 40, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(wick + QPointF(0, -fh * 0.5), 30, 30);
    QPainterPath flame;
    // Goes from the tip down one side to the wick and back up the other, ending on the tip, so the
    // outline is closed. The inner core repeats this at about half the size and lean.
    flame.moveTo(wick + QPointF(lean, -fh));
    flame.cubicTo(wick + QPointF(10, -fh * 0.45), wick + QPointF(9, 0), wick);
    flame.cubicTo(wick + QPointF(-9, 0), wick + QPointF(-10, -fh * 0.45), wick + QPointF(lean, -fh));
    A::shape(p, flame, QColor(0xfff3a0), QColor(0xff7a1a), 2.0);
    QPainterPath core;
    core.moveTo(wick + QPointF(lean * 0.5, -fh * 0.55));
    core.cubicTo(wick + QPointF(5, -fh * 0.25), wick + QPointF(4, -2), wick + QPointF(0, -2));
    core.cubicTo(wick + QPointF(-4, -2), wick + QPointF(-5, -fh * 0.25), wick + QPointF(lean * 0.5, -fh * 0.55));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xffffff));
    p.drawPath(core);
    // The clay lamp: a shallow bowl with a pinched spout.
    const QPainterPath bowl = A::smooth({{12, 62}, {30, 58}, {50, 60}, {74, 58}, {90, 54}, {80, 70}, {64, 82}, {36, 82}, {20, 74}});
    A::shape(p, bowl, QColor(0xe58a3a), QColor(0x8a3a12));
    const QPainterPath rim = ellipse(QPointF(48, 61), 33, 5.5);
    A::shape(p, rim, QColor(0x6a2a0a), QColor(0x3a1406), 2.0);
    p.setPen(QPen(QColor(0xffd34a), 2.2));
    for (int k = 0; k < 5; ++k) {
        const double x = 30 + k * 9;
        p.drawPoint(QPointF(x, 72));
    }
    dot(p, QPointF(31, 72), 2.2, QColor(0xffd34a));
    dot(p, QPointF(41, 74), 2.2, QColor(0xffd34a));
    dot(p, QPointF(51, 75), 2.2, QColor(0xffd34a));
    dot(p, QPointF(61, 74), 2.2, QColor(0xffd34a));
    dot(p, QPointF(70, 71), 2.2, QColor(0xffd34a));
    const QPainterPath foot = A::polygon({{38, 81}, {62, 81}, {58, 90}, {42, 90}});
    A::shape(p, foot, QColor(0xc06a2a), QColor(0x7a2e0e), 2.2);
    A::gloss(p, QRectF(24, 64, 14, 5), 0.45);
}

void spinning_top(QPainter& p, double ph, bool rest, bool sh) {
    if (sh) shadow(p, 50, 20, 0.35);
    // Already in degrees, unlike the umbrella's tilt and the rose's sway. The pivot lies just
    // above the point of the tip, so the top rocks on it.
    const double wob = rest ? 0.0 : std::sin(2 * PI * ph) * 4.0;
    p.save();
    p.translate(50, 92);
    p.rotate(wob);
    p.translate(-50, -92);
    // The iron tip.
    const QPainterPath tip = A::polygon({{46, 78}, {54, 78}, {50, 93}});
    A::shape(p, tip, QColor(0xd8d8e0), QColor(0x6a6a78), 2.0);
    const QPainterPath body = A::smooth({{50, 84}, {26, 62}, {22, 44}, {34, 30}, {50, 27}, {66, 30}, {78, 44}, {74, 62}});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xffd23f));
    p.drawPath(body);
    // Bands that run round as it spins.
    p.save();
    // The stripes run past the body and are cut to it here. The clip ends with the restore before
    // the outline is inked; otherwise the outer half of that line would be lost.
    p.setClipPath(body);
    const QColor bands[] = {QColor(0xe8322f), QColor(0x2d7be0), QColor(0x30b05a), QColor(0xff8a1a)};
    const double shift = (rest ? 0.0 : ph) * 24.0;
    // Starts two stripes left of the first visible position, so the left side stays covered as the
    // shift moves the pattern to the right.
    for (int k = -2; k < 6; ++k) {
        const double x = 14 + k * 12 + shift;
        QPainterPath stripe;
        stripe.moveTo(x, 24);
        stripe.cubicTo(x + 10, 40, x + 2, 60, x + 16, 88);
        stripe.lineTo(x + 22, 88);
        stripe.cubicTo(x + 8, 60, x + 16, 40, x + 6, 24);
        stripe.closeSubpath();
        // In C++ the remainder of a negative number is negative, so 8 is added first: k = -2 gives
        // 6 % 4 = 2, a valid index.
        p.setBrush(bands[(k + 8) % 4]);
        p.drawPath(stripe);
    }
    QLinearGradient shade(QPointF(22, 0), QPointF(78, 0));
    shade.setColorAt(0.0, QColor(0, 0, 0, 90));
    shade.setColorAt(0.35, QColor(255, 255, 255, 40));
    shade.setColorAt(1.0, QColor(0, 0, 0, 110));
    p.setBrush(shade);
    p.drawPath(body);
    p.restore();
    A::ink(p, body, 2.8);
    // Waist band and knob.
    const QPainterPath rim = ellipse(QPointF(50, 36), 24, 6);
    A::shape(p, rim, QColor(0xfff1c1), QColor(0xc9952f), 2.2);
    const QPainterPath knob = A::smooth({{44, 32}, {44, 18}, {50, 12}, {56, 18}, {56, 32}});
    A::shape(p, knob, QColor(0xe58a3a), QColor(0x8a3a12), 2.2);
    A::gloss(p, QRectF(30, 42, 10, 14), 0.45);
    p.restore();
}

void cow(QPainter& p, double ph, bool rest, bool sh) {
    if (sh) shadow(p, 50, 30, 0.3);
    const double nod = rest ? 0.0 : std::sin(2 * PI * ph) * 4.0;
    // Runs at twice the speed of the nod and keeps only the positive half, so the left ear jerks
    // twice per cycle and lies still in between. In a sheet the eight phases hit its peak of 10
    // degrees in frames 2 and 6.
    const double flick = rest ? 0.0 : std::max(0.0, std::sin(2 * PI * ph * 2)) * 10.0;
    p.save();
    p.translate(50, 80);
    p.rotate(nod);
    p.translate(-50, -80);
    // Horns and ears.
    const QPainterPath hl = A::smooth({{36, 26}, {24, 20}, {18, 8}, {26, 12}, {40, 20}});
    const QPainterPath hr = A::smooth({{64, 26}, {76, 20}, {82, 8}, {74, 12}, {60, 20}});
    A::shape(p, hl, QColor(0xfff4d8), QColor(0xc9a86a), 2.2);
    A::shape(p, hr, QColor(0xfff4d8), QColor(0xc9a86a), 2.2);
    p.save();
    p.translate(30, 36);
    p.rotate(-flick);
    A::shape(p, A::smooth({{2, -4}, {-14, -6}, {-22, 2}, {-12, 6}, {2, 4}}), QColor(0xffffff), QColor(0xd8cfc4));
    p.restore();
    p.save();
    p.translate(70, 36);
    A::shape(p, A::smooth({{-2, -4}, {14, -6}, {22, 2}, {12, 6}, {-2, 4}}), QColor(0xffffff), QColor(0xd8cfc4));
    p.restore();
    const QPainterPath head = A::smooth({{30, 30}, {50, 22}, {70, 30}, {70, 54}, {64, 72}, {36, 72}, {30, 54}});
    A::shape(p, head, QColor(0xffffff), QColor(0xdcd3c8));
    // Black patches, clipped to the head.
    p.save();
    p.setClipPath(head);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2a201c));
    p.drawPath(A::smooth({{26, 24}, {46, 22}, {44, 36}, {34, 46}, {24, 40}}));
    p.drawPath(A::smooth({{62, 40}, {74, 36}, {76, 52}, {66, 54}}));
    p.restore();
    // The patches have painted over the inner half of the head's outline, so it is inked again on
    // top of them.
    A::ink(p, head);
    const QPainterPath muzzle = ellipse(QPointF(50, 68), 17, 11);
    A::shape(p, muzzle, QColor(0xffc2cf), QColor(0xe58a9c));
    dot(p, QPointF(44, 68), 2.8, QColor(0x7a2e3a));
    dot(p, QPointF(56, 68), 2.8, QColor(0x7a2e3a));
    eye(p, QPointF(41, 46), 3.4);
    eye(p, QPointF(59, 46), 3.4);
    // A bell on a red band.
    line(p, QPointF(38, 79), QPointF(62, 79), QColor(0xc41538), 4);
    const QPainterPath bell = A::smooth({{45, 80}, {55, 80}, {57, 90}, {43, 90}});
    A::shape(p, bell, QColor(0xffe08a), QColor(0xc9952f), 2.0);
    A::gloss(p, QRectF(40, 28, 14, 6), 0.5);
    p.restore();
}

void kite(QPainter& p, double ph, bool rest, bool sh) {
    (void)sh;
    const double wave = rest ? 0.0 : 2 * PI * ph;
    const double tilt = rest ? 0.0 : std::sin(wave) * 5.0;
    p.save();
    p.translate(50, 40);
    p.rotate(tilt);
    p.translate(-50, -40);
    // The tail with its bows, waving.
    QPainterPath tail;
    tail.moveTo(50, 72);
    QList<QPointF> knots;
    // The four knots hang at y 78, 84, 90 and 96. Each is 1.1 radians further along the sine than
    // the one above, so the bend travels down the tail, and each drifts 2 units further right. At
    // rest the offsets remain, and the tail is curved rather than straight: the first knot lies
    // near x 57.3.
    for (int k = 1; k <= 4; ++k) {
        const double y = 72 + k * 6;
        const double x = 50 + std::sin(wave + k * 1.1) * 6 + k * 2;
        knots.append(QPointF(x, y));
    }
    for (const QPointF& q : knots) tail.lineTo(q);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(INK, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(tail);
    for (int k = 0; k < 4; ++k) {
        const QPointF q = knots[k];
        // The corner order crosses itself on purpose of shape: two triangles that touch at the
        // knot make a bow. Going round the corners in sequence would give a plain rectangle.
        const QPainterPath bow = A::polygon({q + QPointF(-5, -3), q + QPointF(5, 3), q + QPointF(5, -3), q + QPointF(-5, 3)});
        A::shape(p, bow, k % 2 ? QColor(0x3fbf8f) : QColor(0xffd23f), k % 2 ? QColor(0x1f7a5a) : QColor(0xe0a010), 1.4);
    }
    // A square kite on its corner, four coloured quarters.
    const QPointF top(50, 6), right(84, 40), bottom(50, 74), left(16, 40), mid(50, 40);
    // The quarters share the centre point and are filled without ink. The outline is then drawn
    // once around the whole square, so no thick lines fall on the inner seams.
    const QPainterPath q1 = A::polygon({top, right, mid}), q2 = A::polygon({right, bottom, mid});
    const QPainterPath q3 = A::polygon({bottom, left, mid}), q4 = A::polygon({left, top, mid});
    A::gradient_fill(p, q1, QColor(0xff4a6a), QColor(0xc41538));
    A::gradient_fill(p, q2, QColor(0xffd23f), QColor(0xe08a10));
    A::gradient_fill(p, q3, QColor(0x4aa8ff), QColor(0x1f5ac2));
    A::gradient_fill(p, q4, QColor(0x9a5ae0), QColor(0x5b1a8c));
    const QPainterPath body = A::polygon({top, right, bottom, left});
    A::ink(p, body, 2.8);
    // The bamboo spine and the bow.
    line(p, top, bottom, QColor(0x5a2e12), 2.2);
    QPainterPath bowstick;
    bowstick.moveTo(left);
    bowstick.quadTo(QPointF(50, 26), right);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0x5a2e12), 2.2));
    p.drawPath(bowstick);
    // The small flap at the foot.
    const QPainterPath foot = A::polygon({bottom, bottom + QPointF(-7, 8), bottom + QPointF(7, 8)});
    A::shape(p, foot, QColor(0xff4a6a), QColor(0xc41538), 1.6);
    A::gloss(p, QRectF(34, 18, 12, 7), 0.5);
    p.restore();
}

void bucket(QPainter& p, double ph, bool rest, bool sh) {
    if (sh) shadow(p, 50, 30, 0.35);
    // In degrees, up to 8 either way. The handle turns about the middle of the brim and is drawn
    // before the pail and the rim, which hide its ends as they move.
    const double swing = rest ? 0.0 : std::sin(2 * PI * ph) * 8.0;
    const double ripple = rest ? 0.0 : 2 * PI * ph;
    // The handle, swinging on its lugs.
    p.save();
    p.translate(50, 34);
    p.rotate(swing);
    QPainterPath handle;
    handle.moveTo(-32, 0);
    handle.cubicTo(-30, -30, 30, -30, 32, 0);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(INK, 6));
    p.drawPath(handle);
    p.setPen(QPen(QColor(0xc8ccd8), 3));
    p.drawPath(handle);
    p.restore();
    const QPainterPath body = A::polygon({{16, 34}, {84, 34}, {74, 90}, {26, 90}});
    // Runs from left to right with a bright band at 0.3, which makes the flat outline look round.
    // The vertical two-colour fill could not do this.
    QLinearGradient steel(QPointF(16, 0), QPointF(84, 0));
    steel.setColorAt(0.0, QColor(0x2a5ab0));
    steel.setColorAt(0.3, QColor(0x6aa8ff));
    steel.setColorAt(0.55, QColor(0x3a78d8));
    steel.setColorAt(1.0, QColor(0x1a3a80));
    p.setPen(Qt::NoPen);
    p.setBrush(steel);
    p.drawPath(body);
    // Ribs round the pail.
    for (double y : {52.0, 72.0}) {
        // The wall comes in by 10 units over its height of 56, so this finds its x at the rib's
        // height: at y 52 the inset is about 3.2 and the rib starts at about x 19.2.
        const double inset = (y - 34) / 56 * 10;
        QPainterPath rib;
        rib.moveTo(16 + inset, y);
        rib.quadTo(50, y + 5, 84 - inset, y);
        A::ink(p, rib, 1.8);
    }
    A::ink(p, body);
    const QPainterPath base = ellipse(QPointF(50, 90), 24, 4);
    A::shape(p, base, QColor(0x2a5ab0), QColor(0x1a3a80), 2.2);
    // Water at the brim, rippling.
    const QPainterPath rim = ellipse(QPointF(50, 34), 34, 7);
    A::shape(p, rim, QColor(0xc8ccd8), QColor(0x8a90a8), 2.6);
    QPainterPath water;
    water.addEllipse(QPointF(50, 35), 29, 4.8);
    QLinearGradient wg(QPointF(0, 30), QPointF(0, 40));
    wg.setColorAt(0.0, QColor(0x9ae0ff));
    wg.setColorAt(1.0, QColor(0x2a8ad8));
    p.setPen(Qt::NoPen);
    p.setBrush(wg);
    p.drawPath(water);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.4, Qt::SolidLine, Qt::RoundCap));
    for (int k = 0; k < 3; ++k) {
        // Each glint is one radian ahead of its neighbour, so the three slide by up to 3 units
        // without moving in step.
        const double x = 36 + k * 12 + std::sin(ripple + k) * 3;
        p.drawLine(QPointF(x, 35), QPointF(x + 6, 35));
    }
    dot(p, QPointF(16, 34), 3.2, QColor(0x8a90a8));
    dot(p, QPointF(84, 34), 3.2, QColor(0x8a90a8));
    A::gloss(p, QRectF(26, 42, 9, 30), 0.35);
}

}  // namespace

// Samples points along an ellipse or an arc of it. Angles are in radians, a0 to a1 is the span
// before rotation, and rot turns the finished ellipse about its centre.
QList<QPointF> TitliSymbolArt::ell(QPointF centre, double rx, double ry, int segs, double rot, double a0, double a1) {
    QList<QPointF> out;
    // The value is a divisor below, so zero or a negative count is raised to 1.
    if (segs < 1) segs = 1;
    // A full turn leaves out the last point, which would repeat the first, while an open arc keeps
    // both ends. With 4 segments a full turn gives 4 points and a half turn gives 5. Only an
    // increasing span of 2 PI counts as full.
    const bool full = std::fabs((a1 - a0) - 2.0 * PI) < 1e-9;
    const int n = full ? segs : segs + 1;
    const double cr = std::cos(rot), sr = std::sin(rot);
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        const double a = a0 + (a1 - a0) * i / segs;
        const double x = rx * std::cos(a), y = ry * std::sin(a);
        out.append(centre + QPointF(x * cr - y * sr, x * sr + y * cr));
    }
    return out;
}

void TitliSymbolArt::paint(QPainter& p, const QString& id, const QRectF& rect, double phase, bool rest,
                           bool ground_shadow) {
    using Painter = void (*)(QPainter&, double, bool, bool);
    // Built once, on the first call. A new symbol needs its routine entered here, since its id is
    // matched exactly.
    static const QHash<QString, Painter> painters{
        {QStringLiteral("rabbit"), rabbit},       {QStringLiteral("umbrella"), umbrella},
        {QStringLiteral("pigeon"), pigeon},       {QStringLiteral("ball"), ball},
        {QStringLiteral("butterfly"), butterfly}, {QStringLiteral("sun"), sun},
        {QStringLiteral("rose"), rose},           {QStringLiteral("diya"), diya},
        {QStringLiteral("spinning_top"), spinning_top}, {QStringLiteral("cow"), cow},
        {QStringLiteral("kite"), kite},           {QStringLiteral("bucket"), bucket},
    };
    const Painter draw = painters.value(id);
    // An id that is not in the table yields a null pointer, so it draws nothing, as does a
    // rectangle without area.
    if (!draw || rect.width() <= 0 || rect.height() <= 0) return;
    // The smaller side keeps the picture square and it is centred in the rest: in a 200 by 100
    // rectangle it takes 100 by 100 with 50 free on each side.
    const double side = std::min(rect.width(), rect.height());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Must come before the scale, as the offset is in the caller's units and not in design units.
    p.translate(rect.center() - QPointF(side / 2, side / 2));
    p.scale(side / 100.0, side / 100.0);
    draw(p, phase, rest, ground_shadow);
    p.restore();
}

QImage TitliSymbolArt::sheet(const QString& id, int cell) {
    QImage out(cell * SHEET_FRAMES, cell, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    const double inner = cell / zoom_of(id);
    for (int i = 0; i < SHEET_FRAMES; ++i) {
        const FramePose pose = pose_of(id, i);
        // Centred across the cell but set against its bottom, so the spare height is all above the
        // symbol. For a pigeon in a cell of 140 the square is 100 wide, starting 20 from the
        // cell's left and 40 from its top.
        const QRectF square(i * cell + (cell - inner) / 2.0, cell - inner, inner, inner);
        paint(p, id, square, pose.phase, pose.rest);
    }
    return out;
}

// Fills the whole side without the zoom used for sheets, so a pigeon appears 1.4 times as large
// here as in a sheet cell of the same size. The pose comes from the default arguments of paint.
QImage TitliSymbolArt::still(const QString& id, int side) {
    QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    paint(p, id, QRectF(0, 0, side, side));
    return out;
}

// The gradient spans the path's own bounding box, so both colours show in full whatever the size.
// It lies in local coordinates and so turns with a rotated shape.
void TitliSymbolArt::gradient_fill(QPainter& p, const QPainterPath& path, const QColor& top, const QColor& bottom) {
    const QRectF b = path.boundingRect();
    QLinearGradient g(b.topLeft(), b.bottomLeft());
    g.setColorAt(0.0, top);
    g.setColorAt(1.0, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(path);
}

// Strokes along the path's centre line, half inside and half outside. The width is in the
// painter's current units and grows with the symbol. Dropping the brush keeps open curves from
// being filled.
void TitliSymbolArt::ink(QPainter& p, const QPainterPath& path, double width) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(INK, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

// The ink goes last so that it covers the edge of the fill.
void TitliSymbolArt::shape(QPainter& p, const QPainterPath& path, const QColor& top, const QColor& bottom,
                           double ink_width) {
    gradient_fill(p, path, top, bottom);
    ink(p, path, ink_width);
}

// Draws a circle as wide as the box and stretches it to the box's height about its centre, which
// stretches the fade with it. A box of 16 by 9 gives a half width of 8 and a half height of 4.5.
void TitliSymbolArt::gloss(QPainter& p, const QRectF& r, double alpha) {
    QRadialGradient g(r.center(), std::max(r.width(), r.height()) / 2.0);
    g.setColorAt(0.0, QColor(255, 255, 255, int(255 * alpha)));
    g.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.translate(r.center());
    // The lower limit avoids a division by zero for a box without width.
    p.scale(1.0, r.height() / std::max(r.width(), 1e-6));
    p.translate(-r.center());
    p.drawEllipse(r.center(), r.width() / 2.0, r.width() / 2.0);
    p.restore();
}

// Makes a closed curve that passes through each of the given points, unlike control points that
// only attract it. Fewer than three points can't enclose an area and go to polygon.
QPainterPath TitliSymbolArt::smooth(const QList<QPointF>& pts) {
    QPainterPath path;
    const int n = int(pts.size());
    if (n < 3) return polygon(pts);
    path.moveTo(pts[0]);
    for (int i = 0; i < n; ++i) {
        // Indexes wrap round the list so the curve closes smoothly; adding n keeps the first one
        // from becoming -1.
        const QPointF p0 = pts[(i - 1 + n) % n], p1 = pts[i], p2 = pts[(i + 1) % n], p3 = pts[(i + 2) % n];
        // The Catmull-Rom form of a cubic: each control point is offset by a sixth of the distance
        // between the neighbours. For the square (0,0), (6,0), (6,6), (0,6) the first edge gets
        // controls (1,-1) and (5,-1), so it bulges out beyond the straight side.
        path.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
    }
    path.closeSubpath();
    return path;
}

// Joins the points in the given order and closes the path. An empty list returns an empty path
// before the first point is read.
QPainterPath TitliSymbolArt::polygon(const QList<QPointF>& pts) {
    QPainterPath path;
    if (pts.isEmpty()) return path;
    path.moveTo(pts[0]);
    for (int i = 1; i < pts.size(); ++i) path.lineTo(pts[i]);
    path.closeSubpath();
    return path;
}
