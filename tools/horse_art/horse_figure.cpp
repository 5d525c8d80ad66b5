/*
 * Turns a pose and a colour scheme into layered QPainter shapes. racer() derives the scheme from a
 * number; paint() builds one body transform, solves the rider's joints and then draws from back to
 * front, so later shapes hide the ends of earlier ones. Body points pass through the transform
 * while hooves stay in cell coordinates, and each leg is solved between the two. _trunk() has to
 * run before the head details, the near legs and the rein, because it yields the poll, the mouth
 * and the outline they use.
 */
#include "horse_figure.h"

#include "core/horse_race_rules.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>
#include <QtMath>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double OUTLINE = 3.6;

// With y growing downward a positive angle turns clockwise on screen: dir(0) points right and
// dir(pi/2) points down.
QPointF dir(double a) { return {std::cos(a), std::sin(a)}; }
double len(QPointF v) { return std::hypot(v.x(), v.y()); }
// A vector of almost no length yields (1, 0) instead of a division by zero, so segment() and
// bend() still get a usable normal when their two points coincide.
QPointF unit(QPointF v) {
    const double l = len(v);
    return l > 1e-9 ? v / l : QPointF(1, 0);
}
QPointF lerp(QPointF a, QPointF b, double w) { return a + (b - a) * w; }

// A closed curve through the points (Catmull-Rom turned into cubic pieces).
QPainterPath smooth_closed(const std::vector<QPointF>& pts, double tension = 1.0) {
    // Each piece takes its handles from the neighbours on both sides, and the indices wrap so the
    // seam at pts[0] is as smooth as the rest. Neighbours 60 px apart give a handle of 10 px at
    // tension 1.0 and 8 px at 0.8. Fewer than three points give an empty path.
    QPainterPath path;
    const int n = static_cast<int>(pts.size());
    if (n < 3) return path;
    path.moveTo(pts[0]);
    for (int i = 0; i < n; ++i) {
        const QPointF p0 = pts[(i - 1 + n) % n], p1 = pts[i], p2 = pts[(i + 1) % n], p3 = pts[(i + 2) % n];
        path.cubicTo(p1 + (p2 - p0) * (tension / 6.0), p2 - (p3 - p1) * (tension / 6.0), p2);
    }
    path.closeSubpath();
    return path;
}

// A limb segment from a to b, wa wide at a and wb at b, with round ends.
QPainterPath segment(QPointF a, QPointF b, double wa, double wb) {
    const QPointF n = [&] {
        const QPointF u = unit(b - a);
        return QPointF(-u.y(), u.x());
    }();
    // Joined as shapes: subpaths of opposite turning would leave holes.
    QPainterPath body, end_a, end_b;
    body.addPolygon(QPolygonF({a + n * (wa / 2), b + n * (wb / 2), b - n * (wb / 2), a - n * (wa / 2)}));
    body.closeSubpath();
    end_a.addEllipse(a, wa / 2, wa / 2);
    end_b.addEllipse(b, wb / 2, wb / 2);
    return body.united(end_a).united(end_b);
}

// The joint of a two-piece limb from root toward target; side +1 bends to
// the left of root->target (backward for a downward limb), -1 to the right.
QPointF bend(QPointF root, QPointF target, double l1, double l2, double side) {
    // Solves the triangle of sides l1, l2 and the root-target distance: a is how far along that
    // line the joint's foot lies, h how far the joint stands off it. With l1 = 124, l2 = 118 and a
    // distance of 200, a is 103.6 and h is 68.1.
    const QPointF d = target - root;
    // The lower bound avoids dividing by zero below, and the upper one keeps the triangle just
    // short of straight when the target is too far away.
    const double l = std::clamp(len(d), 1.0, l1 + l2 - 0.01);
    const QPointF u = unit(d);
    const QPointF n(-u.y(), u.x());
    const double a = (l * l + l1 * l1 - l2 * l2) / (2 * l);
    // The square goes negative when the distance is shorter than the difference of l1 and l2; the
    // max keeps NaN out of the path.
    const double h = std::sqrt(std::max(0.0, l1 * l1 - a * a));
    return root + u * a - n * (h * side);
}

// Where a two-piece limb ends when its target is out of reach.
QPointF reach(QPointF root, QPointF target, double total) {
    const QPointF d = target - root;
    return len(d) <= total ? target : root + unit(d) * total;
}

