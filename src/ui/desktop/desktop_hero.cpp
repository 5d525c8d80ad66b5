/*
 * Paints the lobby banner and lays its text and play button over the picture. The constructor
 * settles the layout and the minimum height, and set_featured changes just the button's text. A
 * click is passed on as play_pressed without a game, so the receiver decides what to open. The
 * static draw uses palette colours and images from Fx and reads no widget state, so the paint
 * cache can work with one fixed key.
 */
#include "ui/desktop/desktop_hero.h"

#include "services/build_info.h"
#include "services/fx.h"
#include "ui/components/tint_paint.h"
#include "ui/desktop/desktop_kit.h"
#include "ui/kit_label.h"
#include "ui/ui_kit.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Linear mix, a at t = 0 and b at t = 1; the result is opaque whatever the alpha of the inputs.
QColor blend(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// Works on a copy, so the shared palette colours keep their own alpha.
QColor alpha(const QColor& c, double a) {
    QColor out = c;
    out.setAlphaF(float(a));
    return out;
}
}  // namespace

DesktopHero::DesktopHero(QWidget* parent) : QWidget(parent) {
    // The bands in draw cover the whole area, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(34, 26, 34, 26);
    column->setSpacing(10);
    // Together with the stretch at the end this keeps the texts and button centred vertically when
    // the banner is taller than they are.
    column->addStretch(1);
    KitLabel* kicker = DesktopKit::label(KICKER, 14, DesktopKit::GOLD, true);
    column->addWidget(kicker);
    _title = UiKit::outlined(DesktopKit::heading(BuildInfo::APP_NAME.toUpper(), 46), QColor::fromRgbF(0, 0, 0, 0.55f), 6);
    _title->set_color(DesktopKit::GOLD_2);
    column->addWidget(_title);
    _subtitle = DesktopKit::label(LINE, 17, DesktopKit::TEXT_SOFT);
    _subtitle->setWordWrap(true);
    // The same width is given to heightForWidth below; if the two differed, the height reserved
    // for the wrapped text would be wrong.
    _subtitle->setFixedWidth(SUBTITLE_W);
    column->addWidget(_subtitle, 0, Qt::AlignLeft);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    _play = DesktopKit::gold_button(QStringLiteral("PLAY NOW"), 48, 18);
    _play->setMinimumWidth(190);
    row->addWidget(_play);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    for (QWidget* w : {static_cast<QWidget*>(kicker), static_cast<QWidget*>(_title), static_cast<QWidget*>(_subtitle)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(_play, &QPushButton::clicked, this, &DesktopHero::play_pressed);
    // The wrapped line keeps both its lines, and the banner grows to hold them.
    _subtitle->setMinimumHeight(_subtitle->heightForWidth(SUBTITLE_W));
    // Read after the subtitle's minimum height is set, so that the layout's minimum already
    // includes it. The banner is at least 230 high and more when the texts need it.
    setMinimumHeight(std::max(MIN_H, column->minimumSize().height()));
}

void DesktopHero::set_featured(const QString& game_name) {
    _play->setText(game_name.isEmpty() ? QStringLiteral("PLAY NOW") : (QStringLiteral("PLAY ") + game_name).toUpper());
}

// Paints from back to front: bands, glows, wheel, chips, balls, then the foot line and frame on
// top. Without Fx just the bands and lines are drawn, and an image that is null is skipped by
// itself.
void DesktopHero::draw(QPainter& p, int w, int h) {
    if (w <= 0 || h <= 0) return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Bands overlap by one unit to hide seams: at width 1200 each has a share of 50 and is drawn
    // 51 wide.
    for (int i = 0; i < BANDS; ++i)
        p.fillRect(QRectF(w * double(i) / BANDS, 0, w / double(BANDS) + 1, h),
                   blend(DesktopKit::RED_DEEP, DesktopKit::BG, double(i) / BANDS));
    if (Fx* fx = Fx::instance()) {
        if (!fx->glow().isNull()) {
            TintPaint::glow(p, QRectF(0.52 * w, -0.35 * h, 0.6 * w, 1.7 * h), alpha(DesktopKit::RED_2, 0.55));
            TintPaint::glow(p, QRectF(-0.15 * w, -0.5 * h, 0.55 * w, 1.6 * h), alpha(DesktopKit::GOLD, 0.10));
        }
        const QImage wheel = fx->tex(QStringLiteral("roulette_wheel"));
        if (!wheel.isNull()) {
            // The wheel is larger than the banner and is cut by its edges. At height 240 its side
            // is 300: it starts 186 from the right edge, losing 114 there, and runs 30 past both
            // top and bottom.
            const double ws = 1.25 * h;
            p.save();
            p.setOpacity(0.92);
            p.drawImage(QRectF(w - 0.62 * ws, (h - ws) / 2, ws, ws), wheel);
            p.restore();
        }
        static const char* const CHIPS[] = {"red", "black", "green", "orange"};
        for (int i = 0; i < 4; ++i) {
            const QImage chip = fx->tex(QStringLiteral("chip_face_") + QLatin1String(CHIPS[i]));
            if (chip.isNull()) continue;
            // Chips shrink from 0.30 to 0.21 of the height. Odd ones are raised by a further 0.18
            // of their size, so the row zigzags: at height 240 the first is 72 wide and dips 3.6
            // below the edge, the second is 64.8 and stands about 8.4 above it.
            const double cs = h * (0.3 - 0.03 * i);
            p.drawImage(QRectF(0.56 * w + i * cs * 0.55, h - cs * (0.95 + 0.18 * (i % 2)), cs, cs), chip);
        }
        for (int i = 0; i < 3; ++i) {
            // Asks for balls 1, 4 and 7.
            const QImage ball = fx->ball_tex(3 * i + 1);
            if (ball.isNull()) continue;
            const double bs = h * (0.2 + 0.05 * (i % 2));
            p.drawImage(QRectF(0.5 * w + i * bs * 0.9, 0.08 * h + (i % 2) * bs * 0.4, bs, bs), ball);
        }
    }
    p.fillRect(QRectF(0, h - 3, w, 3), alpha(DesktopKit::GOLD, 0.65));
    p.setPen(QPen(alpha(DesktopKit::GOLD, 0.35), 1.5));
    p.setBrush(Qt::NoBrush);
    // Inset by half the pen's width of 1.5, so the whole stroke falls inside the banner.
    p.drawRect(QRectF(0.75, 0.75, w - 1.5, h - 1.5));
}

void DesktopHero::paintEvent(QPaintEvent*) {
    QPainter p(this);
    _cache.draw(p, rect(), QStringLiteral("hero"), [this](QPainter& q) { draw(q, width(), height()); });
}
