/*
 * Paints a round token whose look is chosen by the palette string. A paint event goes through a
 * cache keyed by the token's state; the painting it wraps applies the spin, then paint_token()
 * lays down shadow and ring and hands the body to the first taker: a custom painter, a game
 * module, or the built-in branches of _paint_body(). Sizes are fractions of the ball's diameter d
 * or radius r, so a token scales as a whole.
 */
#include "games/kit/screen/mini_ball.h"

#include "core/lucky_card_rules.h"
#include "core/roulette_layout.h"
#include "core/seven_up_down_rules.h"
#include "core/spin_wheel_rules.h"
#include "core/titli_sorat_rules.h"
#include "games/kit/pieces/game_fonts.h"
#include "games/kit/pieces/outlined_text.h"
#include "games/kit/pieces/suit_pips.h"
#include "services/fx.h"
#include "services/game_registry.h"
#include "ui/components/tint_paint.h"
#include "ui/kit_paint.h"
#include "ui/ui_kit.h"

#include <QPainter>

#include <cmath>

QHash<QString, MiniBall::Painter> MiniBall::custom_palettes;

namespace {
const QColor RIM_DARK(0x8a5c0e);
const QColor RIM_GOLD(0xe9b84a);

// Gives a null image while there is no Fx instance, so callers test isNull() before drawing.
QImage tex(const QString& name) { return Fx::instance() ? Fx::instance()->tex(name) : QImage(); }

QFont heavy(int px) { return UiKit::sized(UiKit::black_font(), px); }

int digits(int n) { return int(QString::number(n).size()); }

void highlight(QPainter& p, QPointF c, double r) {
    TintPaint::glow(p, QRectF(c.x() - 0.55 * r, c.y() - 0.8 * r, 0.9 * r, 0.6 * r), QColor::fromRgbF(1, 1, 1, 0.35f));
}

// The discs go from the largest to the smallest, each leaving a rim of the one before. The face
// sits 0.06 r higher than the rest, so more of the darkened disc shows below it, like a thick
// edge.
void segment_token(QPainter& p, QPointF c, double r, const QColor& b) {
    KitPaint::disc(p, c, r, RIM_DARK);
    KitPaint::disc(p, c, 0.93 * r, RIM_GOLD);
    KitPaint::disc(p, c, 0.82 * r, UiKit::darkened(b, 0.3));
    KitPaint::disc(p, c - QPointF(0, 0.06 * r), 0.74 * r, b);
    highlight(p, c, r);
}

// Longer numbers get a smaller font to stay within the face: at d = 44 one digit is 19 px high and
// two digits are 16 px.
void segment_number(QPainter& p, QPointF c, double d, int n) {
    const int px = digits(n) == 1 ? int(0.44 * d) : int(0.38 * d);
    OutlinedText::draw(p, c, heavy(px), QString::number(n), QColor(0xfff6dc), QColor::fromRgbF(0, 0, 0, 0.5f), 3);
}

void kadam_number(QPainter& p, QPointF c, double d, int n) {
    const int px = digits(n) == 1 ? int(0.36 * d) : int(0.30 * d);
    OutlinedText::draw(p, c, heavy(px), QString::number(n), UiKit::darkened(UiKit::ball_colors(n).dark, 0.35));
}

void pocket_ball(QPainter& p, QPointF c, double d, int n) {
    const QImage img = tex(QStringLiteral("rball_") + RouletteLayout::color(n));
    if (!img.isNull()) p.drawImage(QRectF(c.x() - d / 2, c.y() - d / 2, d, d), img, QRectF(img.rect()));
}

// inner_k is the inner disc's share of the radius; what lies between it and 0.92 r stays visible
// as the gold band.
void medallion(QPainter& p, QPointF c, double r, const QColor& rim, const QColor& gold, double inner_k,
               const QColor& inner) {
    KitPaint::disc(p, c, r, rim);
    KitPaint::disc(p, c, 0.92 * r, gold);
    KitPaint::disc(p, c, inner_k * r, inner);
}
}  // namespace