// Scales lightness only, so hue, saturation and alpha survive; f above 1 brightens and the clamp
// stops at white. Qt reports a negative hue for pure greys, which is replaced by 0 before the
// colour is rebuilt.
QColor shade(const QColor& c, double f) {
    return QColor::fromHslF(c.hslHueF() < 0 ? 0 : c.hslHueF(), c.hslSaturationF(),
                            std::clamp(c.lightnessF() * f, 0.0, 1.0), c.alphaF());
}

QColor ink_of(const QColor& c) { return shade(c, 0.38); }

// Leaves its pen and brush set on the painter, so whatever is drawn next must choose its own or
// knowingly inherit these.
void fill_outlined(QPainter& p, const QPainterPath& path, const QBrush& brush, const QColor& ink, double w = OUTLINE) {
    p.setPen(QPen(ink, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(brush);
    p.drawPath(path);
}

// COATS fills this by position, so the field order has to match the table's columns.
struct Coat {
    QColor coat, mane, points;
};

}  // namespace

// Everything follows from the number, so a racer looks the same on every call. Numbers outside the
// range are clamped: 0 gives racer 1 and 15 gives racer 12.
HorseFigure::Look HorseFigure::racer(int n) {
    static const Coat COATS[6] = {
        {QColor(0x8a4a22), QColor(0x1c1410), QColor(0x1f1712)},  // bay
        {QColor(0xa9572a), QColor(0x7a3614), QColor(0x93491f)},  // chestnut
        {QColor(0x4a2e1d), QColor(0x120d0a), QColor(0x16100c)},  // dark bay
        {QColor(0xb9b6b2), QColor(0x6f6c69), QColor(0x8c8985)},  // grey
        {QColor(0x2c2420), QColor(0x0e0b0a), QColor(0x171311)},  // black
        {QColor(0xd09b52), QColor(0xf1e2be), QColor(0xc08a44)},  // palomino
    };
    static const Pattern PATTERNS[6] = {Pattern::HOOPS, Pattern::SASH,  Pattern::PLAIN,
                                        Pattern::CHEVRON, Pattern::SLEEVES, Pattern::HALVES};
    const int i = std::clamp(n, 1, 12) - 1;
    // Since 5 and 6 share no factor, six racers in a row get six different coats: i = 0, 1, 2 pick
    // entries 1, 0, 5 (chestnut, bay, palomino). Coat and pattern both repeat after six, so racers
    // 1 and 7 share them.
    const Coat& coat = COATS[(i * 5 + 1) % 6];
    Look look;
    look.coat = coat.coat;
    look.mane = coat.mane;
    look.points = coat.points;
    // Indexed without a further check, so SILKS must hold an entry for each i from 0 to 11.
    look.silk = HorseRaceRules::SILKS[i];
    // A light silk carries a dark pattern, a dark one a white pattern.
    look.silk_2 = look.silk.lightnessF() > 0.55 ? QColor(0x1b2a4a) : QColor(0xf7f4ec);
    look.pattern = PATTERNS[i % 6];
    look.blaze = i % 3 != 1;
    // Bits follow HorsePose::Leg: 0b1010 marks both forelegs, 0b0100 the near hind. The tests run
    // in order, so i = 8 stops at the first one, and only i = 3 (racer 4) gets four socks.
    look.socks = (i % 4 == 0) ? 0b1010 : (i % 4 == 2 ? 0b0100 : (i % 5 == 3 ? 0b1111 : 0));
    return look;
}

// The call written last acts first: a point is moved so that (400, 350) is the origin, rotated,
// then moved back with the bob added. At a pitch of 0.035 a point 200 px ahead of the pivot drops
// about 7 px.
QTransform HorseFigure::_body(const HorsePose& pose) const {
    QTransform t;
    t.translate(400, 350 + pose.bob);
    t.rotateRadians(pose.pitch);
    t.translate(-400, -350);
    return t;
}

// Returns the body, neck and head as one outline already in cell coordinates, and fills poll and
// mouth on the way. Pitch is added to the neck and head angles because those parts are built from
// directions, not from points mapped through t.
QPainterPath HorseFigure::_trunk(const HorsePose& pose, const QTransform& t, QPointF& poll, QPointF& mouth) const {
    // Barrel, quarters and chest, clockwise from the point of the chest.
    const std::vector<QPointF> body{{598, 352}, {585, 300}, {522, 256}, {455, 270}, {395, 274}, {320, 262},
                                    {248, 252}, {190, 262}, {158, 292}, {148, 338}, {160, 392}, {196, 440},
                                    {262, 452}, {330, 436}, {420, 448}, {500, 452}, {556, 440}, {592, 400}};
    QPolygonF mapped;
    std::vector<QPointF> pts;
    for (const QPointF& q : body) pts.push_back(t.map(q));
    QPainterPath path = smooth_closed(pts);

    // Neck from its base toward the poll, the crest on top.
    const double a = pose.neck + pose.pitch;
    // The neck is 196 px long from this base. At an angle of -0.87 its end lies about 126 px ahead
    // and 150 px above, and crest is the unit normal pointing up and back.
    const QPointF base = t.map(QPointF(556, 306));
    const QPointF end = base + dir(a) * 196;
    const QPointF crest(std::sin(a), -std::cos(a));
    poll = end + crest * 22;
    const QPointF throat = end - crest * 30;
    const QPointF withers = t.map(QPointF(505, 258));
    const QPointF chest = t.map(QPointF(600, 372));
    QPainterPath neck;
    neck.moveTo(withers);
    neck.cubicTo(withers + (poll - withers) * 0.35 + crest * 30, poll - dir(a) * 50 + crest * 12, poll);
    neck.lineTo(throat);
    neck.cubicTo(throat - dir(a) * 60 - crest * 6, chest + (throat - chest) * 0.35 - crest * 16, chest);
    neck.lineTo(t.map(QPointF(540, 330)));
    neck.closeSubpath();

    // Head in (along, face side) units from the poll.
    const double b = pose.head + pose.pitch;
    // The head hangs from the poll, but its angle is measured from +x and not from the neck, so
    // turning the neck moves the head without rotating it.
    const QPointF u = dir(b), f(std::sin(b), -std::cos(b));
    auto at = [&](double x, double y) { return poll + u * x + f * y; };
    const std::vector<QPointF> head{at(-10, 4),   at(8, 22),     at(70, 27),   at(138, 21),  at(163, 12),
                                    at(172, -4),  at(163, -20),  at(140, -24), at(118, -22), at(86, -36),
                                    at(44, -44),  at(14, -34)};
    mouth = at(150, -20);
    QPainterPath h = smooth_closed(head, 0.9);

    path.setFillRule(Qt::WindingFill);
    // Merging the three shapes removes the edges inside them, so a stroke shows no seams at the
    // neck or jaw, and the result can double as a clip.
    return path.united(neck).united(h).simplified();
}

// Works from both ends: the root comes from the body and the fetlock from the hoof, and bend()
// then finds the joint between them. This keeps a planted hoof still while the body bobs and tilts
// above it.
void HorseFigure::_paint_leg(QPainter& p, const HorsePose& pose, const QTransform& t, int leg, bool far,
                             const QPainterPath& trunk) const {
    const bool fore = leg == HorsePose::FAR_FORE || leg == HorsePose::NEAR_FORE;
    const QPointF hoof = pose.hoof[leg];
    const double pa = pose.pastern[leg];
    const double pastern = 34;
    const QPointF local_root = fore ? QPointF(leg == HorsePose::FAR_FORE ? 562 : 546, 420)
                                    : QPointF(leg == HorsePose::FAR_HIND ? 240 : 256, 430);
    QPointF root = t.map(local_root);
    // The root gives way by a tenth of the horizontal distance to the hoof, which softens long
    // strides: a root at 546 with the hoof at 666 moves to 558.
    root.rx() += 0.10 * (hoof.x() - root.x());
    const double l1 = fore ? 124 : 136, l2 = fore ? 118 : 126;
    // Steps back 34 px from the hoof along the pastern, then limits the result to the leg's full
    // length, 242 px for a foreleg and 262 px for a hind leg.
    const QPointF fetlock = reach(root, hoof - dir(pa) * pastern, l1 + l2);
    const QPointF joint = bend(root, fetlock, l1, l2, fore ? -1.0 : 1.0);
    // Equals the pose's hoof when the leg can reach it. Otherwise it falls short, and the pastern
    // and hoof stay attached to the leg.
    const QPointF tip = fetlock + dir(pa) * pastern;

    QColor coat = far ? shade(_look.coat, 0.72) : _look.coat;
    QColor low = far ? shade(_look.points, 0.72) : _look.points;
    // The leg number is the bit position in the mask built by racer(), so reordering
    // HorsePose::Leg would move the socks to other legs.
    const bool sock = (_look.socks >> leg) & 1;
    if (sock) low = far ? QColor(0xc9c4ba) : QColor(0xf4f1ea);
    const QColor ink = ink_of(_look.coat);

    // Upper leg in the coat (forearm, or gaskin under the thigh's muscle),
    // the lower leg in the dark points or a white sock; one outline.
    QPainterPath upper = segment(root, joint, fore ? 50 : 62, 30);
    if (!fore) upper = upper.united(segment(root + QPointF(-18, -30), root + (joint - root) * 0.45, 78, 46));
    // Starts 12% of the way back up from the joint, so the two parts overlap and no gap opens when
    // the leg folds.
    const QPainterPath lower = segment(joint + (root - joint) * 0.12, fetlock, fore ? 25 : 26, 21)
                                   .united(segment(fetlock, tip - dir(pa) * 8, 22, 18));
    const QPainterPath whole = upper.united(lower);
    // Both colours go on without a pen and the union is stroked afterwards, so no line crosses the
    // leg where coat meets points.
    p.setPen(Qt::NoPen);
    p.setBrush(coat);
    p.drawPath(whole);
    p.setBrush(low);
    p.drawPath(lower);
    p.setBrush(Qt::NoBrush);
    if (far || trunk.isEmpty()) {
        p.setPen(QPen(ink, OUTLINE, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(whole);
    } else {
        // Over the body a near leg keeps only a soft muscle line.
        QPainterPath outside;
        // The 10 px margin exceeds half the pen width; a tighter box would cut the outer side of
        // the outline.
        outside.addRect(whole.boundingRect().adjusted(-10, -10, 10, 10));
        p.save();
        p.setClipPath(outside.subtracted(trunk));
        p.setPen(QPen(ink, OUTLINE, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(whole);
        // Replaces the previous clip instead of narrowing it, so the same path is now stroked only
        // where it lies over the body. The save and restore around this keep the clip from
        // reaching the hoof.
        p.setClipPath(trunk);
        p.setPen(QPen(shade(_look.coat, 0.72), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(whole);
        p.restore();
    }
    // The hoof: a short dark wedge at the end of the pastern.
    const QPointF along = dir(pa), across(-along.y(), along.x());
    const QPointF h0 = tip - along * 14;
    // The wedge widens from 22 px at the top to 26 px at the ground and is 16 px tall, reaching 2
    // px past the tip.
    QPolygonF wedge({h0 + across * 11, h0 - across * 11, tip - across * 13 + along * 2, tip + across * 13 + along * 2});
    p.setBrush(far ? QColor(0x1a1614) : QColor(0x2b2622));
    p.setPen(QPen(QColor(0x0d0b0a), OUTLINE * 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolygon(wedge);
}

// Samples a centre line at 15 points and sets the two edges off it at each one. Lift swings the
// direction from hanging to nearly level, and the offset is scaled by s so the root stays fixed
// while the tip waves.
void HorseFigure::_paint_tail(QPainter& p, const HorsePose& pose, const QTransform& t) const {
    const QPointF root = t.map(QPointF(166, 276));
    const double lift = pose.tail_lift;
    const QPointF d = unit(lerp(QPointF(-0.28, 1.0), QPointF(-1.0, 0.12), lift));
    const QPointF n(-d.y(), d.x());
    std::vector<QPointF> left, right;
    // The strands below read samples 6 and 12, so this must not go under 12.
    const int steps = 14;
    for (int i = 0; i <= steps; ++i) {
        const double s = static_cast<double>(i) / steps;
        const QPointF c = root + d * (200 * s) + n * (16 * s * std::sin(M_PI * 1.4 * s + pose.tail_wave * 2.2)) +
                          QPointF(0, 46 * s * s * (1.0 - 0.7 * lift));
        // The sine vanishes at both ends, leaving 12 px at root and tip, against about 46 px at s
        // = 0.4.
        const double w = 12 + 40 * std::sin(M_PI * std::pow(s, 0.75)) * (1.0 - 0.35 * s);
        left.push_back(c + n * (w / 2));
        right.push_back(c - n * (w / 2));
    }
    QPainterPath path;
    path.moveTo(left.front());
    for (size_t i = 1; i < left.size(); ++i) path.lineTo(left[i]);
    // Walks the other edge back to the root. Testing before the decrement lets the unsigned index
    // reach 0 and stop without wrapping.
    for (size_t i = right.size(); i-- > 0;) path.lineTo(right[i]);
    path.closeSubpath();
    // Hair lighter than 0.5 borrows its ink from the coat, since a darkened version of its own
    // colour would be a weak edge. Of the coats in racer() this applies to the palomino alone.
    fill_outlined(p, path, _look.mane, ink_of(_look.mane.lightnessF() > 0.5 ? _look.coat : _look.mane));
    // A few strands catch the light.
    p.setPen(QPen(shade(_look.mane, 1.6), 2.2, Qt::SolidLine, Qt::RoundCap));
    for (int k = 1; k <= 2; ++k) {
        QPainterPath strand;
        strand.moveTo(root + d * 20);
        const double off = (k == 1 ? 0.25 : -0.2);
        strand.quadTo(lerp(left[6], right[6], 0.5 + off), lerp(left[12], right[12], 0.5 + off * 0.5));
        p.drawPath(strand);
    }
}

// Repeats the neck geometry of _trunk(): base, length, poll, withers and both curve handles.
// Change the two together, or the mane will drift off the crest.
void HorseFigure::_paint_mane(QPainter& p, const HorsePose& pose, const QTransform& t) const {
    const double a = pose.neck + pose.pitch;
    const QPointF base = t.map(QPointF(556, 306));
    const QPointF end = base + dir(a) * 196;
    const QPointF crest(std::sin(a), -std::cos(a));
    const QPointF poll = end + crest * 22;
    const QPointF withers = t.map(QPointF(505, 258));
    // Locks along the crest, blown back by the run.
    QPainterPath mane;
    const int locks = 9;
    // Evaluates the cubic that _trunk() draws from withers to poll, with s from 0 to 1, so every
    // lock starts on the visible edge of the neck.
    auto crest_at = [&](double s) {
        const QPointF c1 = withers + (poll - withers) * 0.35 + crest * 30, c2 = poll - dir(a) * 50 + crest * 12;
        const double u = 1 - s;
        return withers * (u * u * u) + c1 * (3 * u * u * s) + c2 * (3 * u * s * s) + poll * (s * s * s);
    };
    mane.moveTo(crest_at(0.0) + crest * 2);
    for (int i = 0; i < locks; ++i) {
        const double s0 = static_cast<double>(i) / locks, s1 = (i + 1.0) / locks;
        // Each tip sits at the middle of its lock, raised off the crest and then pushed back in
        // cell coordinates: 30.5 px at a tail lift of 0.85.
        const QPointF tip = crest_at((s0 + s1) / 2) + crest * 16 + QPointF(-22 - 10 * pose.tail_lift, 6);
        mane.lineTo(tip);
        mane.lineTo(crest_at(s1) + crest * 3);
    }
    mane.lineTo(crest_at(1.0) - crest * 6);
    // Returns 8 px inside the neck, so the mane covers the outline already stroked along the
    // crest.
    for (int i = locks; i >= 0; --i) mane.lineTo(crest_at(static_cast<double>(i) / locks) - crest * 8);
    mane.closeSubpath();
    fill_outlined(p, mane, _look.mane, ink_of(_look.mane.lightnessF() > 0.5 ? _look.coat : _look.mane), 2.6);
}

// Uses the same axes from the poll as the head in _trunk(), so offsets here can be compared with
// the outline points there. The poll is already in cell coordinates, which is why t is not applied
// again.
void HorseFigure::_paint_head_details(QPainter& p, const HorsePose& pose, const QTransform& t, QPointF poll) const {
    const double b = pose.head + pose.pitch;
    const QPointF u = dir(b), f(std::sin(b), -std::cos(b));
    auto at = [&](double x, double y) { return poll + u * x + f * y; };
    const QColor ink = ink_of(_look.coat);
    // Ears: pricked forward at rest, laid back in the run.
    for (int k = 0; k < 2; ++k) {
        const double back = pose.ears;
        // As ears goes from 0 to 1 the tip slides 18 px back and 22 px down; at 0.55 the first
        // ear's tip is at (-31.9, 27.9).
        const QPointF tip = at(-22 - 18 * back + k * 10, 40 - 22 * back);
        QPolygonF ear({at(-2 + k * 8, 12), tip, at(16 + k * 8, 18)});
        p.setBrush(k == 0 ? shade(_look.coat, 0.8) : _look.coat);
        p.setPen(QPen(ink, 2.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolygon(ear);
    }
    // Forelock.
    QPolygonF lock({at(0, 16), at(30, 30), at(14, 10)});
    // The forelock keeps the outline pen left by the ear loop.
    p.setBrush(_look.mane);
    p.drawPolygon(lock);
    if (_look.blaze) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xf4f1ea));
        p.drawPath(smooth_closed({at(40, 24), at(100, 22), at(150, 16), at(162, 8), at(150, 8), at(100, 14), at(48, 16)}, 0.8));
    }
    // Eye with its highlight, nostril, mouth line.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x120c08));
    p.drawEllipse(at(54, 8), 7.5, 7.5);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(at(56, 11), 2.4, 2.4);
    p.setPen(QPen(ink, 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(154, 2), at(160, -6));
    p.drawLine(at(150, -16), at(164, -16));
    // Bridle: cheek piece, noseband and browband.
    const QColor strap(0x3a2416);
    p.setPen(QPen(strap, 4.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(at(6, 20), at(20, -36));
    p.drawLine(at(20, -12), at(146, -18));
    p.drawLine(at(118, 22), at(124, -24));
    p.setPen(QPen(QColor(0xd9d4c6), 3.0));
    p.setBrush(Qt::NoBrush);
    // The mouth point from _trunk(), (150, -20) in these units, falls inside this ring, so the
    // rein appears to hang from it.
    p.drawEllipse(at(146, -18), 6, 6);
    Q_UNUSED(t);
}

void HorseFigure::_paint_tack(QPainter& p, const QTransform& t) const {
    p.save();
    // Combines t with the painter's current transform instead of replacing it, so the caller's
    // scaling survives. Shapes below can then use plain body coordinates, and the restore ends
    // this before the rein is drawn.
    p.setTransform(t, true);
    // Saddle cloth in the racer's silk, trimmed in white, under the number badge.
    const QRectF cloth(292, 262, 122, 88);
    p.setBrush(_look.silk);
    p.setPen(QPen(ink_of(_look.silk), 3.0));
    p.drawRoundedRect(cloth, 12, 12);
    p.setPen(QPen(QColor(0xf7f4ec), 3.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(cloth.adjusted(7, 7, -7, -7), 7, 7);
    // Girth strap and the saddle.
    p.setPen(QPen(QColor(0x2c1e14), 3.0));
    p.setBrush(QColor(0x4b3324));
    p.drawPolygon(QPolygonF({QPointF(398, 270), QPointF(414, 272), QPointF(420, 446), QPointF(404, 446)}));
    QPainterPath saddle;
    saddle.moveTo(300, 262);
    saddle.cubicTo(330, 286, 380, 286, 410, 262);
    saddle.lineTo(404, 252);
    saddle.cubicTo(380, 264, 336, 266, 306, 252);
    saddle.closeSubpath();
    p.setBrush(QColor(0x3a2619));
    p.setPen(QPen(QColor(0x1a100a), 2.6));
    p.drawPath(saddle);
    p.restore();
}

// Resolves all joints once in cell coordinates, so both rider passes and the rein agree on where
// the hand is.
HorseFigure::Rider HorseFigure::_rider(const HorsePose& pose, const QTransform& t) const {
    // Key points sitting up (c = 0.25), in the racing crouch (c = 1) and
    // driving for the line (c = 1.3): lower and tucked, not longer.
    const double w = std::clamp((pose.crouch - 0.25) / 0.75, 0.0, 1.0);
    const double d = std::clamp((pose.crouch - 1.0) / 0.3, 0.0, 1.0);
    auto pick = [&](QPointF up, QPointF race, QPointF drive) {
        // The drive term only starts once w has reached 1, so the two blends never compete. A
        // crouch of 0.625 puts the hip at (351, 222) before mapping, and 1.15 puts it at (353,
        // 212).
        const QPointF at = up + (race - up) * w + (drive - race) * d;
        // The rider's bob is added after mapping, so it stays vertical however the horse is
        // pitched.
        return t.map(at) + QPointF(0, pose.rider_bob);
    };
    Rider r;
    r.hip = pick({352, 234}, {350, 210}, {356, 214});
    r.knee = pick({410, 268}, {446, 236}, {448, 240});
    r.ankle = pick({392, 330}, {414, 318}, {414, 318});
    r.toe = r.ankle + QPointF(26, 2);
    r.shoulder = pick({386, 150}, {426, 164}, {430, 176});
    r.head = pick({402, 108}, {458, 138}, {464, 150});
    const QPointF hand_rest = pick({468, 232}, {526, 236}, {530, 244});
    r.hand = hand_rest + QPointF(pose.hands, pose.hands * 0.25);
    // _paint_rider() repeats this shoulder offset when drawing the far arm; the two must match for
    // the elbow to fit.
    const QPointF far_shoulder = r.shoulder + QPointF(8, -4);
    r.far_hand = r.hand + QPointF(12, -6);
    // The arm spans 128 px. In the racing crouch the level hand is about 123 px away, but pushed
    // by 6 it is 129 px away; the elbow is then solved as nearly straight and the forearm is drawn
    // slightly longer to meet the hand.
    r.elbow = bend(r.shoulder, r.hand, 66, 62, 1.0);
    r.far_elbow = bend(far_shoulder, r.far_hand, 66, 62, 1.0);
    return r;
}

// One shape serves as fill, pattern clip and outline, so the three cannot disagree.
QPainterPath HorseFigure::_jersey_path(const Rider& r) const {
    return segment(r.hip + QPointF(-4, 4), r.shoulder, 54, 50);
}

// Called twice per figure: first for the far arm alone, before the trunk is painted over it, then
// for everything on the near side.
void HorseFigure::_paint_rider(QPainter& p, const Rider& r, bool far_arm_only) const {
    const QColor silk_ink = ink_of(_look.silk);
    if (far_arm_only) {
        const QPointF far_shoulder = r.shoulder + QPointF(8, -4);
        QPainterPath arm = segment(far_shoulder, r.far_elbow, 22, 19).united(segment(r.far_elbow, r.far_hand, 18, 15));
        fill_outlined(p, arm, shade(_look.silk, 0.7), silk_ink, 3.0);
        return;
    }
    // Leg: white breeches to the knee, a black boot below it.
    const QPainterPath thigh = segment(r.hip, r.knee, 40, 30);
    fill_outlined(p, thigh, QColor(0xf1efe8), QColor(0x5b5a55), 3.0);
    QPainterPath boot = segment(r.knee, r.ankle, 27, 22).united(segment(r.ankle, r.toe, 20, 16));
    fill_outlined(p, boot, QColor(0x1b1a1c), QColor(0x060606), 3.0);
    p.setPen(QPen(QColor(0xb8bcc4), 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(r.ankle + QPointF(-4, 12), r.toe + QPointF(2, 10));  // stirrup iron
    p.setPen(QPen(QColor(0x3a2416), 2.4));
    p.drawLine(r.ankle + QPointF(2, 10), r.hip + QPointF(26, 48));  // stirrup leather

    // Jersey in the racer's silk with its pattern, then the near arm.
    const QPainterPath jersey = _jersey_path(r);
    p.setPen(Qt::NoPen);
    p.setBrush(_look.silk);
    p.drawPath(jersey);
    p.save();
    // Pattern shapes are drawn larger than the jersey and trimmed here, so they need not follow
    // its rounded ends.
    p.setClipPath(jersey);
    p.setBrush(_look.silk_2);
    // Axes along and across the rider's back, which make the pattern lean with the crouch.
    const QPointF back = r.shoulder - r.hip, ub = unit(back), nb(-ub.y(), ub.x());
    switch (_look.pattern) {
    case Pattern::HOOPS:
        for (double s : {0.28, 0.62}) {
            const QPointF c = r.hip + back * s;
            p.drawPolygon(QPolygonF({c - ub * 9 + nb * 40, c + ub * 9 + nb * 40, c + ub * 9 - nb * 40, c - ub * 9 - nb * 40}));
        }
        break;
    case Pattern::SASH: {
        const QPointF a = r.hip + nb * 30, b = r.shoulder - nb * 30 + ub * 10;
        p.setPen(QPen(_look.silk_2, 14, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(a, b);
        break;
    }
    case Pattern::CHEVRON: {
        const QPointF c = r.hip + back * 0.55;
        p.setPen(QPen(_look.silk_2, 12, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({c - ub * 22 + nb * 36, c + ub * 12, c - ub * 22 - nb * 36}));
        break;
    }
    // Puts only a disc on the body; the second colour of the sleeves is chosen further down, where
    // the near arm is drawn.
    case Pattern::SLEEVES:
        p.drawEllipse(r.hip + back * 0.5, 10, 10);
        break;
    case Pattern::HALVES:
        // Covers the chest side from the middle of the back up past the shoulder; the rest keeps
        // the first silk.
        p.drawPolygon(QPolygonF({r.hip + back * 0.5 + nb * 60, r.shoulder + ub * 40 + nb * 60,
                                 r.shoulder + ub * 40, r.hip + back * 0.5}));
        break;
    case Pattern::PLAIN:
        break;
    }
    // The clip has to go before the outline is stroked, or the outer half of the line would be
    // lost.
    p.restore();
    p.setPen(QPen(silk_ink, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(jersey);
    // The near arm over the body, outlined on its own so it reads apart from it.
    const QColor sleeve = _look.pattern == Pattern::SLEEVES ? _look.silk_2 : _look.silk;
    fill_outlined(p, segment(r.shoulder, r.elbow, 23, 20).united(segment(r.elbow, r.hand, 19, 16)), sleeve,
                  silk_ink, 3.0);
    // Glove.
    p.setBrush(QColor(0xf1efe8));
    p.setPen(QPen(QColor(0x5b5a55), 2.2));
    p.drawEllipse(r.hand, 9, 9);

    // Head: face, goggles and the cap in the silk with a peak of the second colour.
    const QPointF h = r.head;
    p.setBrush(QColor(0xc98e62));
    p.setPen(QPen(QColor(0x5a3a22), 2.6));
    p.drawEllipse(h, 23, 23);
    p.setBrush(QColor(0x2a2e36));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(h.x() + 6, h.y() - 6, 17, 8), 3, 3);
    QPainterPath cap;
    // The cap's ends at -23 and 23 match the radius of the head circle, so resize them together.
    cap.moveTo(h + QPointF(-23, 2));
    cap.cubicTo(h + QPointF(-24, -30), h + QPointF(20, -32), h + QPointF(23, -2));
    cap.closeSubpath();
    fill_outlined(p, cap, shade(_look.silk, 1.1), silk_ink, 2.8);
    QPainterPath peak;
    peak.moveTo(h + QPointF(14, -8));
    peak.quadTo(h + QPointF(34, -8), h + QPointF(38, -2));
    peak.lineTo(h + QPointF(16, -1));
    peak.closeSubpath();
    fill_outlined(p, peak, _look.silk_2, silk_ink, 2.2);
}

// The draw order creates the depth: tail, far legs and far arm go under the trunk, and mane, near
// legs, tack and rider go over it. The outer save and restore give the painter back to the caller
// unchanged.
void HorseFigure::paint(QPainter& p, const HorsePose& pose) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QTransform t = _body(pose);
    const Rider rider = _rider(pose, t);

    _paint_tail(p, pose, t);
    // The empty path asks for a full outline, which is enough here because the trunk later covers
    // the top of the leg.
    _paint_leg(p, pose, t, HorsePose::FAR_HIND, true, {});
    _paint_leg(p, pose, t, HorsePose::FAR_FORE, true, {});
    _paint_rider(p, rider, true);

    QPointF poll, mouth;
    const QPainterPath trunk = _trunk(pose, t, poll, mouth);
    // Flat bands of light on the back and shade under the belly keep the
    // sheets small and read at race size.
    p.setPen(Qt::NoPen);
    p.setBrush(_look.coat);
    p.drawPath(trunk);
    p.save();
    // The light and shade shapes run past the body on purpose, and this clip cuts them to its
    // edge.
    p.setClipPath(trunk);
    p.setBrush(shade(_look.coat, 1.18));
    p.drawPath(smooth_closed({t.map(QPointF(150, 250)), t.map(QPointF(300, 240)), t.map(QPointF(600, 230)),
                              t.map(QPointF(610, 300)), t.map(QPointF(520, 296)), t.map(QPointF(420, 300)),
                              t.map(QPointF(300, 292)), t.map(QPointF(200, 310)), t.map(QPointF(140, 330))}));
    p.setBrush(shade(_look.coat, 0.8));
    p.drawPath(smooth_closed({t.map(QPointF(180, 470)), t.map(QPointF(230, 420)), t.map(QPointF(330, 410)),
                              t.map(QPointF(430, 420)), t.map(QPointF(560, 412)), t.map(QPointF(620, 380)),
                              t.map(QPointF(640, 470))}));
    p.setPen(QPen(shade(_look.coat, 0.7), 3.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath lines;
    lines.moveTo(t.map(QPointF(566, 296)));
    lines.quadTo(t.map(QPointF(528, 360)), t.map(QPointF(552, 418)));  // shoulder
    lines.moveTo(t.map(QPointF(236, 300)));
    lines.quadTo(t.map(QPointF(292, 360)), t.map(QPointF(276, 428)));  // stifle
    p.drawPath(lines);
    p.restore();
    // Stroked after the restore so the full line width shows, and after the bands so they cannot
    // cover its inner half.
    p.setPen(QPen(ink_of(_look.coat), OUTLINE, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(trunk);

    _paint_mane(p, pose, t);
    _paint_head_details(p, pose, t, poll);
    _paint_leg(p, pose, t, HorsePose::NEAR_HIND, false, trunk);
    _paint_leg(p, pose, t, HorsePose::NEAR_FORE, false, trunk);
    _paint_tack(p, t);

    // Reins from the bit to the rider's hands.
    p.setPen(QPen(QColor(0x2a1a10), 3.4, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath rein;
    rein.moveTo(mouth);
    // A control point 10 px below the midpoint makes the rein sag 5 px in the middle. The rider is
    // painted next, so the glove hides the rein's end.
    rein.quadTo(lerp(mouth, rider.hand, 0.5) + QPointF(0, 10), rider.hand);
    p.drawPath(rein);
    _paint_rider(p, rider, false);
    p.restore();
}
