/*
 * Paints the race course: stand, rails, dirt, gate, finish and lane plates. Stand and dirt are
 * detailed pictures, so bake() renders one tile of each into an image that _draw_layer() repeats
 * across the view; when PaintCache is not keeping, _paint_layer_straight() runs the same painters
 * directly. World x becomes screen x by subtracting the frame's cam_x, which some layers first
 * multiply by a parallax factor. The random details come from generators seeded anew at each call,
 * so a picture comes out the same each time it is painted at the same size and quality.
 */
#include "games/horse_race/race_course_art.h"

#include "core/horse_race_rules.h"
#include "engine/seeded_rng.h"
#include "games/horse_race/horse_race_view.h"
#include "games/horse_race/race_overlay_art.h"
#include "games/kit/pieces/motion_curves.h"
#include "games/kit/pieces/outlined_text.h"
#include "ui/device_painter.h"
#include "ui/paint_cache.h"
#include "ui/ui_kit.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// A layer's place within a device pixel is kept to this fraction of one.
constexpr double PHASE_STEPS = 64.0;
using R = HorseRaceRules;
using V = HorseRaceView;

const QColor ROOF(0x0d1230);
const QColor GOLD(0xf5b82e);
const QColor GOLD_2(0xffd977);
const QColor LAMP(0xfff2c4);
const QColor TIER_A(0x232d5c);
const QColor TIER_B(0x1f2852);
const QColor WHITE(0xf4f7ff);
const QColor RED(0xd32f2f);
const QColor GRASS(0x1f5e2e);
const QColor GRASS_2(0x2e7d3e);
const QColor GATE(0x165c37);
const QColor GATE_DARK(0x0d3d24);
const QColor DOOR(0xe9eef7);

const std::array<QColor, 10> SHIRTS{QColor(0xe84a5f), QColor(0xf5b82e), QColor(0x2f6fe0), QColor(0xf4f7ff),
                                    QColor(0x22c55e), QColor(0x9b7bd9), QColor(0xff8a3d), QColor(0x12a7b5),
                                    QColor(0xd6338a), QColor(0xc5d0ea)};
const std::array<QColor, 5> SKINS{QColor(0xf1c27d), QColor(0xe0ac69), QColor(0xc68642), QColor(0x8d5524),
                                  QColor(0xffdbac)};

struct Board {
    QColor colour;
    const char* text;
};
const std::array<Board, 4> BOARDS{Board{QColor(0xb3122a), "MIROVEL DERBY"},
                                  Board{QColor(0x0f5d39), "VIRTUAL POINTS \u00b7 FOR FUN"},
                                  Board{QColor(0x1f47c2), "12 HORSES \u00b7 ONE WINNER"},
                                  Board{QColor(0x6d28d9), "FAIR \u00b7 VERIFIABLE"}};

QColor alpha(const QColor& c, double a) { return RaceOverlayArt::faded(c, a); }

// Non-negative remainder.
double wrap(double x, double m) {
    // fmod keeps the sign of x, so a negative remainder is moved up by one period: wrap(-10, 48)
    // is 38. m must be above zero.
    const double r = std::fmod(x, m);
    return r < 0 ? r + m : r;
}

double frac(double x) { return x - std::floor(x); }

QFont bold(int px) { return RaceOverlayArt::bold(px); }

void centred_text(QPainter& p, double x, double baseline, const QString& text) {
    RaceOverlayArt::centred(p, x, baseline, text);
}

