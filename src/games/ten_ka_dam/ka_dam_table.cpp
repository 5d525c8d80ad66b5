/*
 * Lays ten number tiles in two rows on a trapezoid table and paints the table beneath them from
 * cached parts: the cloth, a drifting light pool, the trims, the text mark and the spotlight's
 * cone. The tiles are real widgets for layout and input, but one overlay paints them all, so a
 * ball may reach past its own rectangle. set_spotlight and set_dim change the light and meet in
 * _apply_shades. Clock frames move the pool; _on_frame repaints just the pool's area and relies
 * for that on the place and transform noted by the last paintEvent.
 */
#include "games/ten_ka_dam/ka_dam_table.h"

#include "core/ten_ka_dam_rules.h"
#include "engine/clock.h"
#include "ui/components/tint_paint.h"
#include "games/ten_ka_dam/number_tile.h"
#include "services/fx.h"
#include "ui/kit_paint.h"
#include "ui/tween.h"
#include "ui/ui_kit.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPaintEvent>
#include <QRadialGradient>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double TAU = 2.0 * std::numbers::pi;

const QColor RIM_TOP(0x6b3f1d);
const QColor RIM_BOTTOM(0x2d1608);
const QColor FELT_TRIM(0xf5d27a);
const QColor RIM_TRIM(0xb8862b);
// The felt's own cloth, under the packaged grain.
const QColor FELT_CENTRE(0x17804d);
const QColor FELT_EDGE(0x0a4529);
const QColor POOL = QColor::fromRgbF(1.0f, 0.97f, 0.85f);
const QColor MARK = QColor::fromRgbF(1.0f, 0.92f, 0.7f);
const QColor CONE = QColor::fromRgbF(1.0f, 0.95f, 0.8f);
// The felt's slightly blue tint: what 1.04 × blue adds to the cloth.
const QColor FELT_BLUE(0, 0, 6);

// May be null. The helpers below then leave durations as they are, keep ambient motion off and use
// the full shading.
Fx* fx() { return Fx::instance(); }
double dur(double s) { return fx() ? fx()->dur(s) : s; }
bool ambient_motion() { return fx() && fx()->ambient_motion(); }
bool simple() { return fx() && fx()->simple_shading(); }

}  // namespace

// The ray burst behind the winning ball: the packaged "rays" texture
// stretched over its square, turning about its centre.
class KaDamTable::Rays : public QWidget {
public:
    explicit Rays(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }
    ~Rays() override { stop_turning(); }

    double angle = 0.0;
    double opacity = 0.0;
    // Becomes null by itself when the tween is destroyed, so it can be tested before stop is
    // called.
    QPointer<Tween> fade;

    bool turning() const { return bool(_turn); }
    void turn() {
        // Drops an earlier connection first; with two of them the rays would turn at double speed.
        stop_turning();
        if (Clock* c = Clock::instance())
            _turn = connect(c, &Clock::frame, this, [this](double dt) {
                // One full turn takes RAYS_TURN_S seconds, whatever the frame rate: a quarter of
                // that time adds a quarter turn. The remainder keeps the angle below one turn, so
                // it does not lose precision as it grows.
                angle = std::fmod(angle + TAU / RAYS_TURN_S * dt, TAU);
                update();
            });
    }
    void stop_turning() {
        if (_turn) disconnect(_turn);
        _turn = {};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QImage img = fx() ? fx()->tex(QStringLiteral("rays")) : QImage();
        if (img.isNull() || opacity <= 0.0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(opacity);
        const QPointF c(width() / 2.0, height() / 2.0);
        p.translate(c);
        // The angle is kept in radians and the painter wants degrees: π/2 becomes 90. With the
        // origin moved to the centre and the image drawn around it, the burst turns in place.
        p.rotate(angle * 180.0 / std::numbers::pi);
        p.drawImage(QRectF(-c.x(), -c.y(), width(), height()), img);
    }

private:
    QMetaObject::Connection _turn;
};

// Paints every tile at its place, unclipped by the tiles' own rectangles;
// the pointer passes through to the tiles beneath.
class KaDamTable::TileArt : public QWidget {
public:
    explicit TileArt(KaDamTable* table) : QWidget(table), _table(table) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter p(this);
        for (NumberTile* tile : std::as_const(_table->tiles)) {
            if (!tile->isVisible()) continue;
            const int o = tile->overhang();
            // Skips tiles outside the area being repainted. The overhang is counted in, or a
            // ball's protruding edge would be missing after a partial repaint.
            if (!event->rect().intersects(tile->geometry().adjusted(-o, -o, o, o))) continue;
            p.save();
            p.translate(tile->pos());
            tile->paint_tile(p);
            p.restore();
        }
    }

private:
    // The table is also this widget's parent, so it outlives the pointer's use.
    KaDamTable* _table;
};

