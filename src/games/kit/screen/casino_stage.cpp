/*
 * Paints a still picture of a casino room, with an optional hall, table and wheel well, and copies
 * it to the window instead of drawing its shapes on every paint. A rebake raises the bakes count
 * and asks for an update; each of the two images remembers the count it was painted at, which is
 * how paintEvent finds it stale. An unscaled window copies _bake, a scaled one copies _device, and
 * paintEvent drops the one image when it turns to the other. Nothing is baked before the first
 * show, so a table set earlier is only stored until then. The scene is layered back to front,
 * room, hall, lights and table, so the order of its steps matters.
 */
#include "games/kit/screen/casino_stage.h"

#include "engine/clock.h"
#include "engine/seeded_rng.h"
#include "services/fx.h"
#include "ui/components/tint_paint.h"
#include "ui/kit_paint.h"
#include "ui/paint_cache.h"
#include "ui/ui_kit.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
// In pixels for rectangles; set_table applies the same number to the slope, which is a ratio.
constexpr double NEAR = 0.01;
constexpr int ARCHES = 7;
constexpr int MACHINES = 22;
constexpr double FELT_TILE = 512.0;

bool near_rect(const QRectF& a, const QRectF& b) {
    return std::fabs(a.x() - b.x()) < NEAR && std::fabs(a.y() - b.y()) < NEAR &&
           std::fabs(a.width() - b.width()) < NEAR && std::fabs(a.height() - b.height()) < NEAR;
}

// Only the alpha is clamped, so callers may compute it freely but must keep the three colour parts
// within 0 to 1.
QColor rgba(double r, double g, double b, double a) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(std::clamp(a, 0.0, 1.0)));
}

// A quad whose colour runs from one edge to the opposite one.
void gradient_poly(QPainter& p, const QPolygonF& poly, QPointF from, QPointF to, const QColor& a, const QColor& b) {
    // The two points are in the painter's coordinates, not relative to the polygon, and only the
    // direction between them counts. Callers therefore pass x = 0 for a vertical run. Beyond the
    // points the end colours simply continue.
    QLinearGradient g(from, to);
    g.setColorAt(0, a);
    g.setColorAt(1, b);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPolygon(poly);
}

void gradient_rect(QPainter& p, const QRectF& r, const QColor& top, const QColor& bottom) {
    gradient_poly(p, QPolygonF(r), r.topLeft(), r.bottomLeft(), top, bottom);
}

void fill_poly(QPainter& p, const QPolygonF& poly, const QColor& c) {
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(poly);
}

void disc(QPainter& p, QPointF c, double r, const QColor& color) {
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(c, r, r);
}

QColor darker_by(const QColor& c, double d) { return UiKit::darkened(c, d); }

QColor lighter_by(const QColor& c, double l) { return UiKit::lightened(c, l); }
}  // namespace

CasinoStage::CasinoStage(QWidget* parent) : QWidget(parent) {
    // The stage lies behind the game's controls and must not take their clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void CasinoStage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A widget can be shown many times; without this guard each show would connect the signals
    // again and one change would rebake several times.
    if (_entered) return;
    _entered = true;
    if (Fx* fx = Fx::instance()) {
        connect(fx, &Fx::render_scale_changed, this, &CasinoStage::rebake);
        connect(fx, &Fx::quality_changed, this, &CasinoStage::rebake);
    }
    // After the layout of the current frame has given the stage its size,
    // unless a resize or a new table has baked it since.
    if (Clock* clock = Clock::instance())
        clock->call_after(0, this, [this, at_show = bakes]() {
            // Every bake raises the count: if it was 0 at the show and a resize has made it 1,
            // this call does nothing.
            if (bakes == at_show) rebake();
        });
}

void CasinoStage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A resize before the first show needs no bake, because the size is read when the bake is
    // made.
    if (_entered) rebake();
}