// Paints one row of spectators from left to right, darker the higher the tier number. The caller's
// rng runs on from row to row, so adding, dropping or reordering a draw changes the spectators
// that follow. Expects no pen to be set, or the heads would get outlines, and leaves it that way.
void paint_crowd_row(QPainter& p, SeededRng& rng, double w, double y, int tier, bool low) {
    const double step = low ? 13.0 : 10.0;
    double x = rng.uniform(0.0, step);
    while (x < w - 2) {
        if (rng.randf() < 0.9) {
            const QColor shirt = SHIRTS[size_t(rng.range(0, int(SHIRTS.size()) - 1))];
            const QColor body = UiKit::darkened(shirt, std::min(1.0, rng.uniform(0.0, 0.35) + 0.08 * tier));
            const QColor head = UiKit::darkened(SKINS[size_t(rng.range(0, int(SKINS.size()) - 1))], 0.06 * tier);
            const double bw = rng.uniform(6.5, 8.5);
            p.fillRect(QRectF(x - bw / 2, y - 1, bw, 7.5), body);
            p.setBrush(head);
            p.drawEllipse(QPointF(x, y - 4), 2.9, 2.9);
            if (!low && rng.randf() < 0.08) {
                p.setPen(QPen(body, 1.6, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(x + 2.5, y), QPointF(x + 5.5, y - 9));
                p.setPen(Qt::NoPen);
            }
        }
        // The jitter is smaller than the step, so x moves on by at least 8.5 px. That ends the
        // loop, and since a body is at most 8.5 px wide, neighbours do not overlap.
        x += step + rng.uniform(-1.5, 1.5);
    }
}
}  // namespace

// Lays everything out in shares of the height: roof to 0.16, seats from 0.2 to 0.78, boards from
// 0.8 down. The picture is repeated sideways, and a width that is a multiple of 256 keeps lamps
// and pillars evenly spaced from one tile to the next.
void RaceCourseArt::paint_stadium(QPainter& p, QSizeF area, bool low) {
    const double w = area.width();
    const double h = area.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.fillRect(QRectF(0, 0, w, h), STADIUM_FLAT);
    p.fillRect(QRectF(0, 0, w, 0.16 * h), ROOF);
    p.fillRect(QRectF(0, 0.16 * h - 1.5, w, 3), alpha(GOLD, 0.55));

    for (double x = 16; x < w; x += 64) {
        if (!low) {
            p.setBrush(alpha(LAMP, 0.12));
            p.drawEllipse(QPointF(x, 0.08 * h), 8, 8);
        }
        p.setBrush(LAMP);
        p.drawEllipse(QPointF(x, 0.08 * h), 3.2, 3.2);
    }
    for (double x = 0; x < w; x += 256) p.fillRect(QRectF(x + 4, 0.16 * h, 5, 0.66 * h), alpha(ROOF, 0.85));

    SeededRng rng(CROWD_SEED);
    // For a height of 300 each tier is 58 px high, and they start at 60, 118 and 176.
    const double tier_h = (0.78 * h - 0.2 * h) / 3;
    for (int t = 0; t < 3; ++t) {
        const double top = 0.2 * h + t * tier_h;
        p.fillRect(QRectF(0, top, w, tier_h), t % 2 == 0 ? TIER_A : TIER_B);
        p.fillRect(QRectF(0, top + tier_h - 2, w, 2), alpha(ROOF, 0.7));
        if (low) {
            paint_crowd_row(p, rng, w, top + 0.25 * tier_h, t, true);
        } else {
            paint_crowd_row(p, rng, w, top + 0.42 * tier_h, t, false);
            paint_crowd_row(p, rng, w, top + 0.76 * tier_h, t, false);
        }
    }

    const double board_top = 0.8 * h;
    const double board_h = h - board_top;
    const double board_w = w / BOARDS.size();
    QFont font = UiKit::default_font(int(std::lround(std::clamp(0.46 * board_h, 9.0, 20.0))));
    p.setFont(font);
    for (size_t i = 0; i < BOARDS.size(); ++i) {
        const QRectF r(i * board_w + 2, board_top, board_w - 4, board_h);
        p.fillRect(r, BOARDS[i].colour);
        p.fillRect(QRectF(r.left(), r.top(), r.width(), 2), alpha(GOLD_2, 0.8));
        p.setPen(QColor(0xfff7dc));
        // The text is placed by its baseline, so it is lowered by 0.36 of the font size to look
        // centred: 7.2 px below the middle at 20 px.
        centred_text(p, r.center().x(), r.center().y() + 0.36 * font.pixelSize(), QString::fromUtf8(BOARDS[i].text));
        p.setPen(Qt::NoPen);
    }
    p.restore();
}