// Children stack in the order they are made: the rays lie under the tiles, the tile art over them,
// and the effects layer on top of all.
KaDamTable::KaDamTable(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    _rays = new Rays(this);
    for (const int n : TenKaDamRules::NUMBERS) {
        auto* tile = new NumberTile(n, this);
        // The tile must not draw itself as well, because TileArt paints it. Its redrawn signal is
        // therefore passed on to the overlay below.
        tile->set_self_paint(false);
        tile->installEventFilter(this);
        connect(tile, &NumberTile::redrawn, this, [this, tile]() { _repaint_tile(tile); });
        tiles.insert(n, tile);
    }
    _art = new TileArt(this);
    fx_layer = new QWidget(this);
    fx_layer->setObjectName(QStringLiteral("table_fx_layer"));
    fx_layer->setAttribute(Qt::WA_TransparentForMouseEvents);
    fx_layer->setAttribute(Qt::WA_NoSystemBackground);
    fx_layer->raise();
    // The quality setting decides whether the pool drifts and how the cloth is shaded, so both the
    // clock connection and the picture are brought up to date.
    if (Fx* f = fx()) connect(f, &Fx::quality_changed, this, [this]() {
            _sync_ambient();
            update();
        });
    _sync_ambient();
}

KaDamTable::~KaDamTable() {
    if (_frame) disconnect(_frame);
}

// --- geometry ---

QPointF KaDamTable::ball_center(int n) const {
    NumberTile* tile = tiles.value(n);
    // An unknown number gives the middle of the table, so an effect aimed at it still starts
    // somewhere sensible.
    if (!tile) return QRectF(rect()).center();
    return QPointF(tile->pos()) + tile->ball_center();
}

QPointF KaDamTable::ball_global_center(int n) const {
    const QPointF local = ball_center(n);
    const QWidget* top = window();
    if (!top || top == this) return local;
    // The mapping works on whole pixels, so the fraction is added back: with an offset of 100, a
    // local 10.4 maps as 10 to 110 and returns as 110.4.
    return QPointF(mapTo(top, local.toPoint())) + (local - local.toPoint());
}

double KaDamTable::ball_diameter(int n) const {
    NumberTile* tile = tiles.value(n);
    return tile ? tile->ball_diameter() : 0.0;
}

void KaDamTable::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _layout();
}

