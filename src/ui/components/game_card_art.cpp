#include "ui/components/game_card_art.h"

#include "services/fx.h"
#include "services/game_registry.h"
#include "ui/components/art_paint.h"
#include "ui/components/symbol_dice_art.h"
#include "ui/paint_cache.h"
#include "ui/ui_kit.h"

#include <QPainter>
#include <QPainterPath>
#include <QHash>
#include <QPaintEvent>

#include <algorithm>

namespace {
// Pictures of catalog games not built yet; a game's entry moves into its module
// when it is built. Each returns the number of symbol faces it painted.
using UnbuiltArt = std::function<int(QPainter& p, QPointF c, double r)>;

int paint_roulette(QPainter& p, QPointF c, double r, bool american) {
    if (Fx* fx = Fx::instance())
        ArtPaint::image(p, fx->tex(american ? QStringLiteral("roulette_wheel_us") : QStringLiteral("roulette_wheel")),
                        QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
    return 0;
}

const QHash<QString, UnbuiltArt>& unbuilt_art() {
    static const QHash<QString, UnbuiltArt> by_slug{
        {QStringLiteral("jhandi-munda"), [](QPainter& p, QPointF c, double r) { return SymbolDiceArt::draw_jhandi(p, c, r); }},
        {QStringLiteral("bau-cua-ca-cop"), [](QPainter& p, QPointF c, double r) { return SymbolDiceArt::draw_bau(p, c, r); }},
        {QStringLiteral("european-roulette"), [](QPainter& p, QPointF c, double r) { return paint_roulette(p, c, r, false); }},
        {QStringLiteral("american-roulette"), [](QPainter& p, QPointF c, double r) { return paint_roulette(p, c, r, true); }},
    };
    return by_slug;
}
}  // namespace

// Outline clockwise from the tip of the near ear.
const std::array<QPointF, 16> GameCard::Art::HORSE_HEAD{{
    {0.22, -1.02}, {0.36, -0.66}, {0.60, -0.40}, {0.84, 0.02}, {0.98, 0.80}, {0.22, 0.80},
    {0.06, 0.36},  {-0.34, 0.44}, {-0.70, 0.62}, {-0.94, 0.56}, {-1.04, 0.36}, {-0.96, 0.12},
    {-0.50, -0.30}, {-0.16, -0.58}, {0.04, -0.70}, {0.10, -0.96},
}};

// The mane along the crest of the neck, from the poll down.
const std::array<QPointF, 10> GameCard::Art::HORSE_MANE{{
    {0.30, -0.70}, {0.52, -0.80}, {0.78, -0.52}, {1.02, -0.12}, {1.16, 0.34},
    {1.10, 0.80},  {0.98, 0.80},  {0.84, 0.02},  {0.60, -0.40}, {0.36, -0.66},
}};

GameCard::Art::Art(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

double GameCard::Art::scale_for(QSizeF size) { return SCALE * std::min(size.width(), size.height()); }

QPointF GameCard::Art::centre_for(QSizeF size) {
    const double r = scale_for(size);
    return {size.width() - r - RIGHT_INSET, r + TOP_INSET};
}

QString GameCard::Art::chip_key_for(const QString& slug) {
    // FNV-1a: stable across runs and platforms, unlike qHash.
    quint32 h = 2166136261u;
    for (const char byte : slug.toUtf8()) {
        h ^= quint8(byte);
        h *= 16777619u;
    }
    return Fx::CHIP_KEYS[int(h % quint32(Fx::CHIP_KEYS.size()))];
}

void GameCard::Art::refresh() {
    ++_generation;
    update();
}

void GameCard::Art::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ++_generation;
}

void GameCard::Art::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) return;
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // Kept in the device pixels the card is shown at, so a scaled window
    // copies it pixel for pixel instead of shrinking or stretching it.
    _cache.draw(p, rect(), QString::number(_generation), [this](QPainter& q) {
        _symbols = paint(q, QSizeF(size()), slug, accent, glyph, dim);
        ++_draws;
    });
}