void CasinoStage::set_table(const QRectF& table_global, double slope, const QRectF& wheel_global) {
    const QWidget* top = window();
    // The stage's top left corner in the window. With the stage at (0, 40), a table at (100, 240)
    // in the window becomes (100, 200) in the stage. A stage that is itself the window needs no
    // shift.
    const QPointF origin = top && top != this ? mapTo(top, QPointF(0, 0)) : QPointF(0, 0);
    // A null rectangle stays at zero instead of being shifted, so an absent table or wheel
    // compares equal wherever the stage sits.
    const QRectF table = table_global.isNull() ? QRectF() : table_global.translated(-origin);
    const QRectF wheel = wheel_global.isNull() ? QRectF() : wheel_global.translated(-origin);
    // Layout code may call this repeatedly with the same places; only a real change costs a
    // repaint.
    if (near_rect(table, _table) && std::fabs(slope - _slope) < NEAR && near_rect(wheel, _wheel)) return;
    _table = table;
    _slope = slope;
    _wheel = wheel;
    rebake();
}

void CasinoStage::rebake() {
    // Before the first show, or at a size too small to be a real layout, the count and the images
    // stay as they are.
    if (!_entered || width() < MIN_BAKE_PX || height() < MIN_BAKE_PX) return;
    // This alone makes both images stale, since neither can have been painted at the new count.
    ++bakes;
    // A scaled window shows its device-pixel copy, painted at the next
    // frame; a bake beside it would only be held.
    if (_device.isNull()) _paint_bake();
    // The bake covers the stage edge to edge, so whatever lies under it
    // (the screen's frame gradient) need not be painted any more.
    setAttribute(Qt::WA_OpaquePaintEvent);
    update();
}

void CasinoStage::_paint_bake() {
    const QSize layout = size();
    Fx* fx = Fx::instance();
    if (fx) {
        fx->size_bake(_bake, layout, this);
    } else if (_bake.size() != layout) {
        _bake = QImage(layout, QImage::Format_ARGB32_Premultiplied);
    }
    // The black backing keeps the image opaque even where a room colour is translucent, which the
    // opaque paint attribute depends on.
    _bake.fill(Qt::black);
    {
        QPainter p(&_bake);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        paint_scene(p, QSizeF(layout));
    }
    // Recorded after painting, so paintEvent does not paint the same bake twice.
    _bake_of = bakes;
}

// The far edge is pulled in on both sides by the slope times the felt's depth. For a table of 1000
// x 400 at (0, 0) and slope 0.08, the felt runs from y = 4 to 382, the inset is 378 * 0.08 =
// 30.24, the far edge spans 40.24 to 959.76 and the near edge 10 to 990.
QPolygonF CasinoStage::felt_polygon() const {
    const QRectF& r = _table;
    const double bottom = r.bottom() - CUSHION;
    const double top = r.top() + 4;
    const double inset = (bottom - top) * _slope;
    return QPolygonF{QPointF(r.left() + inset + RIM, top), QPointF(r.right() - inset - RIM, top),
                     QPointF(r.right() - RIM, bottom), QPointF(r.left() + RIM, bottom)};
}