void KaDamTable::_layout() {
    const double w = width(), h = height();
    _art->setGeometry(rect());
    fx_layer->setGeometry(rect());
    if (w <= 0 || h <= 0) return;

    // The far edge is narrower than the near one, which gives the table its depth. At 1000 by 500
    // the top runs from x 70 to 930 and the bottom from 2 to 998.
    _rim = QPolygonF{{0.07 * w, 0.02 * h}, {w - 0.07 * w, 0.02 * h}, {w - 2, 0.985 * h}, {2, 0.985 * h}};
    const double t = FELT_INSET;
    // Each corner moves inwards, the near ones further than the far ones, so the wooden rim looks
    // wider towards the viewer.
    const QPointF moves[4] = {{0.8 * t, 0.7 * t}, {-0.8 * t, 0.7 * t}, {-1.2 * t, -t}, {1.2 * t, -t}};
    _felt.clear();
    for (int i = 0; i < 4; ++i) _felt << _rim[i] + moves[i];

    const double d = std::min(BALL_OF_WIDTH * w, BALL_OF_HEIGHT * h);
    // Spacing grows with the ball but is capped by the width: at 1000 wide, neighbouring centres
    // are at most 168 apart, so five centres span no more than 672.
    const double front = std::min(SPACING_OF_BALL * d, 0.84 * w / 5.0);
    const double back = BACK_SPACING * front;
    struct Row {
        int first;
        double y, factor, spacing;
    };
    // Numbers 1 to 5 stand in the back row, smaller and closer together; 6 to 10 stand in front at
    // full size.
    const Row rows[2] = {{1, BACK_ROW_Y * h, BACK_SCALE, back}, {6, FRONT_ROW_Y * h, 1.0, front}};
    for (const Row& row : rows) {
        for (int i = 0; i < 5; ++i) {
            NumberTile* tile = tiles.value(row.first + i);
            if (!tile) continue;
            const double bd = d * row.factor;
            // With i from 0 to 4 the offset runs from -2 to 2 spacings, so the third tile sits on
            // the table's middle line.
            const double x = w / 2.0 + (i - 2) * row.spacing - bd / 2.0;
            const double y = row.y - bd / 2.0;
            // The tile keeps its minimum; the corner still follows bd.
            const int tw = std::max(NumberTile::MIN_W, int(std::lround(bd)));
            const int th = std::max(NumberTile::MIN_H, int(std::lround(TILE_ASPECT * bd)));
            tile->setGeometry(int(std::lround(x)), int(std::lround(y)), tw, th);
        }
    }
    // The rays take their place from a tile's ball, so they can be set only after the tiles.
    if (_spot_number > 0 && _rays->isVisible()) _place_rays();
    update();
    _art->update();
}

void KaDamTable::_place_rays() {
    if (!tiles.contains(_spot_number)) return;
    const double side = RAYS_SIDE * ball_diameter(_spot_number);
    const QPointF c = ball_center(_spot_number);
    _rays->setGeometry(QRectF(c.x() - side / 2, c.y() - side / 2, side, side).toAlignedRect());
}

bool KaDamTable::eventFilter(QObject* watched, QEvent* event) {
    // A shaking tile moves; its art follows.
    if (event->type() == QEvent::Move && qobject_cast<NumberTile*>(watched)) _art->update();
    return QWidget::eventFilter(watched, event);
}

void KaDamTable::_repaint_tile(NumberTile* tile) {
    // A ball paints past its tile's rectangle, so the repainted area grows by the same margin.
    const int o = tile->overhang();
    _art->update(tile->geometry().adjusted(-o, -o, o, o));
}

// --- spotlight and dimming ---

QRect KaDamTable::_cone_rect(int n) const {
    // Must cover the cone that _paint_picture draws, so its factors 0.6 and 0.4 have to match the
    // ones there. For a ball 100 wide at (300, 200), r is 60 and the area spans x 240 to 360 and y
    // 0 to 224, plus 3 pixels for soft edges. Without a lit number it is empty.
    if (n <= 0 || !tiles.contains(n)) return {};
    const QPointF c = ball_center(n);
    const double r = 0.6 * ball_diameter(n);
    return QRectF(QPointF(c.x() - r, 0), QPointF(c.x() + r, c.y() + 0.4 * r)).toAlignedRect().adjusted(-3, -3, 3, 3);
}