MiniBall::MiniBall(int n, double diameter, bool with_ring, QWidget* parent)
    : QWidget(parent), number(n), ring(with_ring), _diameter(diameter) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    const int side = side_for(diameter);
    setMinimumSize(side, side);
    resize(side, side);
}

int MiniBall::side_for(double diameter) { return int(std::ceil(diameter * (1.0 + 2.0 * OVERHANG))); }

QSize MiniBall::sizeHint() const { return QSize(side_for(_diameter), side_for(_diameter)); }

QSize MiniBall::minimumSizeHint() const { return sizeHint(); }

// Only this setter asks for a repaint. After writing ring, show_number, palette or spin directly,
// the caller has to call update() itself.
void MiniBall::set_number(int n) {
    if (n == number) return;
    number = n;
    update();
}

void MiniBall::set_diameter(double d) {
    // The centre is taken in parent coordinates before the resize, which keeps the top left corner
    // and would otherwise shift the ball.
    const QPointF c = geometry().topLeft() + ball_center();
    _diameter = d;
    const int side = side_for(d);
    // The minimum changes first, because a smaller size would be held at the old minimum.
    setMinimumSize(side, side);
    resize(side, side);
    place_center(c);
}

QPointF MiniBall::ball_center() const { return QPointF(width() / 2.0, height() / 2.0); }

void MiniBall::place_center(QPointF c) {
    move(int(std::lround(c.x() - width() / 2.0)), int(std::lround(c.y() - height() / 2.0)));
}

void MiniBall::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The key holds the state the token is drawn from. The two flags share one number: 1 is ring
    // only, 2 is number only, 3 is both. Spin is written with 17 digits so that two close angles
    // don't give the same key.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                            .arg(number)
                            .arg(int(ring) + 2 * int(show_number))
                            .arg(palette)
                            .arg(spin, 0, 'g', 17)
                            .arg(width())
                            .arg(height());
    _cache.draw(p, rect(), key, [this](QPainter& q) {
        q.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        // The diameter is worked back from the widget's real size, so a side of 71 px draws a ball
        // of 71 / 1.6 = 44.375.
        const double d = std::min(width(), height()) / (1.0 + 2.0 * OVERHANG);
        const QPointF c = ball_center();
        if (spin != 0.0) {
            // Moving the origin to the centre and back makes the turn happen about the ball's
            // centre instead of the widget's corner. QPainter takes degrees, so a spin of π/2
            // becomes 90. Shadow and ring turn along with the body.
            q.translate(c);
            q.rotate(spin * 180.0 / M_PI);
            q.translate(-c);
        }
        paint_token(q, c, d);
    });
}

void MiniBall::paint_token(QPainter& p, QPointF c, double d) {
    TintPaint::glow(p, QRectF(c.x() - 0.5 * d, c.y() + 0.2 * d, d, 0.42 * d), QColor::fromRgbF(0, 0, 0, 0.45f));
    if (ring)
        TintPaint::glow(p, QRectF(c.x() - 0.75 * d, c.y() - 0.75 * d, 1.5 * d, 1.5 * d),
                        QColor::fromRgbF(1, 0.86f, 0.4f, 0.55f));
    auto it = custom_palettes.constFind(palette);
    // An entry here ends the search even when its function is empty; then only the shadow and ring
    // are drawn.
    if (it != custom_palettes.constEnd()) {
        if (it.value()) it.value()(this, p, c, d);
        return;
    }
    // A built game draws its own tokens.
    if (const GameModule* module = GameRegistry::find_palette(palette); module && module->paint_token) {
        module->paint_token(p, c, d, number, show_number);
        return;
    }
    _paint_body(p, c, d);
}

