/*
 * Paints the backdrop of a game tile and keeps the game's art placed over it. Setting the art and
 * every resize go through _place_art, which takes its square from art_rect. Painting hands the
 * static draw to the paint cache, under a key made of the two colours.
 */
#include "ui/desktop/desktop_game_card_thumb.h"

#include "services/fx.h"
#include "ui/components/game_card_art.h"
#include "ui/components/tint_paint.h"
#include "ui/desktop/desktop_kit.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace {
// Mixes linearly from a (t = 0) to b (t = 1). Alpha is not carried over: the result is opaque.
QColor blend(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}
}  // namespace

DesktopGameCard::Thumb::Thumb(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
}

void DesktopGameCard::Thumb::set_art(QWidget* art) {
    _art = art;
    if (!art) return;
    // setParent hides a widget, so the show below is needed for art that comes from another
    // parent.
    if (art->parentWidget() != this) art->setParent(this);
    art->lower();
    art->show();
    _place_art();
}

// The side depends on the height alone: a thumbnail 96 high gives 1.55 * 96 = 148.8, taller than
// the thumbnail, whose edges cut off the rest.
QRectF DesktopGameCard::Thumb::art_rect(QSizeF size) {
    const double s = ART_SIDE * size.height();
    const double r = GameCard::Art::SCALE * s;
    // The art centres its motif at (s - r - 20, r + 18): put that on our centre.
    return {size.width() / 2 - (s - r - GameCard::Art::RIGHT_INSET), size.height() / 2 - (r + GameCard::Art::TOP_INSET),
            s, s};
}

void DesktopGameCard::Thumb::_place_art() {
    if (_art) _art->setGeometry(art_rect(QSizeF(size())).toRect());
}

void DesktopGameCard::Thumb::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _place_art();
    if (top_radius <= 0 || width() <= 0 || height() <= 0) return;
    QPainterPath shape;
    // The shape is two radii taller than the widget, so its lower curves fall below the bottom
    // edge and only the top corners are cut. With radius 13 and height 96 it ends at 122 and its
    // lower curves start at 109. The mask clips the child art too.
    shape.addRoundedRect(QRectF(0, 0, width(), height() + 2 * top_radius), top_radius, top_radius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()).intersected(rect()));
}

void DesktopGameCard::Thumb::draw(QPainter& p, int w, int h, const QColor& accent, const QColor& accent_2) {
    if (w <= 0 || h <= 0) return;
    const QColor dark = QColor::fromRgbF(float(accent_2.redF() * DARKEN), float(accent_2.greenF() * DARKEN),
                                         float(accent_2.blueF() * DARKEN));
    // Each band is one unit taller than its share, so rounding leaves no gap between neighbours.
    // The last band is mixed at 11/12, just short of the background colour.
    for (int i = 0; i < BANDS; ++i)
        p.fillRect(QRectF(0, h * double(i) / BANDS, w, h / double(BANDS) + 1),
                   blend(dark, DesktopKit::BG, double(i) / BANDS));
    if (Fx* fx = Fx::instance(); fx && !fx->glow().isNull()) {
        QColor glow = accent;
        glow.setAlphaF(0.30f);
        TintPaint::glow(p, QRectF(0.1 * w, -0.3 * h, 0.8 * w, 1.4 * h), glow);
    }
    QColor foot = DesktopKit::GOLD;
    foot.setAlphaF(0.35f);
    p.fillRect(QRectF(0, h - 2, w, 2), foot);
}

void DesktopGameCard::Thumb::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QString key = accent.name(QColor::HexArgb) + accent_2.name(QColor::HexArgb);
    _cache.draw(p, rect(), key, [this](QPainter& q) {
        q.setRenderHint(QPainter::SmoothPixmapTransform);
        draw(q, width(), height(), accent, accent_2);
    });
}