void KaDamTable::set_spotlight(int n, bool final) {
    // Of the table's own picture only the cone moves; the tiles repaint themselves.
    const QRect before = _cone_rect(_spot_number);
    // Set after the old cone's area was taken and before the shades are applied, since both depend
    // on it.
    _spot_number = n;
    _spot_final = final;
    _apply_shades();
    for (auto it = tiles.cbegin(); it != tiles.cend(); ++it) it.value()->set_spot(it.key() == n, final && it.key() == n);
    if (final && tiles.contains(n)) {
        _place_rays();
        Fx* f = fx();
        // The rays need at least medium quality and no wish for reduced motion; otherwise a final
        // number gets its cone and tile highlight alone.
        const bool show = f && f->quality >= Fx::MEDIUM && !f->reduced_motion;
        // A fade still running would go on writing its own opacity over the new one.
        if (_rays->fade) _rays->fade->stop();
        _rays->opacity = 0.0;
        _rays->setVisible(show);
        if (show) {
            QPointer<Rays> rays(_rays);
            _rays->fade = Tween::run(_rays, dur(RAYS_FADE_S), QEasingCurve::OutQuad, [rays](double k) {
                if (!rays) return;
                rays->opacity = RAYS_OPACITY * k;
                rays->update();
            });
            if (ambient_motion()) _rays->turn();
            else _rays->stop_turning();
        }
    }
    // Two cones apart, not the table between them.
    update(QRegion(before) + _cone_rect(n));
}

void KaDamTable::clear_spotlight() {
    // Taken before the number is reset, or the old cone's area could no longer be found and its
    // light would stay on the picture.
    const QRect before = _cone_rect(_spot_number);
    _spot_number = 0;
    _spot_final = false;
    for (NumberTile* tile : std::as_const(tiles)) tile->set_spot(false);
    // With the number back at 0 no tile is exempt, so they all return to the table's light level.
    _apply_shades();
    _rays->stop_turning();
    if (_rays->fade) _rays->fade->stop();
    _rays->opacity = 0.0;
    _rays->hide();
    update(before);
}

void KaDamTable::set_dim(bool on) {
    if (_dim) _dim->stop();
    // Starts from the level reached so far, not from an end point. If a fade down is reversed at
    // 0.8, the light climbs from 0.8 and is at 0.9 when k is 0.5, without a jump.
    const double from = _ambient;
    const double to = on ? DIM_LEVEL : 1.0;
    QPointer<KaDamTable> self(this);
    _dim = Tween::run(this, dur(DIM_S), QEasingCurve::InOutQuad, [self, from, to](double k) {
        // The table may be gone by the time the tween calls back.
        if (!self) return;
        self->_ambient = from + (to - from) * k;
        self->_apply_shades();
        self->update();
    });
}

// The lit number keeps full light while the others follow the table's level. With _spot_number at
// 0 no key matches and all follow it.
void KaDamTable::_apply_shades() {
    for (auto it = tiles.cbegin(); it != tiles.cend(); ++it)
        it.value()->set_shade(it.key() == _spot_number ? 1.0 : _ambient);
}

void KaDamTable::set_payout(const QString& multiplier_label) {
    // An unchanged label costs no repaint.
    if (multiplier_label == _payout) return;
    _payout = multiplier_label;
    update();
}

QString KaDamTable::felt_mark_text() const {
    // Until the round gives its payout the felt names only the game.
    if (_payout.isEmpty()) return GAME_MARK;
    return GAME_MARK + QStringLiteral("  \u00b7  WINNING NUMBER PAYS %1\u00d7").arg(_payout);
}

bool KaDamTable::rays_shown() const { return _rays->isVisible(); }
QRectF KaDamTable::rays_rect() const { return QRectF(_rays->geometry()); }
// Reads 0 while the rays are hidden, whatever value the field still holds.
double KaDamTable::rays_opacity() const { return _rays->isVisible() ? _rays->opacity : 0.0; }
bool KaDamTable::rays_turning() const { return _rays->turning(); }
double KaDamTable::rays_angle() const { return _rays->angle; }

// --- ambient light ---

void KaDamTable::_sync_ambient() {
    // Can be called any number of times: it connects only when motion is wanted and not yet
    // running, and disconnects only when it is running and no longer wanted.
    const bool want = ambient_motion();
    if (want && !_frame) {
        if (Clock* c = Clock::instance()) _frame = connect(c, &Clock::frame, this, &KaDamTable::_on_frame);
    } else if (!want && _frame) {
        disconnect(_frame);
        _frame = {};
    }
}

