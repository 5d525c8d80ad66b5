#include "screens/lobby/featured_card.h"
#include "screens/lobby/scene_bounds.h"

#include "engine/clock.h"
#include "engine/stage.h"
#include "ui/components/die_3d.h"
#include "services/fx.h"
#include "services/game_registry.h"
#include "services/router.h"
#include "ui/components/art_paint.h"
#include "ui/components/game_card_live_dot.h"
#include "ui/components/gloss_button.h"
#include "ui/kit_label.h"
#include "ui/ui_kit.h"

#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>

namespace {
constexpr int RADIUS = 26;
constexpr int PIGGY_W = 28;
constexpr int PIGGY_H = 22;
// Logical pixels around a scene's recorded bounds: its antialiased edges.
constexpr int SCENE_MARGIN = 2;

struct BallPlace {
    int n;
    QPointF at;
    double d;
    QRectF square() const { return {at.x() - d / 2, at.y() - d / 2, d, d}; }
};

// 7, 3 and 10, each bobbing on its own beat, in the order they are painted.
std::array<BallPlace, 3> ball_places(QPointF c, double r, double t) {
    const struct {
        int n;
        double dx, dy, d, beat;
    } balls[] = {{7, -0.78, 0.22, 0.86, 0.0}, {3, 0.78, 0.26, 0.86, 1.7}, {10, 0.0, -0.18, 1.02, 3.1}};
    std::array<BallPlace, 3> out;
    for (size_t i = 0; i < out.size(); ++i) {
        const auto& b = balls[i];
        const double bob = std::sin(2.2 * t + b.beat) * 0.06 * r;
        out[i] = {b.n, c + QPointF(b.dx * r, b.dy * r + bob), b.d * r};
    }
    return out;
}

void paint_balls(QPainter& p, QPointF c, double r, double t) {
    for (const BallPlace& b : ball_places(c, r, t)) ArtPaint::ball(p, b.at, b.d, b.n);
}

void paint_dice(QPainter& p, QPointF c, double r, double t, const QList<int>& values) {
    const int n = int(values.size());
    for (int i = 0; i < n; ++i) {
        const double x = n == 1 ? 0.0 : (-0.72 + 1.44 * i / (n - 1)) * r;
        const double y = (i == n / 2 && n % 2 == 1 ? 0.3 : 0.0) * r + std::sin(2.0 * t + 1.9 * i) * 0.05 * r;
        const double yaw = -0.5 + 1.0 * i / std::max(1, n - 1) + 0.12 * std::sin(0.9 * t + i);
        Die3D::draw(p, c + QPointF(x, y), (n == 2 ? 0.95 : 0.78) * r, Die3D::basis_for(values[i], yaw));
    }
}

void paint_roulette(QPainter& p, QPointF c, double r, double t, bool american) {
    Fx* fx = Fx::instance();
    if (!fx) return;
    const QRectF square(c.x() - r, c.y() - r, 2 * r, 2 * r);
    ArtPaint::image(p, fx->tex(QStringLiteral("roulette_bowl")), square.adjusted(-0.08 * r, -0.08 * r, 0.08 * r, 0.08 * r));
    const QImage wheel = fx->tex(american ? QStringLiteral("roulette_wheel_us") : QStringLiteral("roulette_wheel"));
    if (!wheel.isNull()) {
        p.save();
        p.translate(c);
        p.rotate(t * 24.0);
        ArtPaint::image(p, wheel, QRectF(-0.86 * r, -0.86 * r, 1.72 * r, 1.72 * r));
        p.restore();
    }
    const double a = -t * 1.9;
    const QPointF ball = c + QPointF(std::cos(a), std::sin(a)) * 0.72 * r;
    ArtPaint::image(p, fx->tex(QStringLiteral("roulette_ball")),
                    QRectF(ball.x() - 0.09 * r, ball.y() - 0.09 * r, 0.18 * r, 0.18 * r));
}
// Scenes of catalog games not built yet; a game's entry moves into its module
// when it is built.
const QHash<QString, GameModule::PicturePainter>& unbuilt_pictures() {
    static const QHash<QString, GameModule::PicturePainter> by_slug{
        {QStringLiteral("european-roulette"),
         [](QPainter& p, QPointF c, double r, double t) { paint_roulette(p, c, r, t, false); }},
        {QStringLiteral("american-roulette"),
         [](QPainter& p, QPointF c, double r, double t) { paint_roulette(p, c, r, t, true); }},
        {QStringLiteral("lucky-3-dice"), [](QPainter& p, QPointF c, double r, double t) { paint_dice(p, c, r, t, {3, 6, 2}); }},
        {QStringLiteral("7-up-7-down"), [](QPainter& p, QPointF c, double r, double t) { paint_dice(p, c, r, t, {3, 4}); }},
    };
    return by_slug;
}

// The scene a page shows when neither the game's module nor the list of
// unbuilt games has one: the balls.
bool shows_balls(const QString& slug) {
    const GameModule* module = GameRegistry::find(slug);
    return !(module && module->paint_picture) && !unbuilt_pictures().contains(slug);
}
}  // namespace