void RaceCourseArt::paint_dirt(QPainter& p, QSizeF area, bool low) {
    const double w = area.width();
    const double h = area.height();
    p.save();
    const QColor top(0x6f4527);
    const QColor bottom(0xa26a3c);
    for (int i = 0; i < 24; ++i) {
        // Dividing by 23 rather than 24 gives the first band exactly the top colour and the last
        // exactly the bottom one.
        const double t = i / 23.0;
        const QColor c = QColor::fromRgbF(float(MotionCurves::lerp(top.redF(), bottom.redF(), t)),
                                          float(MotionCurves::lerp(top.greenF(), bottom.greenF(), t)),
                                          float(MotionCurves::lerp(top.blueF(), bottom.blueF(), t)));
        // Each band is 1 px taller than its share, so no gap shows between bands at fractional
        // heights. The last one runs past the area, and the callers' clip cuts it off.
        p.fillRect(QRectF(0, h * i / 24.0, w, h / 24.0 + 1), c);
    }
    p.setRenderHint(QPainter::Antialiasing);
    SeededRng rng(DIRT_SEED);
    const int streaks = low ? STREAKS_LOW : STREAKS;
    for (int i = 0; i < streaks; ++i) {
        const double y = rng.uniform(0.0, h);
        const double x = rng.uniform(0.0, w);
        const double len = rng.uniform(40.0, 220.0);
        const bool light = rng.randf() < 0.6;
        const QColor c = light ? alpha(QColor(0xc58d55), rng.uniform(0.1, 0.28))
                               : alpha(QColor(0x4a2c15), rng.uniform(0.1, 0.24));
        // Again one tile to the left, so a streak running off the right edge
        // goes on at the left and the layer tiles without a seam.
        for (double sx : {x, x - w}) {
            p.setPen(QPen(c, rng.uniform(0.8, 2.0), Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(sx, y), QPointF(sx + len, y));
        }
    }
    if (!low) {
        p.setPen(Qt::NoPen);
        for (int i = 0; i < SPECKS; ++i) {
            const QPointF at(rng.uniform(0.0, w), rng.uniform(0.0, h));
            const double r = rng.uniform(0.6, 1.6);
            const bool dark = rng.randf() < 0.5;
            p.setBrush(dark ? alpha(QColor(0x3a220f), rng.uniform(0.2, 0.5))
                            : alpha(QColor(0xe0b07a), rng.uniform(0.15, 0.35)));
            p.drawEllipse(at, r, r);
        }
    }
    p.restore();
}

// Renders one tile of the painter's picture at device resolution. The phase shifts it by part of a
// device pixel inside the image, so that it can later be copied on whole pixels although its
// corner falls between two. Returns a null image when the area or scale is too small, which
// _draw_layer() answers with a flat colour.
QImage RaceCourseArt::bake(QSizeF area, double scale, bool low, void (*painter)(QPainter&, QSizeF, bool),
                           QPointF phase) {
    if (area.width() < 1 || area.height() < 1 || scale <= 0) return {};
    // Whole pixels across and the ratio taken from them, so a tile is as wide
    // as the picture it repeats and tiles side by side keep its period.
    const int across = int(std::ceil(area.width() * scale - 1e-6));
    // A tile 1001 wide at scale 1.25 needs 1251.25 px, so it gets 1252 and a ratio of about
    // 1.2507. The small subtraction before rounding up keeps floating-point noise from adding a
    // pixel.
    const double ratio = across / area.width();
    // A layer stretched to its scale is not copied on whole pixels: no phase.
    if (std::abs(ratio - scale) > 1e-9) phase = QPointF();
    // A vertical phase can cost one more row at the bottom. Across, no column is added, because
    // the part pushed off the right edge is painted at the left below.
    const QSize px(across, int(std::ceil(area.height() * ratio + phase.y() - 1e-6)));
    // Both layers cover every pixel: opaque, they are copied rather than blended.
    QImage image(px, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::black);
    {
        // The painter has its own block, so it is done with the image before the image is
        // returned.
        DevicePainter p(&image);
        p.translate(phase / ratio);
        // Each copy within its own tile, as the course painted straight clips it.
        p.save();
        p.setClipRect(QRectF(QPointF(0, 0), area), Qt::IntersectClip);
        painter(p, area, low);
        p.restore();
        // The shift leaves a gap of phase.x() of a pixel at the left and pushes as much off the
        // right. Painting again one tile to the left, clipped to the tile's last strip, fills that
        // gap, so the image still wraps. This needs a painter that gives the same picture at each
        // call.
        if (phase.x() > 0) {
            const double spill = phase.x() / ratio;
            p.translate(-area.width(), 0);
            p.setClipRect(QRectF(area.width() - spill, 0, spill, area.height()), Qt::IntersectClip);
            painter(p, area, low);
        }
    }
    return image;
}

// Tells where within a device pixel a point lands, in steps of 1 / PHASE_STEPS, so that tiny drift
// in the transform does not count as a new place. A device x of 10.3 gives 19/64, or 0.296875.
QPointF RaceCourseArt::phase_at(const QPainter& p, QPointF at) {
    const QPointF d = p.deviceTransform().map(at);
    const auto part = [](double v) {
        const double f = std::round((v - std::floor(v)) * PHASE_STEPS) / PHASE_STEPS;
        // A fraction such as 0.995 rounds up to a whole pixel and counts as 0, which keeps the
        // phase below 1.
        return f >= 1.0 ? 0.0 : f;
    };
    return {part(d.x()), part(d.y())};
}

// How far into its tile the layer is at the view's left edge. With a parallax of 0.5 and a tile
// 1000 wide, a camera at 2600 gives 300. A tile without width gives 0 rather than a remainder by
// zero.
double RaceCourseArt::layer_source_x(double cam_x, double parallax, double tile_w) {
    return tile_w > 0 ? wrap(cam_x * parallax, tile_w) : 0.0;
}

// Fills target with copies of the layer side by side, the first one starting source_x into the
// tile. An image baked for exactly this scale and phase is copied pixel for pixel; any other is
// drawn scaled and smoothed. source_x is expected as layer_source_x() returns it, from 0 up to the
// tile's width.
void RaceCourseArt::_draw_layer(QPainter& p, const QImage& layer, const QRectF& target, double source_x,
                                const QColor& flat, QPointF phase) {
    if (layer.isNull()) {
        p.fillRect(target, flat);
        return;
    }
    const double k = layer.devicePixelRatio();
    const QTransform device = p.deviceTransform();
    // Rotation, shear, another scale or another phase rule out the plain copy. The phases can be
    // compared exactly, since multiples of 1/64 have no rounding error in a double.
    if (device.type() <= QTransform::TxScale && std::abs(device.m11() - k) < 1e-9 && std::abs(device.m22() - k) < 1e-9 &&
        phase_at(p, target.topLeft()) == phase) {
        // Baked for this very place: copied on whole device pixels.
        const QPointF corner = device.map(target.topLeft());
        const int ox = int(std::floor(corner.x() + 1e-9)), oy = int(std::floor(corner.y() + 1e-9));
        const int across = layer.width();
        // The target may begin part way into its first pixel, so the phase counts towards the
        // columns and rows needed; the clip trims what is too much.
        const int wide = int(std::ceil(target.width() * k + phase.x() - 1e-6));
        const int rows = std::min(layer.height(), int(std::ceil(target.height() * k + phase.y() - 1e-6)));
        p.save();
        // Cancels the painter's whole transform, so that from here on one unit is one device
        // pixel. The clip has to be mapped to match, because target is still in the old units.
        p.setWorldTransform(device.inverted() * p.worldTransform());
        p.setClipRect(device.mapRect(target), Qt::IntersectClip);
        // Rounding can reach the full width, which is column 0 again: 999.8 in a 1000 px layer
        // becomes 1000, then 0.
        int sx = int(std::lround(source_x * k)) % across;
        for (int dx = 0; dx < wide;) {
            // The first piece runs from sx to the layer's end and later ones start at column 0.
            // With a layer 1000 px wide, sx at 700 and 1500 px to fill, the pieces are 300, 1000
            // and 200.
            const int w = std::min(across - sx, wide - dx);
            // Rectangle to rectangle: the layer's own ratio plays no part.
            p.drawImage(QRect(ox + dx, oy, w, rows), layer, QRect(sx, 0, w, rows));
            dx += w;
            sx = 0;
        }
        p.restore();
        return;
    }
    const double tile_w = layer.width() / k;
    // Whole device pixels of the layer; the layer is a little off the
    // device's scale (or place) here, so it is filtered, not sampled.
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    double x = std::round(source_x * k) / k;
    double dx = target.left();
    while (dx < target.right() - 1e-6) {
        const double w = std::min(tile_w - x, target.right() - dx);
        // The source rectangle is in the image's own pixels, hence the factor k, while the target
        // stays in the painter's units.
        p.drawImage(QRectF(dx, target.top(), w, target.height()), layer, QRectF(x * k, 0, w * k, target.height() * k));
        dx += w;
        x = 0;
    }
    p.restore();
}

// Runs the painter once for each piece of a tile that target shows, clipped to that piece.
// Translating by dx - x puts the tile's column x at dx: with a tile 1000 wide, a source x of 700
// and a target from 0 to 1500, the tiles start at -700, 300 and 1300.
void RaceCourseArt::_paint_layer_straight(QPainter& p, const QRectF& target, double source_x, double tile_w, bool low,
                                          void (*painter)(QPainter&, QSizeF, bool)) {
    // On whole device pixels of the layer, as the kept copy steps.
    const double k = std::max(1e-6, p.deviceTransform().m11());
    double x = std::round(source_x * k) / k;
    double dx = target.left();
    while (dx < target.right() - 1e-6) {
        const double w = std::min(tile_w - x, target.right() - dx);
        p.save();
        p.setClipRect(QRectF(dx, target.top(), w, target.height()), Qt::IntersectClip);
        p.translate(dx - x, target.top());
        painter(p, QSizeF(tile_w, target.height()), low);
        p.restore();
        dx += w;
        x = 0;
    }
}

// Paints from far to near, and later steps cover earlier ones, so the order matters: the grass
// strip hides the foot of the finish post, and the dirt cuts off the lower ends of the far rail's
// posts.
void RaceCourseArt::paint_under(QPainter& p, const Frame& f, const QImage& stadium, const QImage& dirt) {
    const RaceLanes& g = f.g;
    const double W = g.width;
    const double yt = g.track_top;

    // The sky runs on behind the top quarter of the stand, so no gap can open where the two meet.
    QLinearGradient sky(0, 0, 0, g.stadium_top() + g.stadium_h / 4);
    sky.setColorAt(0, QColor(0x0b1640));
    sky.setColorAt(1, QColor(0x3b5ba8));
    p.fillRect(QRectF(0, 0, W, g.stadium_top() + g.stadium_h / 4), sky);

    if (PaintCache::keeping())
        _draw_layer(p, stadium, QRectF(0, g.stadium_top(), W, g.stadium_h),
                    layer_source_x(f.cam_x, STADIUM_PARALLAX, stadium.isNull() ? STADIUM_W : stadium.width() / stadium.devicePixelRatio()),
                    STADIUM_FLAT, f.stadium_phase);
    else
        _paint_layer_straight(p, QRectF(0, g.stadium_top(), W, g.stadium_h),
                              layer_source_x(f.cam_x, STADIUM_PARALLAX, STADIUM_W), STADIUM_W, f.low, &paint_stadium);

    const double fx = V::START_X + V::TRACK_LEN - f.cam_x;
    if (fx > -80 && fx < W + 80) _paint_finish_post(p, f, fx);
    _paint_far_rail(p, f);
    if (PaintCache::keeping())
        _draw_layer(p, dirt, QRectF(0, yt, W, g.track_h),
                    layer_source_x(f.cam_x, 1.0, dirt.isNull() ? DIRT_W : dirt.width() / dirt.devicePixelRatio()), DIRT_FLAT,
                    f.dirt_phase);
    else
        _paint_layer_straight(p, QRectF(0, yt, W, g.track_h), layer_source_x(f.cam_x, 1.0, DIRT_W), DIRT_W, f.low,
                              &paint_dirt);
    _paint_lane_dashes(p, f);
    _paint_poles(p, f);
    const QList<QLineF> lines = speed_lines(f);
    if (!lines.isEmpty()) {
        const double strength = speed_strength(f);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < lines.size(); ++i) {
            // Varies the opacity from line to line: the second term is 0, 0.07 and 0.04 for the
            // first three. Before strength it stays between 0.1 and 0.2, and with strength counted
            // up to 1.4 no line goes above 0.28.
            const double a = (0.1 + std::fmod(0.37 * i, 0.1)) * std::min(strength, 1.4);
            p.setPen(QPen(alpha(Qt::white, a), 1.5));
            p.drawLine(lines[i]);
        }
        p.restore();
    }
    const double gx = V::START_X - f.cam_x;
    // The margin is wider than the gate, which reaches 18 px to the left of gx and 17 to the
    // right, so it does not pop in or out at the view's edge.
    if (gx > -120 && gx < W + 120) _paint_gate(p, f, gx);
    if (fx > -40 && fx < W + 40) _paint_finish_line(p, f, fx);
}