void KaDamTable::_on_frame(double dt) {
    // The phase moves on with each frame, but the picture follows only every REDRAW_EVERY_S
    // seconds.
    _light_phase += LIGHT_RATE * dt;
    _since_redraw += dt;
    // The tiny allowance makes up for rounding in the running sum: ten steps of 0.1 add up to
    // slightly less than 1.0 and would otherwise wait for one more frame.
    if (_since_redraw + 1e-9 < REDRAW_EVERY_S) return;
    _since_redraw = 0.0;
    // Painting uses this held phase and not the running one, so a repaint for another reason
    // leaves the pool where the comparison below expects it.
    _drawn_phase = _light_phase;
    // If the device transform changed between the last two paints, the noted place cannot be
    // relied on, and the whole table is repainted.
    if (simple() || !_device_steady) {
        update();
        return;
    }
    // The step was too small to reach another device pixel, so the picture would come out the
    // same.
    if (_pool_pixel(_drawn_phase) == _pool_px) return;
    // Only the pool's old and new places change.
    const QSizeF pool(0.76 * width(), height());
    update(QRectF(_pool_painted, pool)
               .united(QRectF(_pool_corner(_drawn_phase), pool))
               .toAlignedRect()
               .adjusted(-2, -2, 2, 2));
}

// At a scale of 1.5, for example, a corner at 101 maps to 151.5 and is placed on 152.
QPoint KaDamTable::_pool_pixel(double phase) const {
    // The pool is copied onto whole device pixels, as DeviceSprite rounds.
    const QPointF at = _device.map(_pool_corner(phase));
    return QPoint(int(std::round(at.x())), int(std::round(at.y())));
}

QPointF KaDamTable::_pool_corner(double phase) const {
    const double w = width(), h = height();
    // Swings by 4% of the width and 2% of the height, at different speeds so the path does not
    // simply circle. At 1000 by 500 and phase 0 the corner lies at (120, -40).
    const QPointF drift(std::sin(phase) * 0.04 * w, std::cos(0.7 * phase) * 0.02 * h);
    // On whole layout pixels: the drift steps as often at every output size,
    // so a larger window repaints the pool no more often than a small one.
    const QPointF at = QPointF(0.12 * w, -0.1 * h) + drift;
    return QPointF(std::round(at.x()), std::round(at.y()));
}

// --- painting ---

void KaDamTable::_paint_bake(QPainter& p) {
    Fx* f = fx();
    ++bakes;
    p.save();
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    p.setPen(Qt::NoPen);

    p.setBrush(QColor::fromRgbF(0, 0, 0, 0.45f));
    // A shadow ten pixels below the rim; it is drawn first, so the wood covers all but its lower
    // edge.
    p.drawPolygon(_rim.translated(0, 10));

    const QRectF rim_box = _rim.boundingRect();
    QLinearGradient wood(QPointF(0, rim_box.top()), QPointF(0, rim_box.bottom()));
    wood.setColorAt(0, RIM_TOP);
    wood.setColorAt(1, RIM_BOTTOM);
    p.setBrush(wood);
    p.drawPolygon(_rim);

    const QImage own = f ? f->tex(QStringLiteral("felt")) : QImage();
    if (own.isNull()) {
        // No cloth of its own packaged: a green baize under the shared grain.
        const QRectF box = _felt.boundingRect();
        QRadialGradient cloth(QPointF(box.center().x(), box.top() + 0.55 * box.height()), 0.62 * box.width());
        cloth.setColorAt(0, FELT_CENTRE);
        cloth.setColorAt(1, FELT_EDGE);
        p.setBrush(cloth);
        p.drawPolygon(_felt);
    }
    const QImage grain = !own.isNull() ? own : (f ? f->tex(QStringLiteral("felt_fine")) : QImage());
    if (!grain.isNull()) {
        QBrush brush(grain);
        // One repeat of the texture covers TEXTURE_SPAN units whatever the image's own size, so a
        // finer image does not shrink the weave.
        brush.setTransform(QTransform::fromScale(TEXTURE_SPAN / grain.width(), TEXTURE_SPAN / grain.height()));
        p.setBrush(brush);
        p.drawPolygon(_felt);
    }
    // This mode adds colour instead of covering, so the cloth keeps its pattern and gains 6 in
    // blue. The restore below ends the mode.
    p.setCompositionMode(QPainter::CompositionMode_Plus);
    p.setBrush(FELT_BLUE);
    p.drawPolygon(_felt);
    p.restore();
}