LobbyScreen::FeaturedCard::FeaturedCard(const QVariantMap& lobby_row, QWidget* parent)
    : QFrame(parent), row(lobby_row) {
    setObjectName(QStringLiteral("Featured_") + slug());
    _animated = Fx::instance() && Fx::instance()->ambient_motion();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(28, 22, 12, 22);
    layout->setSpacing(8);
    auto* column = new QVBoxLayout;
    column->setSpacing(6);

    auto* tag = new QHBoxLayout;
    tag->setSpacing(8);
    auto* dot = new GameCard::LiveDot;
    dot->setFixedSize(18, 18);
    tag->addWidget(dot, 0, Qt::AlignVCenter);
    tag->addWidget(UiKit::label(QStringLiteral("LIVE"), 16, QColor(0xff6b7d), true), 0, Qt::AlignVCenter);
    tag->addStretch(1);
    column->addLayout(tag);

    // The picture has its own area, so the name needs no outline here.
    column->addWidget(UiKit::label(row.value(QStringLiteral("name")).toString(), 34, UiKit::TEXT, true));
    KitLabel* tagline = UiKit::label(row.value(QStringLiteral("tagline")).toString(), 19, UiKit::TEXT_SOFT);
    tagline->setWordWrap(true);
    column->addWidget(tagline);
    _live = UiKit::label(CONNECTING, 20, UiKit::GOLD_2, true);
    column->addWidget(_live);

    _gullak_row = new QWidget;
    auto* g = new QHBoxLayout(_gullak_row);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(8);
    const QImage piggy = Fx::instance() ? Fx::instance()->tex(QStringLiteral("piggy")) : QImage();
    if (QLabel* icon = UiKit::picture(piggy, QSize(PIGGY_W, PIGGY_H))) g->addWidget(icon, 0, Qt::AlignVCenter);
    _gullak_bar = new GullakMeter::Bar;
    _gullak_bar->setFixedSize(120, 10);
    g->addWidget(_gullak_bar, 0, Qt::AlignVCenter);
    _gullak_label = UiKit::label(QStringLiteral("Gullak"), 16, UiKit::TEXT_SOFT, true);
    g->addWidget(_gullak_label, 0, Qt::AlignVCenter);
    g->addStretch(1);
    column->addWidget(_gullak_row);
    column->addStretch(1);

    _play = new GlossButton(QStringLiteral("PLAY NOW"), GlossButton::Look::GOLD, 58, 22);
    _play->setMinimumWidth(200);
    column->addWidget(_play, 0, Qt::AlignLeft);
    layout->addLayout(column, 3);

    // The picture is painted by the page itself, under this empty area.
    _art = new QWidget;
    _art->setAttribute(Qt::WA_TransparentForMouseEvents);
    _art->setMinimumWidth(230);
    layout->addWidget(_art, 2);

    for (QWidget* w : findChildren<QWidget*>())
        if (w != _play) w->setAttribute(Qt::WA_TransparentForMouseEvents);

    connect(_play, &QAbstractButton::clicked, this, [this]() {
        if (UiKit::was_drag(_play)) return;
        if (Router* router = Router::instance()) router->open_game(slug());
    });
    if (_animated)
        if (Clock* clock = Clock::instance())
            connect(clock, &Clock::frame, this, [this](double dt) {
                // A page slid out of the carousel has nothing to mark.
                if (!_art || !isVisible() || visibleRegion().isEmpty()) {
                    t += dt;
                    _scene_was = {};
                    return;
                }
                // Only where the scene lay when last painted and lies now:
                // the backdrop and the rest of the page stand still.
                if (_scene_was.isNull()) _scene_was = scene_bounds();
                t += dt;
                const QRect now = scene_bounds();
                const QRect dirty = now | _scene_was;
                _scene_was = now;
                if (!dirty.isEmpty()) Stage::update_apart(this, dirty);
            });
}