void RaceCourseArt::_paint_finish_post(QPainter& p, const Frame& f, double fx) {
    const double sh = f.g.stadium_h;
    const double base = f.g.track_top - 12;
    const double h = 0.95 * sh;
    const double top = base - h;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(fx - 3, top, 6, h), WHITE);
    // Six red bands, each half as high as their spacing, leave white between them. The last ends
    // at 0.88 of the stand's height, above the post's foot at 0.95.
    for (int i = 0; i < 6; ++i) p.fillRect(QRectF(fx - 3, top + 0.16 * sh * i, 6, 0.08 * sh), RED);
    p.setBrush(RED);
    p.setPen(QPen(GOLD_2, 2));
    p.drawEllipse(QPointF(fx, top), 18, 18);
    p.setFont(bold(10));
    p.setPen(Qt::white);
    centred_text(p, fx, top + 3.6, QStringLiteral("FINISH"));
    p.restore();
}

void RaceCourseArt::_paint_far_rail(QPainter& p, const Frame& f) {
    const double W = f.g.width;
    const double yt = f.g.track_top;
    p.fillRect(QRectF(0, yt - 14, W, 10), GRASS);
    p.fillRect(QRectF(0, yt - 14, W, 3), GRASS_2);
    p.fillRect(QRectF(0, yt - 5, W, 5), WHITE);
    QList<QLineF> posts;
    // Starting at minus the remainder puts the first post at the left edge or less than one step
    // outside it. With a step of 100 and the camera at 250 it stands at -50, and it moves left as
    // the camera moves right.
    for (double x = -wrap(f.cam_x, FAR_POST_STEP); x <= W; x += FAR_POST_STEP)
        posts << QLineF(x, yt - 6, x, yt + 4);
    p.setPen(QPen(QColor(0xd8deea), 2));
    p.drawLines(posts);
}

