/*
 * Draws a raised button as three layers: the lip and face, a band of light crossing the face, and
 * the outline with the caption. The geometry comes from face_rect and lip, which every layer
 * reads, so a push moves them together. _sync_material decides whether the button has a light band
 * at all, and the clock moves that band along. paintEvent keeps the drawn layers under a key made
 * of what they depend on, so anything new that alters the look must enter that key too.
 */
#include "ui/components/gloss_button.h"

#include "engine/clock.h"
#include "engine/stage.h"
#include "services/fx.h"
#include "ui/components/art_paint.h"
#include "ui/sheen_material.h"
#include "ui/ui_kit.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

GlossButton::Colors GlossButton::colors_for(Look look, bool enabled) {
    // Being disabled overrides the look, so all looks share one grey set.
    if (!enabled)
        return {QColor(0x3a3f55), QColor(0x2a2e40), QColor(0x1c1f2c), QColor(255, 255, 255, 20),
                QColor::fromRgbF(0.8f, 0.82f, 0.9f, 0.5f)};
    switch (look) {
    case Look::GOLD: return {QColor(0xffe08a), QColor(0xf0a92a), QColor(0x8a5a10), QColor(0xfff3c4), QColor(0x3b2306)};
    case Look::DANGER:
        return {QColor(0xb4233f), QColor(0x7d1329), QColor(0x3d0814), QColor::fromRgbF(1.0f, 0.7f, 0.75f, 0.35f),
                QColor(0xffe4ea)};
    case Look::GHOST:
        return {QColor(255, 255, 255, 18), QColor(255, 255, 255, 8), QColor(0, 0, 0, 89), QColor(255, 255, 255, 31),
                UiKit::TEXT_SOFT};
    case Look::DARK:
    default:
        return {QColor(0x2b3a78), QColor(0x17204a), QColor(0x0a0f26), QColor::fromRgbF(0.6f, 0.72f, 1.0f, 0.28f),
                UiKit::TEXT};
    }
}

GlossButton::GlossButton(const QString& caption, Look style, int height, int font, QWidget* parent)
    : QAbstractButton(parent), look(style), font_size(font) {
    setText(caption);
    setFocusPolicy(Qt::NoFocus);
    setMinimumHeight(height);
    setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractButton::pressed, this, []() { UiKit::play_click(); });
    // The quality setting can switch ambient motion, which decides whether the band exists, so the
    // material is checked again on each change.
    if (Fx* fx = Fx::instance()) connect(fx, &Fx::quality_changed, this, [this]() { _sync_material(); });
    if (Clock* clock = Clock::instance()) {
        connect(clock, &Clock::frame, this, [this](double dt) {
            // The band's clock stands still while the button is hidden or disabled, so the band
            // later goes on from where it stopped.
            if (!_material || !isVisible() || !isEnabled()) return;
            const QRectF was = _material->band_rect(_sheen_clock);
            _sheen_clock += dt;
            // Only the columns the band lights now and lit on the frame
            // before; nothing while it rests.
            const QRectF dirty = was | _material->band_rect(_sheen_clock);
            if (!dirty.isEmpty()) Stage::update_apart(this, dirty.toAlignedRect());
        });
    }
}

GlossButton::~GlossButton() = default;

QSize GlossButton::sizeHint() const {
    const QFontMetrics fm(UiKit::sized(UiKit::bold_font(), font_size));
    // Built the same way as in _paint_over, so the width measured is the width drawn. Trimming
    // drops the two spaces when there is an icon but no text.
    QString caption = icon_text.isEmpty() ? text() : (icon_text + QStringLiteral("  ") + text()).trimmed();
    return QSize(fm.horizontalAdvance(caption) + 48, std::max(minimumHeight(), int(depth) + fm.height() + 24));
}

QSize GlossButton::minimumSizeHint() const { return QSize(48, minimumHeight()); }