int GameCard::Art::paint(QPainter& p, QSizeF size, const QString& slug, const QColor& accent, const QString& glyph,
                         bool dim) {
    const double r = scale_for(size);
    const QPointF c = centre_for(size);
    int symbols = 0;
    ArtPaint::glow(p, c, GLOW_RADIUS * r, accent, GLOW_ALPHA);
    // The game's own picture, else the one kept here for a game not built yet, else its chip.
    const GameModule* module = GameRegistry::find(slug);
    const auto unbuilt = unbuilt_art().constFind(slug);
    if (module && module->paint_card)
        module->paint_card(p, c, r);
    else if (unbuilt != unbuilt_art().constEnd())
        symbols = unbuilt.value()(p, c, r);
    else
        paint_chip_face(p, c, r, slug, accent, glyph);

    if (dim) p.fillRect(QRectF(QPointF(0, 0), size), QColor::fromRgbF(0, 0, 0, float(DIM_ALPHA)));
    return symbols;
}

void GameCard::Art::paint_chip_face(QPainter& p, QPointF c, double r, const QString& slug, const QColor& accent,
                                    const QString& glyph) {
    if (Fx* fx = Fx::instance()) {
        const QImage face = fx->tex(QStringLiteral("chip_face_") + chip_key_for(slug));
        ArtPaint::image(p, face, QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), UiKit::lightened(accent, CHIP_LIGHTEN));
    }
    if (glyph.isEmpty()) return;
    const int px = std::max(1, int((glyph.size() <= 1 ? 0.9 : 0.62) * r));
    QFont font = UiKit::sized(UiKit::black_font(), px);
    QPainterPath path;
    const QFontMetricsF fm(font);
    const double w = fm.horizontalAdvance(glyph);
    path.addText(QPointF(c.x() - w / 2, c.y() + (fm.ascent() - fm.descent()) / 2), font, glyph);
    p.save();
    p.setPen(QPen(QColor(0, 0, 0, 200), std::max(2.0, r * 0.08), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.restore();
}

void GameCard::Art::paint_horse(QPainter& p, QPointF c, double r) {
    auto at = [&](QPointF u) { return c + u * r; };
    auto poly = [&](const auto& points) {
        QPolygonF out;
        for (const QPointF& u : points) out << at(u);
        return out;
    };
    p.save();
    p.setPen(Qt::NoPen);

    // Mane behind the head.
    p.setBrush(QColor(0x2a1409));
    p.drawPolygon(poly(HORSE_MANE));

    // Chestnut head, lighter toward the muzzle.
    QLinearGradient coat(at({0.8, -0.5}), at({-0.95, 0.5}));
    coat.setColorAt(0.0, QColor(0x6e3212));
    coat.setColorAt(0.55, QColor(0x9c4a1c));
    coat.setColorAt(1.0, QColor(0xc9794a));
    p.setBrush(coat);
    p.drawPolygon(poly(HORSE_HEAD));

    // Far ear peeking behind the near one.
    p.setBrush(QColor(0x5a280e));
    p.drawPolygon(QPolygonF{at({0.0, -0.66}), at({-0.02, -0.98}), at({0.12, -0.70})});

    // White blaze down the face.
    p.setBrush(QColor(0xf6efe4));
    p.drawPolygon(QPolygonF{at({-0.14, -0.50}), at({-0.02, -0.44}), at({-0.66, 0.22}), at({-0.84, 0.26}),
                            at({-0.80, 0.14})});

    // Forelock over the brow.
    p.setBrush(QColor(0x2a1409));
    p.drawPolygon(QPolygonF{at({0.04, -0.70}), at({0.22, -0.62}), at({-0.08, -0.30}), at({-0.22, -0.36})});

    // Eye and nostril.
    p.setBrush(QColor(0x120804));
    p.drawEllipse(at({-0.24, -0.14}), 0.085 * r, 0.07 * r);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(at({-0.265, -0.165}), 0.025 * r, 0.025 * r);
    p.setBrush(QColor(0x3a1a0a));
    p.drawEllipse(at({-0.86, 0.36}), 0.07 * r, 0.05 * r);

    // Gold bridle: noseband, cheek strap and brow band.
    QPen gold(UiKit::GOLD, std::max(1.5, 0.07 * r), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(gold);
    p.setBrush(Qt::NoBrush);
    p.drawLine(at({-0.60, 0.04}), at({-0.50, 0.56}));
    p.drawLine(at({-0.06, -0.46}), at({-0.14, 0.40}));
    p.drawLine(at({-0.10, -0.56}), at({0.28, -0.52}));
    p.drawLine(at({-0.14, 0.40}), at({-0.50, 0.50}));
    p.setPen(Qt::NoPen);
    p.setBrush(UiKit::GOLD_2);
    p.drawEllipse(at({-0.12, 0.02}), 0.06 * r, 0.06 * r);
    p.restore();
}