void RaceCourseArt::_paint_lane_dashes(QPainter& p, const Frame& f) {
    const RaceLanes& g = f.g;
    QList<QLineF> dashes;
    const double first = -wrap(f.cam_x, 48.0);
    // Starts at lane 2 because the dashes mark the borders between lanes; the top of lane 1 is the
    // edge of the track.
    for (int lane = 2; lane <= RaceLanes::LANES; ++lane) {
        // The half centres the 1 px line on a row of pixels instead of on the border between two
        // rows, where it could blur.
        const double y = std::round(g.lane_top(lane)) + 0.5;
        for (double x = first; x < g.width; x += 48.0) dashes << QLineF(x, y, x + 24, y);
    }
    p.setPen(QPen(alpha(Qt::white, 0.16), 1));
    p.drawLines(dashes);
}

void RaceCourseArt::_paint_poles(QPainter& p, const Frame& f) {
    const double yt = f.g.track_top;
    for (int j = 1; j <= POLES; ++j) {
        // Poles are counted back from the finish, which lies at world x 15300, so pole 1 is the
        // last one the horses pass.
        const double x = V::START_X + V::TRACK_LEN - POLE_STEP * j - f.cam_x;
        if (x < -20 || x > f.g.width + 20) continue;
        p.fillRect(QRectF(x - 2, yt - 34, 4, 30), WHITE);
        p.fillRect(QRectF(x - 2, yt - 34, 4, 8), RED);
    }
}