QString LobbyScreen::FeaturedCard::slug() const { return row.value(QStringLiteral("slug")).toString(); }

void LobbyScreen::FeaturedCard::set_live(const QString& text) {
    if (!_live) return;
    _live->setText(text.isEmpty() ? CONNECTING : text);
}

void LobbyScreen::FeaturedCard::set_gullak(bool enabled, double percent, bool hot) {
    if (!_gullak_row) return;
    _gullak_row->setVisible(enabled);
    // Each pass of the lobby hands the status over again, mostly unchanged.
    const double value = std::clamp(percent / 100.0, 0.0, 1.0);
    if (_gullak_bar->value != value || _gullak_bar->hot != hot) {
        _gullak_bar->value = value;
        _gullak_bar->hot = hot;
        _gullak_bar->update();
    }
    _gullak_label->setText(hot ? READY : QStringLiteral("Gullak %1%").arg(int(std::floor(percent))));
}

void LobbyScreen::FeaturedCard::paint_picture(QPainter& p, const QRectF& area, const QString& slug,
                                              const QColor& accent, double t) {
    paint_picture_glow(p, area, accent);
    paint_picture_scene(p, area, slug, t);
}

void LobbyScreen::FeaturedCard::paint_picture_glow(QPainter& p, const QRectF& area, const QColor& accent) {
    const double r = 0.36 * std::min(area.width(), area.height());
    ArtPaint::glow(p, area.center(), 1.6 * r, accent, 0.45);
}

void LobbyScreen::FeaturedCard::paint_picture_scene(QPainter& p, const QRectF& area, const QString& slug, double t) {
    const double r = 0.36 * std::min(area.width(), area.height());
    const QPointF c = area.center();
    // The game's own scene, else the one kept here for a game not built yet, else the balls.
    const GameModule* module = GameRegistry::find(slug);
    const auto unbuilt = unbuilt_pictures().constFind(slug);
    if (module && module->paint_picture)
        module->paint_picture(p, c, r, t);
    else if (unbuilt != unbuilt_pictures().constEnd())
        unbuilt.value()(p, c, r, t);
    else
        paint_balls(p, c, r, t);
}

QRect LobbyScreen::FeaturedCard::scene_bounds() const {
    if (!_art) return {};
    const QRectF art(_art->geometry());
    QRectF bounds;
    if (shows_balls(slug())) {
        // Each ball's number lies inside its ball.
        const double r = 0.36 * std::min(art.width(), art.height());
        for (const BallPlace& b : ball_places(art.center(), r, t)) bounds |= b.square();
    } else {
        // Gathered, not painted.
        SceneBounds gather;
        {
            QPainter q(&gather);
            q.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
            paint_picture_scene(q, art, slug(), t);
        }
        bounds = gather.bounds();
    }
    // The margin takes the antialiased rim.
    const QRect drawn = bounds.toAlignedRect();
    if (drawn.isEmpty()) return {};
    return drawn.adjusted(-SCENE_MARGIN, -SCENE_MARGIN, SCENE_MARGIN, SCENE_MARGIN) & rect();
}