void GlossButton::showEvent(QShowEvent* event) {
    QAbstractButton::showEvent(event);
    // The constructor makes no material, so showing the button picks up the look it has by then.
    _sync_material();
}

void GlossButton::resizeEvent(QResizeEvent* event) {
    QAbstractButton::resizeEvent(event);
    _sync_material();
}

void GlossButton::_sync_material() {
    const Fx* fx = Fx::instance();
    const bool wanted = look == Look::GOLD && fx && fx->ambient_motion();
    if (!wanted) {
        _material.reset();
        return;
    }
    // An existing material is kept across resizes and only told the new size. Fx is known to exist
    // here, because wanted requires it.
    if (!_material) _material = Fx::instance()->sheen_material();
    _material->rect_size = QSizeF(size());
}

void GlossButton::_apply_strength() {
    if (!_material) return;
    // A disabled gold button keeps its material but at strength 0, so enabling it again needs no
    // new one.
    const double s = isEnabled() ? SHEEN_STRENGTH : 0.0;
    if (!_material->strength_set || _material->strength != s) _material->set_strength(s);
}

bool GlossButton::is_pushed() const { return isDown() || (isCheckable() && isChecked()); }

double GlossButton::lip() const { return (is_pushed() || look == Look::GHOST) ? 0.0 : depth; }

// The face keeps its height and only slides. With depth 6 and height 60 it spans 0 to 54 at rest
// and 6 to 60 when pushed, where the lip is 0. A GHOST button has no lip, so its face stays in the
// lower position.
QRectF GlossButton::face_rect() const { return QRectF(0, depth - lip(), width(), height() - depth); }

bool GlossButton::drawable() const { return width() >= 8 && height() >= depth + 8; }

QPolygonF GlossButton::rounded_outline(const QRectF& rect, double r) {
    // Stops just short of half the shorter side, so neighbouring arcs don't meet: a 100 by 40
    // rectangle asked for 30 gets 19.25. A tiny rectangle can even make this negative, which the
    // next test turns into square corners.
    r = std::min(r, std::min(rect.width(), rect.height()) / 2.0 - 0.75);
    if (r < 1.0) return QPolygonF({rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()});
    const double pi = std::numbers::pi;
    const QPointF centres[4] = {
        QPointF(rect.right() - r, rect.top() + r), QPointF(rect.right() - r, rect.bottom() - r),
        QPointF(rect.left() + r, rect.bottom() - r), QPointF(rect.left() + r, rect.top() + r)};
    // With y pointing down, -π/2 is straight up, so the corners run clockwise from the top right.
    // Each arc has six points 18 degrees apart, 24 in all.
    const double starts[4] = {-pi / 2, 0, pi / 2, pi};
    QPolygonF pts;
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= 5; ++i) {
            const double a = starts[corner] + (pi / 2) * i / 5.0;
            pts.append(centres[corner] + QPointF(std::cos(a), std::sin(a)) * r);
        }
    return pts;
}

void GlossButton::paintEvent(QPaintEvent*) {
    if (!drawable()) return;
    _apply_strength();
    QPainter p(this);
    const QRectF face = face_rect();
    // Doubles are written with 17 digits so that different values give different keys. The caption
    // goes in last: a percent sign in it can't be taken for a place still to fill, and a bar in it
    // can't shift the fields before it. While the band rests its clock is written as -1, so one
    // kept picture serves all those frames.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                            .arg(face.y(), 0, 'g', 17)
                            .arg(face.height(), 0, 'g', 17)
                            .arg(lip(), 0, 'g', 17)
                            .arg(int(look) * 2 + int(isEnabled()))
                            .arg(radius, 0, 'g', 17)
                            .arg(font_size)
                            .arg(_material && _material->shows(_sheen_clock) ? _sheen_clock : -1.0, 0, 'g', 17)
                            .arg(width() * 100000 + height())
                            .arg(icon_text + QLatin1Char('|') + text());
    if (!_material || !_material->shows(_sheen_clock)) {
        _cache.draw(p, rect(), key, [this](QPainter& q) { _paint(q); });
        return;
    }
    // While the band crosses, the face under it and the outline and caption
    // over it stay as they are: kept, with only the band painted between.
    const QString still = key.section(QLatin1Char('|'), 0, 5) + QLatin1Char('|') + key.section(QLatin1Char('|'), 7);
    _under.draw(p, rect(), still, [this](QPainter& q) { _paint_under(q); });
    _paint_sheen(p);
    _over.draw(p, rect(), still, [this](QPainter& q) { _paint_over(q); });
}