void KaDamTable::paintEvent(QPaintEvent*) {
    // The felt has its four corners only after _layout has run with a real size.
    if (width() <= 0 || height() <= 0 || _felt.size() != 4) return;
    ++paints;
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // Straight from the kept parts: the pool moves every few frames, and
    // putting the whole table together again each time costs more than
    // laying its parts over the part being repainted.
    _device_steady = _painted_once && p.deviceTransform() == _device;
    _device = p.deviceTransform();
    // Needs the transform stored just above, because _pool_pixel maps through it. _on_frame
    // compares against these two values.
    _pool_px = _pool_pixel(_drawn_phase);
    _pool_painted = _pool_corner(_drawn_phase);
    _painted_once = true;
    _paint_picture(p);
}

// Answers true from the second new key in a row. After a settled A, the key B gives false, C right
// after it gives true, and C again gives false. A single change is thus told apart from a running
// one.
bool KaDamTable::Changes::changing(const QString& next) {
    const bool is_new = next != key;
    const bool again = is_new && fresh;
    fresh = is_new;
    key = next;
    return again;
}

void KaDamTable::_paint_picture(QPainter& p) {
    const double w = width(), h = height();
    const bool plain = simple();
    // The shading mode is part of the key, so switching quality does not bring back a picture made
    // for the other mode.
    const QString size_key = QStringLiteral("%1x%2:%3").arg(width()).arg(height()).arg(plain);

    // The cloth at full light, darkened to the table's light level.
    const auto under = [&](QPainter& q) {
        _draw_cloth(q, _bake_cloth, size_key, [&](QPainter& b) { _paint_bake(b); });
        if (_ambient < 1.0) {
            q.save();
            q.setPen(Qt::NoPen);
            // At a light level of 0.6 the felt gets 40% black. Only the felt is covered; the rim
            // keeps its light.
            q.setBrush(QColor::fromRgbF(0, 0, 0, float(1.0 - _ambient)));
            q.drawPolygon(_felt);
            q.restore();
        }
    };
    const QString under_key = size_key + QStringLiteral(":%1").arg(_ambient, 0, 'g', 12);
    // During a fade the key differs at each paint, and a kept picture would be used once and
    // thrown away. The cloth is then laid and darkened directly; once the level settles, the
    // finished picture is kept.
    if (_under_changes.changing(under_key)) under(p);
    else _draw_cloth(p, _under, under_key, under);

    if (!plain) {
        // A drifting light pool.
        const QSizeF pool(0.76 * w, h);
        // The glow is kept at full strength and dimmed while it is copied, so neither the drift
        // nor a fade needs a new picture.
        _pool.draw(p, _pool_corner(_drawn_phase), pool, size_key, 0.22 * _ambient, [&](QPainter& q) {
            TintPaint::glow(q, QRectF(QPointF(0, 0), pool), POOL);
        });
    }

    // Its key leaves out the light level, so the trims stay equally bright while the felt is
    // dimmed.
    _over.draw(p, rect(), size_key, [&](QPainter& q) { _paint_over(q); });

    // The mark fades with the light.
    const int px = int(std::clamp(0.032 * h, 12.0, 18.0));
    // The size is 3.2% of the height within limits: 500 high gives 16, while 300 gives 12 and 600
    // gives 18.
    const QFont font = UiKit::sized(UiKit::bold_font(), px);
    const QString mark = felt_mark_text();
    p.setFont(font);
    p.setPen(KitPaint::with_alpha(MARK, 0.28 * _ambient));
    p.drawText(QPointF((width() - QFontMetricsF(font).horizontalAdvance(mark)) / 2.0, 0.94 * h), mark);

    if (_spot_number > 0 && tiles.contains(_spot_number)) {
        const QPointF c = ball_center(_spot_number);
        const double r = 0.6 * ball_diameter(_spot_number);
        const QPolygonF cone{{c.x() - 0.35 * r, 0}, {c.x() + 0.35 * r, 0}, {c.x() + r, c.y() + 0.4 * r},
                             {c.x() - r, c.y() + 0.4 * r}};
        // Holds all that shapes the beam, the final flag included, because a flash and a result
        // differ in strength.
        const QString look = QStringLiteral("%1,%2:%3:%4").arg(c.x(), 0, 'g', 12).arg(c.y(), 0, 'g', 12).arg(r, 0, 'g', 12).arg(_spot_final);
        _cone.draw(p, cone.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1), look, [&](QPainter& q) {
            QLinearGradient beam(QPointF(0, 0), QPointF(0, c.y() + 0.4 * r));
            beam.setColorAt(0, KitPaint::with_alpha(CONE, 0.0));
            beam.setColorAt(1, KitPaint::with_alpha(CONE, _spot_final ? CONE_RESULT : CONE_FLASH));
            q.setPen(Qt::NoPen);
            q.setBrush(beam);
            q.drawPolygon(cone);
        });
    }
}