void CasinoStage::paintEvent(QPaintEvent* event) {
    // Until the first bake nothing is drawn; the opaque attribute is not set yet either, so what
    // lies behind still shows.
    if (bakes == 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // With caching off, the scene is painted straight to the window on each paint and both images
    // are left untouched.
    if (!PaintCache::keeping()) {
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), Qt::black);
        paint_scene(p, QSizeF(size()));
        return;
    }
    const QTransform device = p.deviceTransform();
    const Fx* fx = Fx::instance();
    const bool layout_pixels = !fx || fx->bake_scale(this) <= 1.0;
    // The bake can be copied pixel for pixel only without scaling and at a whole-pixel offset: dx
    // = 12 fits, dx = 12.5 would blur it.
    const bool bake_fits = device.type() <= QTransform::TxTranslate && layout_pixels &&
                           device.dx() == std::floor(device.dx()) && device.dy() == std::floor(device.dy());
    // Rotated, sheared or mirrored painters also take the bake, because the device copy below
    // handles positive scaling and shifting only.
    if (bake_fits || device.type() > QTransform::TxScale || device.m11() <= 0 || device.m22() <= 0) {
        _device = QImage();
        // A rebake skips painting while the device copy is in use, so the bake may have to be made
        // here.
        if (_bake_of != bakes) _paint_bake();
        Fx::draw_bake(p, _bake, size());
        return;
    }
    // Only the device-pixel copy is painted from here on.
    _bake = QImage();
    // No count is ever -1, so a return to the unscaled path is sure to paint the bake again.
    _bake_of = -1;
    // The widget's exact device rectangle, the whole pixels around it, and the place of the first
    // inside the second. At scale 1.25, a stage 801 wide starting at device x = 10.5 covers 10.5
    // to 1011.75; px is then 10 to 1012, and within starts at 0.5 with a width of 1001.25.
    const QRectF dev = device.mapRect(QRectF(rect()));
    const QRect px = dev.toAlignedRect();
    const QRectF within(dev.topLeft() - QPointF(px.topLeft()), dev.size());
    // Moving by whole pixels leaves within unchanged and reuses the copy. A dropped copy has an
    // empty size, so the first test repaints it.
    if (_device.size() != px.size() || _device_for != within || _device_of_bake != bakes) {
        // Whole-pixel edges: the black-backed scene is opaque and copies as plain rows.
        const bool whole = within == QRectF(QPointF(0, 0), QSizeF(px.size()));
        // With fractional edges the border pixels are only partly covered and need alpha to blend
        // with what lies behind.
        const QImage::Format format = whole ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
        if (_device.size() != px.size() || _device.format() != format) _device = QImage(px.size(), format);
        _device.fill(Qt::transparent);
        {
            QPainter q(&_device);
            q.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
            // Shift before scale: the offset is in device pixels and must not be scaled itself.
            q.translate(within.topLeft());
            q.scale(device.m11(), device.m22());
            q.fillRect(rect(), Qt::black);
            paint_scene(q, QSizeF(size()));
        }
        _device_for = within;
        _device_of_bake = bakes;
        ++device_bakes;
    }
    // Clipped to the copy, because rounding outwards may reach past it.
    const QRect exposed = device.mapRect(QRectF(event->rect())).toAlignedRect() & px;
    if (exposed.isEmpty()) return;
    // Cancels the whole device transform, so the next draw counts in device pixels and copies 1:1
    // without resampling.
    p.setWorldTransform(device.inverted() * p.worldTransform());
    p.drawImage(exposed.topLeft(), _device, exposed.translated(-px.topLeft()));
}

// Works in layout units and reads no image of the stage, so the bake, the device copy and the
// uncached path share it at different painter scales.
void CasinoStage::paint_scene(QPainter& p, QSizeF size) const {
    const double W = size.width(), H = size.height();
    const bool simple = Fx::instance() && Fx::instance()->simple_shading();
    gradient_rect(p, QRectF(0, 0, W, H), room_top, room_bottom);
    if (hall) _paint_hall(p, W, H, simple);
    if (!simple) {
        // A new generator with a fixed seed puts the lights in the same places at each repaint.
        // The order and number of draws per light matter: one more call in the loop would move the
        // lights after it.
        SeededRng rng(GLOW_SEED);
        static const std::array<QColor, 4> WARM{QColor(0xffcf7a), QColor(0xff9b5a), QColor(0xffe2a8),
                                                QColor(0xd9475a)};
        for (int i = 0; i < GLOW_COUNT; ++i) {
            const double x = rng.randf() * W;
            const double y = rng.uniform(0, 0.45 * H);
            const double radius = rng.uniform(10, 34);
            const QColor c = WARM[rng.next_u32() % 4];
            const double a = rng.uniform(0.05, 0.13);
            TintPaint::glow(p, QRectF(x - radius, y - radius, 2 * radius, 2 * radius), KitPaint::with_alpha(c, a));
        }
        // The warm pool of light follows the table, or the middle of the stage when there is none.
        const QPointF tc = _table.width() > 0 ? _table.center() : QPointF(W / 2, H / 2);
        TintPaint::glow(p, QRectF(tc.x() - 0.62 * W, tc.y() - 0.75 * H, 1.24 * W, 1.35 * H), rgba(1, 0.82, 0.55, 0.16));
        // Darkens the left and right 22 % of the width, strongest at the outer edge; the table is
        // painted later and stays clear of it.
        gradient_poly(p, QPolygonF(QRectF(0, 0, 0.22 * W, H)), QPointF(0, 0), QPointF(0.22 * W, 0), rgba(0, 0, 0, 0.55),
                      rgba(0, 0, 0, 0));
        gradient_poly(p, QPolygonF(QRectF(0.78 * W, 0, 0.22 * W, H)), QPointF(W, 0), QPointF(0.78 * W, 0),
                      rgba(0, 0, 0, 0.55), rgba(0, 0, 0, 0));
    }
    // The default table is a null rectangle of width 0, so a stage without set_table shows the
    // room alone.
    if (_table.width() > MIN_TABLE_W) _paint_table(p, simple);
}