// From 0 for shut to 1 for open. Race times before the start are negative and clamp to 0, and
// without a plan the gate stays shut whatever the time.
double RaceCourseArt::gate_opening(double rt, bool has_plan) {
    return has_plan ? std::clamp(rt / GATE_OPEN_S, 0.0, 1.0) : 0.0;
}

void RaceCourseArt::_paint_gate(QPainter& p, const Frame& f, double gx) {
    const RaceLanes& g = f.g;
    const double o = gate_opening(f.rt, f.has_plan);
    const double top = g.track_top - 46;
    p.fillRect(QRectF(gx - 18, top, 30, g.track_h + 50), alpha(GATE, 0.92));
    p.fillRect(QRectF(gx - 18, top, 30, 6), GOLD);
    p.fillRect(QRectF(gx + 12, top, 5, g.track_h + 50), GATE_DARK);
    const int fs = int(std::lround(std::clamp(0.5 * g.lane_h, 9.0, 18.0)));
    const QFont font = bold(fs);
    // A shut door is 7 px wide and a half-open one 3.5. It narrows towards its right edge, which
    // stays at gx + 10, and is left out once it is no wider than half a pixel.
    const double door_w = 7 * (1 - o);
    for (int lane = 1; lane <= RaceLanes::LANES; ++lane) {
        const double lt = g.lane_top(lane);
        p.fillRect(QRectF(gx - 18, lt - 1, 30, 2), GATE_DARK);
        if (door_w > 0.5) p.fillRect(QRectF(gx + 10 - door_w, lt + 3, door_w, g.lane_h - 5), DOOR);
        p.setFont(font);
        p.setPen(GOLD_2);
        centred_text(p, gx - 18 + 13, lt + g.lane_h / 2 + 0.36 * fs, QString::number(lane));
    }
}

