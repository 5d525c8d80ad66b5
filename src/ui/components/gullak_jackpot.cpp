/*
 * Draws one game's pot as a pressable tile and turns a tap into a route or a toast. apply_status
 * stores the latest status and sets the target, progress, while painting reads _shown, which
 * either jumps to the target or is moved towards it by _on_frame. The first show decides which, by
 * looking for ambient motion and a clock. Heat is judged on the target, and it drives the pulse,
 * the colours and the caption. The painter works in layers, so the order of steps in paintEvent
 * decides what covers or dims what.
 */
#include "ui/components/gullak_jackpot.h"

#include "core/points.h"
#include "engine/clock.h"
#include "services/fx.h"
#include "services/router.h"
#include "services/sfx.h"
#include "ui/ui_kit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {
constexpr double PAD = 18.0;
constexpr double RADIUS = 20.0;
constexpr double PIGGY = 104.0;
constexpr double BAR_H = 12.0;
const QColor PALE_GOLD(0xfff1b8);
}  // namespace

// The row is kept as handed in and read by key on demand, so a missing key gives an empty slug or
// a tile that isn't playable.
GullakJackpot::GullakJackpot(const QVariantMap& lobby_row, QWidget* parent) : QAbstractButton(parent), row(lobby_row) {
    setFocusPolicy(Qt::NoFocus);
    setMinimumHeight(HEIGHT);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::pressed, this, [this]() {
        if (Fx* fx = Fx::instance()) fx->pop(this, PRESS_SCALE, PRESS_SECONDS);
        update();
    });
    connect(this, &QAbstractButton::released, this, [this]() { update(); });
    connect(this, &QAbstractButton::clicked, this, [this]() { _tapped(); });
}

QSize GullakJackpot::sizeHint() const { return QSize(320, HEIGHT); }

QString GullakJackpot::slug() const { return row.value(QStringLiteral("slug")).toString(); }

bool GullakJackpot::playable() const { return row.value(QStringLiteral("playable")).toBool(); }

void GullakJackpot::apply_status(const QJsonObject& status) {
    loaded = true;
    enabled = status.value(QStringLiteral("enabled")).toBool(false);
    const QJsonValue percent = status.value(QStringLiteral("progress_percent"));
    // The percentage may come as a number or as text; text that isn't a number reads as 0.
    double value = percent.isString() ? percent.toString().toDouble() : percent.toDouble(0.0);
    // Text such as "nan" parses to a real NaN, which std::clamp would hand back unchanged, so it
    // has to be replaced before the clamp.
    if (!std::isfinite(value)) value = 0.0;
    progress = std::clamp(value, 0.0, 100.0);
    pool_cents = Points::parse_or_zero(status.value(QStringLiteral("pool_balance")));
    armed = status.value(QStringLiteral("state")).toString() == QLatin1String("armed");
    Fx* fx = Fx::instance();
    // Without ambient motion the drawn percentage takes the new value here, instead of being
    // walked there frame by frame.
    if (!fx || !fx->ambient_motion()) _shown = progress;
    update();
}

// This tests progress and not _shown, so a pot that jumps to 95 counts as hot while its drawn fill
// is still rising. A disabled pot is not hot, whatever its state.
bool GullakJackpot::is_hot() const { return enabled && (armed || progress >= HOT_PERCENT); }

// The sine is moved into 0 to 1, one beat lasting about 1.26 seconds at speed 5. Only _on_frame
// advances _time, so a hot tile that isn't animated rests at 0.5.
double GullakJackpot::pulse() const { return is_hot() ? 0.5 + 0.5 * std::sin(PULSE_SPEED * _time) : 0.0; }

// The number comes from _shown, so it climbs together with the fill; 89.6 is written as 90%.
QString GullakJackpot::figure_text() const {
    if (!loaded) return QStringLiteral("…");
    if (!enabled) return QStringLiteral("Gullak off");
    return QStringLiteral("%1%").arg(int(std::lround(_shown)));
}

// The order matters: an enabled pot says FILLING even when its game can't be played, and a
// playable game whose pot is off gets no caption.
QString GullakJackpot::caption_text() const {
    if (is_hot()) return QStringLiteral("READY TO BURST");
    if (enabled) return QStringLiteral("FILLING");
    if (!playable()) return QStringLiteral("COMING SOON");
    return {};
}

void GullakJackpot::showEvent(QShowEvent* event) {
    QAbstractButton::showEvent(event);
    // Later shows must stop here, because a second connect would run _on_frame twice per frame and
    // double the speed of the motion.
    if (_entered) return;
    // Decided once, when the tile first shows.
    _entered = true;
    Fx* fx = Fx::instance();
    Clock* clock = Clock::instance();
    _animating = fx && fx->ambient_motion() && clock;
    if (_animating) connect(clock, &Clock::frame, this, &GullakJackpot::_on_frame);
    else _shown = progress;
}