// Picks the body by palette name, and a name without a branch of its own ends in the last one.
// Where a picture is missing the body is left out, but the number is still drawn over the shadow.
void MiniBall::_paint_body(QPainter& p, QPointF c, double d) {
    const double r = d / 2.0;
    const QRectF square(c.x() - r, c.y() - r, d, d);
    const int n = number;
    if (palette == QLatin1String("kadam")) {
        const QImage img = Fx::instance() ? Fx::instance()->ball_tex(n) : QImage();
        if (!img.isNull()) p.drawImage(square, img, QRectF(img.rect()));
        if (show_number) kadam_number(p, c, d, n);
    } else if (palette == QLatin1String("roulette")) {
        pocket_ball(p, c, d, n);
        if (show_number) {
            const QString code = RouletteLayout::code(n);
            // The size follows the length of the code as text, not the value of n: at d = 44 one
            // character gets 20 px and a longer code 17 px.
            const int px = code.size() == 1 ? int(0.46 * d) : int(0.40 * d);
            OutlinedText::draw(p, c, heavy(px), code, Qt::white, QColor::fromRgbF(0, 0, 0, 0.6f), 3);
        }
    } else if (palette == QLatin1String("wheel12") || palette == QLatin1String("sud") ||
               palette == QLatin1String("lucky")) {
        // The last two colours serve "lucky" alone: numbers up to 10 take the first, 11 and above
        // the second.
        const QColor b = palette == QLatin1String("wheel12") ? SpinWheelRules::color(n)
                         : palette == QLatin1String("sud")   ? SevenUpDownRules::color_of_total(n)
                         : n <= 10                           ? QColor(0x6d24b8)
                                                             : QColor(0x1f47c2);
        segment_token(p, c, r, b);
        if (show_number) segment_number(p, c, d, n);
    } else if (palette == QLatin1String("andar_bahar")) {
        const QColor b = n == 1 ? QColor(0x1d4ed8) : QColor(0xb91c1c);
        KitPaint::disc(p, c, r, QColor(0x8a6a1f));
        KitPaint::disc(p, c, 0.9 * r, UiKit::darkened(b, 0.25));
        KitPaint::disc(p, c - QPointF(0, 0.08 * r), 0.8 * r, b);
        highlight(p, c, r);
        if (show_number) {
            // 1 gives a blue A and 2 a red B; another number keeps the red face and shows a
            // question mark.
            const QString letter = n == 1 ? QStringLiteral("A") : n == 2 ? QStringLiteral("B") : QStringLiteral("?");
            OutlinedText::draw(p, c, heavy(int(0.5 * d)), letter, QColor(0xfff4d6), QColor::fromRgbF(0, 0, 0, 0.45f),
                               3);
        }
    } else if (palette == QLatin1String("card12")) {
        medallion(p, c, r, RIM_DARK, RIM_GOLD, 0.82, QColor(0xfbf3dc));
        const QString card = LuckyCardRules::card_of_number(n);
        // A number without a card leaves the medallion blank. This palette and "titli" ignore
        // show_number.
        if (card.isEmpty()) return;
        const QString suit = LuckyCardRules::suit(card);
        QFont serif = GameFonts::serif();
        // setPixelSize() needs a value above zero, which a very small ball would not reach.
        serif.setPixelSize(std::max(1, int(0.4 * d)));
        OutlinedText::draw(p, c - QPointF(0.2 * r, 0), serif, LuckyCardRules::rank(card), SuitPips::color(suit));
        SuitPips::draw(p, suit, c + QPointF(0.36 * r, 0.05 * r), 0.32 * d);
    } else if (palette == QLatin1String("titli")) {
        medallion(p, c, r, RIM_DARK, RIM_GOLD, 0.82, QColor(0x3d0f5c));
        const QString id = TitliSoratRules::symbol_of_number(n);
        const QImage img = TitliSoratRules::texture(id);
        // The picture spans 0.78 r each way from the centre, just short of the inner disc's 0.82
        // r.
        if (!img.isNull()) p.drawImage(QRectF(c.x() - 0.78 * r, c.y() - 0.78 * r, 1.56 * r, 1.56 * r), img,
                                       QRectF(img.rect()));
    } else {
        pocket_ball(p, c, d, n);
        if (show_number) kadam_number(p, c, d, n);
    }
}