void RaceCourseArt::_paint_finish_line(QPainter& p, const Frame& f, double fx) {
    const RaceLanes& g = f.g;
    const double sq = 7.0;
    const QColor dark = alpha(QColor(0x1b1b1f), 0.92);
    for (int r = 0; g.track_top + r * sq < g.bottom; ++r) {
        const double y = g.track_top + r * sq;
        // The last row is cut at the track's bottom: a track 100 px high gets 15 rows, the last of
        // them 2 px high.
        const double h = std::min(sq, g.bottom - y);
        for (int c = 0; c < 2; ++c) p.fillRect(QRectF(fx - 7 + c * sq, y, sq, h), (r + c) % 2 == 0 ? QColor(Qt::white) : dark);
    }
    p.fillRect(QRectF(fx + 7, g.track_top, 2, g.track_h), alpha(GOLD_2, 0.8));
}

// Returns 0 when no lines are to be drawn; otherwise it scales both their length and their
// opacity. A camera speed of 900 counts as 0.9, and from 1200 on it stays at 1.2. The boost
// applies only between the start and 0.3 s after the winner's finish.
double RaceCourseArt::speed_strength(const Frame& f) {
    if (f.low || !f.has_plan || f.at_gates || f.cam_v < SPEED_LINES_FROM) return 0.0;
    const double v = std::max(f.cam_v, 0.0);
    const double boost = f.rt > 0 && f.rt < f.winner_finish + 0.3
                             ? MotionCurves::lerp(1.0, 1.6, MotionCurves::s(0.78, 0.95, f.leader))
                             : 1.0;
    return std::clamp(v / 1000.0, 0.0, 1.2) * boost;
}