void GlossButton::_paint(QPainter& p) {
    _paint_under(p);
    _paint_sheen(p);
    _paint_over(p);
}

void GlossButton::_paint_sheen(QPainter& p) {
    if (!_material) return;
    const QRectF face = face_rect();
    QPainterPath shape;
    // The same outline and radius as in _paint_under, so the light ends exactly at the face's
    // edge.
    shape.addPolygon(rounded_outline(face, std::min(radius, face.height() / 2.0)));
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // A band of level rows at a time: the band's light fills the whole
    // face, which on a scaled window goes to Qt's painting threads.
    ArtPaint::in_bands(p, face, [&](QPainter& q) { _material->paint(q, shape, _sheen_clock); }, SHEEN_ROWS);
    p.restore();
}

void GlossButton::_paint_under(QPainter& p) {
    const Colors c = colors_for(look, isEnabled());
    p.setRenderHint(QPainter::Antialiasing);
    const double lip_h = lip();
    const QRectF face = face_rect();
    const double r = std::min(radius, face.height() / 2.0);
    const QPolygonF outline = rounded_outline(face, r);
    if (lip_h > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(c.lip);
        // The outline moved down by the lip's height; the face painted next covers all but the
        // strip below it.
        p.drawPolygon(outline.translated(0, lip_h));
    }
    QLinearGradient g(face.topLeft(), face.bottomLeft());
    g.setColorAt(0, c.top);
    g.setColorAt(1, c.bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPolygon(outline);

    const QRectF hl(face.left() + 3, face.top() + 2, face.width() - 6, 0.45 * face.height());
    p.setBrush(QColor(255, 255, 255, isEnabled() ? 26 : 8));
    // The radius shrinks with the 3-pixel inset so the highlight's corners run alongside the
    // face's.
    p.drawPolygon(rounded_outline(hl, std::max(2.0, r - 3)));
}

void GlossButton::_paint_over(QPainter& p) {
    const Colors c = colors_for(look, isEnabled());
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF face = face_rect();
    const double r = std::min(radius, face.height() / 2.0);
    const QPolygonF outline = rounded_outline(face, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(c.outline, 1.5));
    p.drawPolygon(outline);

    const QString caption = icon_text.isEmpty() ? text() : (icon_text + QStringLiteral("  ") + text()).trimmed();
    // Comes after the outline, so a button without a caption still gets its border.
    if (caption.isEmpty()) return;
    const QFont font = UiKit::sized(UiKit::bold_font(), font_size);
    const QFontMetricsF fm(font);
    const double x = face.left() + (face.width() - fm.horizontalAdvance(caption)) / 2.0;
    // Text is placed by its baseline, so it goes below the middle to look centred: at font size
    // 20, 7.2 pixels lower.
    const double base = face.top() + face.height() / 2.0 + 0.36 * font_size;
    p.setFont(font);
    // Dark ink on gold gets a light edge below it; other looks, and a disabled gold button with
    // its grey colours, get a dark shadow.
    if (look == Look::GOLD && isEnabled()) {
        p.setPen(QColor(255, 255, 255, 89));
        p.drawText(QPointF(x, base + 1), caption);
    } else {
        p.setPen(QColor(0, 0, 0, 115));
        p.drawText(QPointF(x, base + 1.5), caption);
    }
    p.setPen(c.caption);
    p.drawText(QPointF(x, base), caption);
}