// The cloth's picture in parts: inside the rim, where the wood and the felt
// cover every pixel, and the four bands around it.
void KaDamTable::_draw_cloth(QPainter& p, PaintCache* parts, const QString& key,
                             const std::function<void(QPainter&)>& paint) {
    const int w = width(), h = height();
    // Two pixels in from the rim's top corners and its top and bottom edges.
    const int left = std::clamp(int(std::ceil(0.07 * w)) + 2, 0, w);
    // At 1010 by 510 the inner part runs from x 73 to 937 and from y 13 to 500. The clamps keep
    // its sides from crossing on a very small table.
    const int right = std::clamp(int(std::floor(0.93 * w)) - 2, left, w);
    const int top = std::clamp(int(std::ceil(0.02 * h)) + 2, 0, h);
    const int bottom = std::clamp(int(std::floor(0.985 * h)) - 2, top, h);
    // The top and bottom bands take the full width and the side bands only the height between
    // them, so no pixel is painted twice. The order must stay fixed, as each area has its own
    // cache by index.
    const QRect areas[CLOTH_PARTS] = {
        QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)),
        QRect(0, 0, w, top),
        QRect(0, bottom, w, h - bottom),
        QRect(0, top, left, bottom - top),
        QRect(right, top, w - right, bottom - top),
    };
    for (int i = 0; i < CLOTH_PARTS; ++i) {
        if (areas[i].isEmpty()) continue;
        // A part's picture reaches the next whole device pixel past its
        // edge; the part under the copy's clip shows no more than its own.
        p.save();
        // Intersecting keeps a clip that the painter already has; replacing it would paint outside
        // the area asked for.
        p.setClipRect(areas[i], Qt::IntersectClip);
        parts[i].draw(p, areas[i], key, paint);
        p.restore();
    }
}

// What lies over the light pool and stays: the felt's shade and the trims.
void KaDamTable::_paint_over(QPainter& p) {
    // The shade is 35% black at the felt's far edge and fades to nothing at the near one; simple
    // shading goes without it.
    if (!simple()) {
        const QRectF box = _felt.boundingRect();
        QLinearGradient shade(QPointF(0, box.top()), QPointF(0, box.bottom()));
        shade.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.35f));
        shade.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawPolygon(_felt);
    }

    // Without this the trims' polygons would be filled with the shade's gradient a second time.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(FELT_TRIM, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolygon(_felt);
    p.setPen(QPen(RIM_TRIM, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolygon(_rim);
}