// Places each line by its index instead of by chance, so no state is kept and a line holds its
// height from frame to frame while the camera moves it sideways.
QList<QLineF> RaceCourseArt::speed_lines(const Frame& f) {
    const double strength = speed_strength(f);
    if (strength <= 0) return {};
    const RaceLanes& g = f.g;
    const double span = g.width + 600;
    QList<QLineF> lines;
    lines.reserve(SPEED_LINES);
    for (int i = 0; i < SPEED_LINES; ++i) {
        // The range is 600 px wider than the view and starts at -300: for a width of 1200, x runs
        // from -300 to 1500. A line up to 300 px long is therefore out of sight when it jumps from
        // the left end to the right.
        const double x = wrap(733.0 * i + 97.0 * i * i - SPEED_LINE_PARALLAX * f.cam_x, span) - 300;
        // The fractional parts scatter the lines over the height, with 0, 0.326 and 0.652 for the
        // first three, and 6 px stay clear at the top and bottom.
        const double y = g.track_top + 6 + frac(7 * 0.6180339 * i) * (g.track_h - 12);
        const double len = (40 + std::fmod(53.0 * i, 70.0)) * strength;
        lines << QLineF(x, y, x + len, y);
    }
    return lines;
}

void RaceCourseArt::paint_near_rail(QPainter& p, const Frame& f) {
    const RaceLanes& g = f.g;
    const double W = g.width;
    p.fillRect(QRectF(0, g.bottom, W, g.height - g.bottom), GRASS_2);
    p.fillRect(QRectF(0, g.bottom + 2, W, 6), WHITE);
    QList<QLineF> posts;
    // The camera is scaled before wrapping, so the posts pass at the near rail's own rate. The
    // strips above look the same all along and need no offset.
    for (double x = -wrap(NEAR_PARALLAX * f.cam_x, NEAR_POST_STEP); x <= W; x += NEAR_POST_STEP)
        posts << QLineF(x, g.bottom + 2, x, g.height);
    p.setPen(QPen(QColor(0xe3e8f2), 3));
    p.drawLines(posts);
}

// A lane 30 px high gives 21.6, rounded to 22; very low or high lanes stop at 12 and 24.
int RaceCourseArt::plate_font_size(const RaceLanes& g) {
    return int(std::lround(std::clamp(0.72 * g.lane_h, 12.0, 24.0)));
}

// The camera plays no part here: the plates stay at the view's left edge while the track scrolls.
// Their width follows the font size, their height the lane.
void RaceCourseArt::paint_lane_plates(QPainter& p, const RaceLanes& g) {
    const int fs = plate_font_size(g);
    const QFont font = bold(fs);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (int lane = 1; lane <= RaceLanes::LANES; ++lane) {
        const QRectF plate(4, g.lane_top(lane) + 1, fs * 2.0, g.lane_h - 2);
        p.fillRect(plate, alpha(Qt::black, 0.55));
        // The inset of 1.5 px leaves the dark fill beneath showing as a frame.
        p.fillRect(plate.adjusted(1.5, 1.5, -1.5, -1.5), R::silk(lane));
        OutlinedText::draw(p, plate.center(), font, QString::number(lane), R::number_color(lane),
                           alpha(Qt::black, 0.5), 2.0);
    }
    p.restore();
}
