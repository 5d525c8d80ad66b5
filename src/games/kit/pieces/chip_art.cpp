/*
 * Draws a stake as a stack of chips or as a pill with its amount. breakdown() turns cents into
 * chip values ordered from the bottom up, and both stack painters draw them in that order so each
 * chip overlaps the one beneath. Chip images come from the Fx instance, whose simple shading
 * setting leaves out the shadow under a stack.
 */
#include "games/kit/pieces/chip_art.h"

#include "core/points.h"
#include "ui/components/tint_paint.h"
#include "services/fx.h"
#include "ui/ui_kit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
constexpr double ISO_H = 0.62;       // chip image height / width
constexpr double ISO_STEP = 0.13;    // rise per chip / width
constexpr double ISO_FOOT = 0.24;    // part of the image below the base line
// These play the same parts for the casino stack as the three above do for the iso one.
constexpr double CASINO_H = 0.64;
constexpr double CASINO_STEP = 0.11;
constexpr double CASINO_FOOT = 0.3;
constexpr double LABEL_SQUASH = 0.7;  // the label lies on the chip's tilted face

Fx* fx() { return Fx::instance(); }

// Without an Fx instance this is false, so the shadow is drawn.
bool simple() { return fx() && fx()->simple_shading(); }

QImage chip_image(const QString& prefix, qint64 cents) {
    return fx() ? fx()->tex(prefix + Fx::chip_key(cents)) : QImage();
}
}  // namespace

// Takes as many chips of each denomination as fit, in the order of DENOMINATIONS, then reverses
// them so the first taken ends on top. If the list held 100 and 25, 150 points would give 25, 25,
// 100 from the bottom up.
QList<qint64> ChipArt::breakdown(qint64 cents, int cap) {
    QList<qint64> chips;
    if (cents <= 0 || cap <= 0) return chips;
    qint64 left = cents;
    for (const qint64 points : DENOMINATIONS) {
        const qint64 value = points * CENTS_PER_POINT;
        while (left >= value && chips.size() < cap) {
            chips.append(value);
            left -= value;
        }
    }
    // What no denomination covers becomes one chip of that odd value, the bottom one after the
    // reversal. Once the cap is reached the rest is not shown, so the chips can add up to less
    // than cents.
    if (left > 0 && chips.size() < cap) chips.append(left);
    std::reverse(chips.begin(), chips.end());
    return chips;
}

// Returns the y of the top chip's upper edge, or base.y when nothing is drawn. For w = 100 and
// base.y = 200, h is 62 and the first chip's top is at 152.88; each further chip rises 13, so
// three chips return 126.88.
double ChipArt::draw_stack(QPainter& p, QPointF base, double w, qint64 cents, double alpha, int cap) {
    if (cents <= 0) return base.y();
    const QList<qint64> chips = breakdown(cents, cap);
    if (chips.isEmpty()) return base.y();
    const double h = ISO_H * w;
    const double t = ISO_STEP * w;
    if (!simple())
        TintPaint::glow(p, QRectF(base.x() - 0.62 * w, base.y() - 0.18 * h, 1.24 * w, 0.62 * h),
                        QColor::fromRgbF(0, 0, 0, float(0.45 * alpha)));
    for (int i = 0; i < chips.size(); ++i) {
        const QImage img = chip_image(QStringLiteral("chip_iso_"), chips[i]);
        const QRectF r(base.x() - w / 2, base.y() - h + ISO_FOOT * h - i * t, w, h);
        TintPaint::image(p, r, img, QColor::fromRgbF(1, 1, 1, float(std::clamp(alpha, 0.0, 1.0))));
    }
    return base.y() - h + ISO_FOOT * h - (chips.size() - 1) * t;
}

void ChipArt::draw_amount(QPainter& p, QPointF center, qint64 cents, const QColor& fill, const QColor& text_color,
                          int font_px) {
    const QString text = Points::compact(cents);
    const QFont font = UiKit::sized(UiKit::bold_font(), font_px);
    const double tw = QFontMetricsF(font).horizontalAdvance(text);
    // The pill is 8 wider than the text on each side and 1.5 font sizes high. A 20 px font gives a
    // height of 30, with the baseline 7.2 below the centre so the digits look centred.
    const QRectF pill(center.x() - tw / 2 - 8, center.y() - 0.75 * font_px, tw + 16, 1.5 * font_px);
    StyleBox box = UiKit::box(fill, 999, QColor::fromRgbF(1, 1, 1, 0.25f), 1, 0);
    box.paint(p, pill);
    p.save();
    p.setFont(font);
    p.setPen(text_color);
    p.drawText(QPointF(pill.left() + 8, center.y() + 0.36 * font_px), text);
    p.restore();
}

double ChipArt::casino_jitter(int seed, int i, double w) {
    // Non-negative modulo, so negative seeds jitter the same way.
    const qint64 m = ((qint64(seed) + 7919LL * i) % 7 + 7) % 7;
    return double(m - 3) * 0.012 * w;
}

int ChipArt::casino_label_px(double w, const QString& text) {
    // Longer texts get a smaller share of the chip: at w = 50 two characters give 19 and three
    // give 15. The result stays within 9..24.
    const double k = text.size() <= 2 ? 0.38 : 0.3;
    return int(std::clamp(w * k, 9.0, 24.0));
}

// Unlike draw_stack() it returns the label's y, not the stack's top edge; an empty stack still
// gives base.y.
double ChipArt::draw_casino_stack(QPainter& p, QPointF base, double w, qint64 cents, double alpha, int cap,
                                  int seed) {
    if (cents <= 0) return base.y();
    const QList<qint64> chips = breakdown(cents, cap);
    if (chips.isEmpty()) return base.y();
    const double h = CASINO_H * w;
    const double t = CASINO_STEP * w;
    const float a = float(std::clamp(alpha, 0.0, 1.0));
    if (!simple())
        TintPaint::glow(p, QRectF(base.x() - 0.6 * w, base.y() - 0.12 * h, 1.2 * w, 0.5 * h),
                        QColor::fromRgbF(0, 0, 0, 0.5f * a));
    QPointF label;
    for (int i = 0; i < chips.size(); ++i) {
        const double jx = casino_jitter(seed, i, w);
        const QRectF r(base.x() - w / 2 + jx, base.y() - h + CASINO_FOOT * h - i * t, w, h);
        TintPaint::image(p, r, chip_image(QStringLiteral("rchip_"), chips[i]), QColor::fromRgbF(1, 1, 1, a));
        // Overwritten for each chip, so it ends on the top one and follows that chip's jitter.
        label = QPointF(base.x() + jx, r.top() + 0.225 * w + 2);
    }
    const QString text = Points::compact(chips.last());
    const int px = casino_label_px(w, text);
    const QFont font = UiKit::sized(UiKit::black_font(), px);
    const double tw = QFontMetricsF(font).horizontalAdvance(text);
    QPainterPath path;
    // The text is laid out around the origin, so the squash below shrinks it about the label point
    // instead of moving it.
    path.addText(QPointF(-tw / 2, 0.36 * px), font, text);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(label);
    p.scale(1.0, LABEL_SQUASH);
    // The dark outline goes first; the fill then covers its inner half and the digits keep their
    // full weight.
    p.strokePath(path, QPen(QColor::fromRgbF(0, 0, 0, 0.35f * a), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(path, QColor::fromRgbF(1, 1, 1, 0.95f * a));
    p.restore();
    return label.y();
}