void LobbyScreen::FeaturedCard::in_bands(QPainter& p, const QRectF& area, const std::function<void(QPainter&)>& draw) {
    ArtPaint::in_bands(p, area, draw);
}

void LobbyScreen::FeaturedCard::release_pictures() {
    _backdrop.clear();
    for (DeviceSprite& b : _balls) b.clear();
}

void LobbyScreen::FeaturedCard::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const QColor accent = row.value(QStringLiteral("accent"), QColor(Qt::white)).value<QColor>();
    const QColor accent_2 = row.value(QStringLiteral("accent_2"), QColor(Qt::black)).value<QColor>();
    QPainterPath shape;
    shape.addRoundedRect(r, RADIUS, RADIUS);
    // The page's look depends only on its size and its colours.
    const QRectF art = _art ? QRectF(_art->geometry()) : QRectF();
    const QString key = QStringLiteral("%1x%2|%3|%4|%5,%6,%7,%8")
                            .arg(width())
                            .arg(height())
                            .arg(accent.rgba())
                            .arg(accent_2.rgba())
                            .arg(art.x())
                            .arg(art.y())
                            .arg(art.width())
                            .arg(art.height());
    // The rim goes into the same picture as the backdrop: the scene stays
    // within its area, well inside the rim, so it never lies over the rim.
    const auto backdrop = [&](QPainter& q) {
        q.setRenderHints(p.renderHints());
        QLinearGradient bg(r.topLeft(), r.bottomRight());
        bg.setColorAt(0.0, UiKit::darkened(accent, 0.35));
        bg.setColorAt(0.55, UiKit::darkened(accent_2, 0.55));
        bg.setColorAt(1.0, UiKit::darkened(UiKit::BG, 0.2));
        q.fillPath(shape, bg);
        QLinearGradient shade(r.topLeft(), r.topRight());
        shade.setColorAt(0.0, QColor(0, 0, 0, 110));
        shade.setColorAt(0.6, QColor(0, 0, 0, 0));
        q.fillPath(shape, shade);
        // The glow behind the scene stands still.
        if (_art) {
            q.save();
            q.setClipPath(shape, Qt::IntersectClip);
            paint_picture_glow(q, art, accent);
            q.restore();
        }
        q.setPen(QPen(UiKit::at(accent, 70), 2));
        q.setBrush(Qt::NoBrush);
        q.drawPath(shape);
    };
    // A level band at a time: a tall copy goes to Qt's painting threads.
    in_bands(p, QRectF(event->region().boundingRect()),
             [&](QPainter& band) { _backdrop.draw(band, rect(), key, backdrop); });
    if (_art) {
        p.save();
        // Inside the rounded corners' reach the shape clips nothing; a frame
        // that repaints only there goes without the cost of clipping to it.
        const double corner = RADIUS * (1.0 - std::numbers::sqrt2 / 2.0) + 2.0;
        const QRectF in = r.adjusted(corner, corner, -corner, -corner);
        const QRect inside(QPoint(int(std::ceil(in.left())), int(std::ceil(in.top()))),
                           QPoint(int(std::floor(in.right())) - 1, int(std::floor(in.bottom())) - 1));
        if (!(event->region() - inside).isEmpty()) p.setClipPath(shape);
        if (shows_balls(slug())) {
            // Each ball a kept picture copied where it bobs to; only the
            // places change from frame to frame.
            const double radius = 0.36 * std::min(art.width(), art.height());
            const auto places = ball_places(art.center(), radius, t);
            for (size_t i = 0; i < places.size(); ++i) {
                const BallPlace& b = places[i];
                const QRectF square = b.square();
                in_bands(p, square, [&](QPainter& q) {
                    _balls[i].draw(q, square.topLeft(), square.size(), QStringLiteral("%1|%2").arg(b.n).arg(b.d), 1.0,
                                   [&b](QPainter& r) { ArtPaint::ball(r, QPointF(b.d / 2, b.d / 2), b.d, b.n); });
                });
            }
        } else {
            paint_picture_scene(p, art, slug(), t);
        }
        p.restore();
    }
}