void GullakJackpot::_on_frame(double dt) {
    _time += dt;
    // Each frame closes a share of the remaining gap: from 0 towards 80 with dt 0.1 the share is
    // 0.3, giving 24 and then 40.8. The cap at 1 makes a frame longer than a third of a second
    // land on the target instead of passing it.
    _shown += (progress - _shown) * std::min(1.0, FOLLOW_RATE * dt);
    // The steps shrink without quite arriving, so the last hundredth is closed at once.
    if (std::abs(progress - _shown) < 0.01) _shown = progress;
    update();
}

void GullakJackpot::_tapped() {
    if (UiKit::was_drag(this)) return;
    Router* router = Router::instance();
    if (playable()) {
        if (Sfx* sfx = Sfx::instance()) sfx->play(QStringLiteral("bet_accepted"));
        if (router) router->open_game(slug());
        return;
    }
    if (router)
        router->toast(QStringLiteral("%1 is %2.").arg(row.value(QStringLiteral("name")).toString(),
                                                       row.value(QStringLiteral("state_label")).toString().toLower()),
                      QStringLiteral("info"));
}

// Layers the piggy from back to front: glow, faint full picture, gold copy clipped to the level,
// then a brightening pass while hot. With no picture nothing is drawn, not even the glow, and
// paintEvent moves the text to the left edge.
void GullakJackpot::_draw_piggy(QPainter& p, const QRectF& box, double level, double pulse) const {
    const QImage piggy = Fx::instance() ? Fx::instance()->tex(QStringLiteral("piggy")) : QImage();
    if (piggy.isNull()) return;
    // The warm glow behind the piggy, brighter with the pulse.
    QRadialGradient glow(box.center(), box.width() * 0.62);
    glow.setColorAt(0.0, QColor(255, 196, 90, int(70 + 110 * pulse)));
    glow.setColorAt(1.0, QColor(255, 196, 90, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(box.center(), box.width() * 0.62, box.width() * 0.62);

    const QRectF target = box;
    p.save();
    p.setOpacity(0.45);
    p.drawImage(target, piggy);
    p.restore();

    if (enabled && level > 0.0) {
        // The piggy's own shape in gold, with a shimmering band along the top of the fill.
        QImage gold(piggy.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so it must be cleared before the piggy is drawn
        // into it.
        gold.fill(Qt::transparent);
        // The band is placed in the picture's own pixels, while the clip further down uses widget
        // units. With level 0.25 and a picture 200 high, band_y is 150, three quarters down, which
        // is also where the clip begins in the box.
        const double band_y = gold.height() * (1.0 - level);
        const double band_h = std::max(4.0, gold.height() * 0.07);
        {
            // The inner block ends this painter before the finished image is drawn with p.
            QPainter g(&gold);
            g.drawImage(0, 0, piggy);
            // SourceIn keeps the gradient only where the piggy is already opaque, turning the
            // picture into a gold silhouette.
            g.setCompositionMode(QPainter::CompositionMode_SourceIn);
            QLinearGradient fill(0, 0, 0, gold.height());
            fill.setColorAt(0.0, UiKit::GOLD_2);
            fill.setColorAt(1.0, UiKit::GOLD);
            g.fillRect(gold.rect(), fill);
            const double shimmer = 0.5 + 0.5 * std::sin(_time * 3.0);
            QLinearGradient band(0, band_y, 0, band_y + band_h);
            band.setColorAt(0.0, QColor(255, 255, 255, int(120 + 100 * shimmer)));
            band.setColorAt(1.0, QColor(255, 255, 255, 0));
            // SourceAtop lays the band over the gold without spilling into the transparent
            // surroundings.
            g.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            g.fillRect(QRectF(0, band_y, gold.width(), band_h), band);
        }
        const double top = target.bottom() - target.height() * level;
        p.save();
        p.setClipRect(QRectF(target.left(), top, target.width(), target.bottom() - top));
        p.drawImage(target, gold);
        p.restore();
    }
    if (pulse > 0.0) {
        p.save();
        p.setOpacity(0.35 * pulse);
        // Plus adds the picture's colours to what is there, so the piggy lights up with the beat
        // rather than being covered.
        p.setCompositionMode(QPainter::CompositionMode_Plus);
        p.drawImage(target, piggy);
        p.restore();
    }
}

void GullakJackpot::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // The inset of 1 leaves room for the outer half of the 2 wide border.
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(frame, RADIUS, RADIUS);
    // The clip holds until the border, so the square-ended accent line follows the rounded
    // corners.
    p.setClipPath(shape);

    const QColor accent = row.value(QStringLiteral("accent"), QColor(UiKit::GOLD)).value<QColor>();
    QLinearGradient bg(frame.topLeft(), frame.bottomRight());
    // The accent is scaled down and lifted slightly; no channel can exceed 0.34, so the tile stays
    // dark for any accent.
    bg.setColorAt(0.0, QColor::fromRgbF(accent.redF() * 0.22 + 0.04, accent.greenF() * 0.22 + 0.05,
                                        accent.blueF() * 0.22 + 0.12));
    bg.setColorAt(1.0, UiKit::BG);
    p.fillPath(shape, bg);

    const bool hot = is_hot();
    const double pulse_now = pulse();
    const double level = std::clamp(_shown / 100.0, 0.0, 1.0);
    const QImage piggy = Fx::instance() ? Fx::instance()->tex(QStringLiteral("piggy")) : QImage();

    // The name across the top.
    p.setPen(UiKit::TEXT);
    p.setFont(UiKit::sized(UiKit::bold_font(), 22));
    const QRectF name_rect(PAD, PAD - 4, frame.width() - 2 * PAD, 32);
    p.drawText(name_rect, Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(row.value(QStringLiteral("name")).toString(), Qt::ElideRight,
                                          int(name_rect.width())));

    const double middle_top = name_rect.bottom() + 8;
    const QRectF piggy_box(PAD - 4, middle_top, PIGGY, PIGGY * 0.86);
    _draw_piggy(p, piggy_box, level, pulse_now);

    // Beside the piggy (from the left edge when there is no piggy picture).
    const double text_x = piggy.isNull() ? PAD : piggy_box.right() + 10;
    const double text_w = frame.width() - text_x - PAD;
    if (!loaded || !enabled) {
        p.setPen(UiKit::MUTED);
        p.setFont(UiKit::sized(UiKit::bold_font(), 26));
        p.drawText(QRectF(text_x, middle_top, text_w, 56), Qt::AlignLeft | Qt::AlignVCenter, figure_text());
    } else {
        p.setPen(hot ? PALE_GOLD : UiKit::GOLD);
        p.setFont(UiKit::sized(UiKit::black_font(), 44));
        p.drawText(QRectF(text_x, middle_top - 2, text_w, 56), Qt::AlignLeft | Qt::AlignVCenter, figure_text());
        // The pool, with its unit after it on the same line.
        const QString pool = Points::format(pool_cents, true);
        const QFont pool_font = UiKit::sized(UiKit::bold_font(), 22);
        const QFont unit_font = UiKit::default_font(17);
        const QRectF line(text_x, middle_top + 52, text_w, 28);
        p.setPen(UiKit::TEXT);
        p.setFont(pool_font);
        const QString shown_pool = p.fontMetrics().elidedText(pool, Qt::ElideRight, int(text_w));
        p.drawText(line, Qt::AlignLeft | Qt::AlignBottom, shown_pool);
        // The unit starts 6 after the pool as actually drawn, so the advance is taken from the
        // elided text while the pool's font is still set.
        const double unit_x = text_x + p.fontMetrics().horizontalAdvance(shown_pool) + 6;
        p.setPen(UiKit::MUTED);
        p.setFont(unit_font);
        // The width is held at 0 or more for a pool that fills the line. Bottom alignment doesn't
        // match baselines across font sizes, so the smaller unit is raised by 2.
        p.drawText(QRectF(unit_x, line.top(), std::max(0.0, text_x + text_w - unit_x), line.height() - 2),
                   Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("pool pts"));
    }

    // The progress bar near the bottom.
    const QRectF bar(PAD, frame.bottom() - PAD - 26 - BAR_H, frame.width() - 2 * PAD, BAR_H);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 22));
    p.drawRoundedRect(bar, BAR_H / 2, BAR_H / 2);
    if (enabled && _shown > 0.0) {
        // A fill narrower than the bar's height couldn't keep its round ends: at 1% of a 282 wide
        // bar, 2.82 becomes 12.
        const double w = std::max(bar.height(), bar.width() * level);
        p.setBrush(hot ? PALE_GOLD : UiKit::GOLD);
        p.drawRoundedRect(QRectF(bar.left(), bar.top(), w, bar.height()), BAR_H / 2, BAR_H / 2);
    }

    const QString caption = caption_text();
    if (!caption.isEmpty()) {
        QColor c = hot ? PALE_GOLD : enabled ? UiKit::GOLD : UiKit::MUTED;
        if (hot) c.setAlphaF(0.55 + 0.45 * pulse_now);
        p.setPen(c);
        p.setFont(UiKit::sized(UiKit::bold_font(), 16));
        p.drawText(QRectF(PAD, bar.bottom() + 6, frame.width() - 2 * PAD, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   caption);
    }

    // The shade comes after the content and before the accent line and border, so those two keep
    // their full colour on a game that can't be played.
    if (!playable()) p.fillPath(shape, QColor(0, 0, 0, 77));

    // The accent line across the top edge.
    p.fillRect(QRectF(frame.left(), frame.top(), frame.width(), 3), accent);

    // With the clip still on, the outer half of the border's pen would be cut away.
    p.setClipping(false);
    // Being pressed outranks being hot; a hot border moves between 45 and 75 with the pulse.
    QColor border = UiKit::at(UiKit::GOLD, isDown() ? 90 : hot ? 45 + 30 * pulse_now : 30);
    p.setPen(QPen(border, 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}