void CasinoStage::_paint_hall(QPainter& p, double w, double h, bool simple) const {
    // The wall ends and the carpet begins here; the arches and the machines stand on this line.
    const double horizon = 0.56 * h;
    gradient_rect(p, QRectF(0, 0, w, 0.2 * h), QColor(0x12051f), QColor(0x2a0c45));
    gradient_rect(p, QRectF(0, 0.2 * h, w, horizon - 0.2 * h), QColor(0x3a1160), QColor(0x1c0832));

    const double aw = w / ARCHES;
    const double arch_top = 0.24 * h;
    for (int i = 0; i < ARCHES; ++i) {
        // Each arch leaves 16 % of its bay free on both sides. At w = 1400 a bay is 200 wide, the
        // first arch runs from 32 to 168 and its radius is 68.
        const double x0 = i * aw + 0.16 * aw, x1 = (i + 1) * aw - 0.16 * aw;
        const double rad = (x1 - x0) / 2;
        const QPointF centre((x0 + x1) / 2, arch_top + rad);
        QPolygonF outline;
        outline << QPointF(x0, horizon);
        for (int k = 0; k <= 12; ++k) {
            // Since y grows downwards, angles from pi to 2 pi trace the upper half from left to
            // right, in 12 steps of 15 degrees. The crown touches arch_top.
            const double a = M_PI + M_PI * k / 12.0;
            outline << centre + QPointF(std::cos(a), std::sin(a)) * rad;
        }
        outline << QPointF(x1, horizon);
        fill_poly(p, outline, QColor(0x4a1872));
        if (!simple)
            TintPaint::glow(p, QRectF(x0 - 0.1 * aw, arch_top, x1 - x0 + 0.2 * aw, horizon - arch_top),
                            rgba(1, 0.6, 0.85, 0.22));
        p.setPen(QPen(rgba(0.95, 0.72, 0.35, 0.45), 2));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(outline);
    }
    // Pillars stand only between bays, six for seven arches. They reach 5 % of a bay to each side,
    // inside the 16 % the arches leave free.
    for (int i = 0; i < ARCHES - 1; ++i) {
        const double x = (i + 1) * aw;
        p.fillRect(QRectF(x - 0.05 * aw, 0.2 * h, 0.1 * aw, horizon - 0.2 * h), QColor(0x2a0c45));
        p.fillRect(QRectF(x - 0.05 * aw, 0.2 * h, 0.015 * aw, horizon - 0.2 * h), rgba(0.95, 0.75, 0.4, 0.35));
    }
    if (!simple) {
        for (const double cx : {0.18, 0.5, 0.82}) {
            const QPointF c(cx * w, 0.1 * h);
            TintPaint::glow(p, QRectF(c.x() - 0.16 * w, c.y() - 0.16 * h, 0.32 * w, 0.32 * h), rgba(1, 0.85, 0.55, 0.5));
            for (int k = 0; k < 9; ++k) {
                const double a = 2 * M_PI * k / 9;
                disc(p, c + QPointF(std::cos(a) * 0.035 * w, std::sin(a) * 0.02 * h), 2.2, QColor(0xfff1c8));
            }
            disc(p, c, 4, Qt::white);
        }
    }
    const std::array<int, 3> bulbs{12, 16, 20};
    for (int row = 0; row < 3; ++row) {
        const double y = h * (0.03 + 0.055 * row);
        const int n = bulbs[size_t(row)];
        for (int k = 0; k < n; ++k) {
            // Half a slot of margin at both ends: 12 bulbs over 1200 px stand at 50, 150 and so on
            // to 1150.
            const double x = w * (k + 0.5) / n;
            if (!simple) TintPaint::glow(p, QRectF(x - 10, y - 6, 20, 12), rgba(1, 0.86, 0.6, 0.45));
            disc(p, QPointF(x, y), 1.6, QColor(0xfff4d6));
        }
    }
    const double mw = 0.05 * w, mh = 0.2 * h, my = horizon - mh;
    static const std::array<QColor, 5> MACHINE_COLORS{QColor(0xff4fa3), QColor(0xffcc33), QColor(0x33d6ff),
                                                      QColor(0xb061ff), QColor(0xff7a3d)};
    for (int k = 0; k < MACHINES; ++k) {
        // The machines keep a pitch of 1.15 widths, 57.5 px at w = 1000, and the row runs off the
        // right edge rather than being fitted to it.
        const double x = 1.15 * mw * k + 0.2 * mw;
        const QColor col = MACHINE_COLORS[size_t(k) % MACHINE_COLORS.size()];
        UiKit::box(rgba(0.1, 0.04, 0.14, 0.9), int(0.18 * mw), rgba(0.85, 0.7, 0.5, 0.25), 1, 0)
            .paint(p, QRectF(x, my, mw, mh));
        UiKit::box(KitPaint::with_alpha(darker_by(col, 0.3), 0.55), int(0.3 * mw))
            .paint(p, QRectF(x + 0.08 * mw, my - 0.16 * mh, 0.84 * mw, 0.18 * mh));
        const QRectF screen(x + 0.14 * mw, my + 0.12 * mh, 0.72 * mw, 0.36 * mh);
        p.fillRect(screen, KitPaint::with_alpha(darker_by(col, 0.45), 0.85));
        for (int j = 0; j < 3; ++j)
            p.fillRect(QRectF(screen.x() + screen.width() * (0.06 + 0.32 * j), screen.y() + 0.15 * screen.height(),
                              0.26 * screen.width(), 0.7 * screen.height()),
                       KitPaint::with_alpha(lighter_by(col, 0.35), 0.45));
        p.fillRect(QRectF(x + 0.2 * mw, my + 0.6 * mh, 0.6 * mw, 0.06 * mh), rgba(0.9, 0.75, 0.4, 0.3));
        if (!simple) {
            TintPaint::glow(p, screen.adjusted(-0.7 * mw, -0.7 * mw, 0.7 * mw, 0.7 * mw), KitPaint::with_alpha(col, 0.3));
            TintPaint::glow(p, QRectF(x - 0.2 * mw, my - 0.35 * mh, 1.4 * mw, 0.45 * mh), KitPaint::with_alpha(col, 0.35));
        }
    }
    gradient_rect(p, QRectF(0, horizon, w, h - horizon), QColor(0x3a0d2e), QColor(0x12030e));
    // Needs w above zero, as a step of 0 would never advance the row loop. At w = 1300 the step is
    // 50: rows lie 25 apart, with diamonds 22 wide and 18 high.
    const double step = w / 26;
    int row = 0;
    // The first row starts 0.3 of a step below the horizon, more than a diamond's half height of
    // 0.18, so no tip pokes into the wall.
    for (double y = horizon + 0.3 * step; y < h; y += 0.5 * step, ++row) {
        // Odd rows move by half a step, which staggers the pattern.
        const double shift = row % 2 ? 0.5 * step : 0.0;
        for (double x = shift; x < w; x += step)
            fill_poly(p,
                      QPolygonF{QPointF(x, y - 0.18 * step), QPointF(x + 0.22 * step, y), QPointF(x, y + 0.18 * step),
                                QPointF(x - 0.22 * step, y)},
                      rgba(0.85, 0.55, 0.3, 0.08));
    }
    // This veil goes last to push the finished hall back behind the table.
    p.fillRect(QRectF(0, 0, w, h), rgba(0.08, 0.02, 0.14, 0.42));
}

void CasinoStage::_paint_table(QPainter& p, bool simple) const {
    const QRectF& r = _table;
    const QPolygonF felt = felt_polygon();
    const QPointF f0 = felt[0], f1 = felt[1], f2 = felt[2], f3 = felt[3];
    if (!simple) TintPaint::glow(p, QRectF(r.left() - 30, r.bottom() - 30, r.width() + 60, 70), rgba(0, 0, 0, 0.8));

    // The far corners stand RIM px outside the felt and 8 px above it; the near ones are the
    // table's own corners, leaving room for the cushion.
    const QPolygonF rim{f0 + QPointF(-RIM, -0.8 * RIM), f1 + QPointF(RIM, -0.8 * RIM), QPointF(r.right(), r.bottom()),
                        QPointF(r.left(), r.bottom())};
    gradient_poly(p, rim, QPointF(0, rim[0].y()), QPointF(0, r.bottom()), QColor(0x2a1308), QColor(0x5a2d14));
    p.setPen(QPen(rgba(1, 0.8, 0.55, 0.22), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(rim);

    // The plain colour goes first, so a missing texture still leaves a complete felt.
    fill_poly(p, felt, felt_color.value_or(QColor(0x0f5d39)));
    if (Fx* fx = Fx::instance()) {
        const QImage img = fx->tex(felt_color ? QStringLiteral("felt_ink") : QStringLiteral("felt_fine"));
        if (!img.isNull()) {
            QImage pattern = img;
            if (felt_color) {
                const QColor c = *felt_color;
                // Brightened by 15 % and capped, as a part above 1 is no valid colour: 0.9 becomes
                // 1.035 and then 1.
                pattern = TintPaint::tinted(img, QColor::fromRgbF(std::min(1.0f, c.redF() * 1.15f),
                                                                  std::min(1.0f, c.greenF() * 1.15f),
                                                                  std::min(1.0f, c.blueF() * 1.15f)));
            }
            QBrush brush(pattern);
            // The pattern repeats every FELT_TILE px of the stage.
            brush.setTransform(QTransform::fromScale(FELT_TILE / pattern.width(), FELT_TILE / pattern.height()));
            p.setPen(Qt::NoPen);
            p.setBrush(brush);
            p.drawPolygon(felt);
        }
    }
    if (!simple) {
        const double lx = (f0.x() + f2.x()) / 2;
        TintPaint::glow(p, QRectF(lx - 0.48 * r.width(), f0.y() - 0.25 * r.height(), 0.96 * r.width(), 1.15 * r.height()),
                        rgba(1, 0.95, 0.78, 0.12));
        gradient_poly(p, felt, QPointF(0, f0.y()), QPointF(0, f3.y()), rgba(0, 0, 0, 0.35), rgba(0, 0, 0, 0));
    }
    // The far edge gets the heavier line; the near edge gets none because the cushion covers it.
    p.setPen(QPen(rgba(0, 0, 0, 0.5), 3));
    p.drawLine(f0, f1);
    p.setPen(QPen(rgba(0, 0, 0, 0.35), 2));
    p.drawLine(f0, f3);
    p.drawLine(f1, f2);

    if (_wheel.width() > MIN_TABLE_W) {
        const QPointF c = _wheel.center();
        // The well reaches beyond the wheel on all sides: a wheel of 200 x 120 gets radii of 112
        // and 70.
        const double rx = _wheel.width() / 2 + 12, ry = _wheel.height() / 2 + 10;
        if (!simple) TintPaint::glow(p, QRectF(c.x() - 1.25 * rx, c.y() - 1.05 * ry, 2.5 * rx, 2.5 * ry), rgba(0, 0, 0, 0.75));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1c0c05));
        // The darker ellipse sits 6 px lower and stays visible below the next one as the well's
        // thickness.
        p.drawEllipse(c + QPointF(0, 6), rx, ry);
        p.setBrush(QColor(0x4a2410));
        p.drawEllipse(c, rx, ry);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(rgba(1, 0.82, 0.55, 0.35), 1.5));
        p.drawEllipse(c, rx, ry);
        p.setPen(QPen(rgba(0, 0, 0, 0.45), 2));
        p.drawEllipse(c, rx - 6, ry - 5);
    }

    // Starts 2 px above the felt's near edge, so the overlap hides the seam.
    const QPointF c0(f3.x() - 0.6 * RIM, f3.y() - 2), c1(f2.x() + 0.6 * RIM, f3.y() - 2);
    const QPolygonF cushion{c0, c1, QPointF(r.right() - 2, r.bottom() - 2), QPointF(r.left() + 2, r.bottom() - 2)};
    gradient_poly(p, cushion, QPointF(0, c0.y()), QPointF(0, r.bottom() - 2), QColor(0x3b1d10), QColor(0x140804));
    p.setPen(QPen(rgba(1, 0.85, 0.65, 0.28), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(c0.x() + 4, c0.y() + 3), QPointF(c1.x() - 4, c1.y() + 3));
    p.setPen(QPen(rgba(0.85, 0.7, 0.45, 0.35), 1));
    const double sy = f3.y() + 0.55 * CUSHION;
    // Stitches of 6 px every 12 px; the loop stops early enough that the last one ends inside the
    // cushion.
    for (double x = c0.x() + 12; x < c1.x() - 12; x += 12) p.drawLine(QPointF(x, sy), QPointF(x + 6, sy));
}
