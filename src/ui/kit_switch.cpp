/*
 * Paints a checkable button as a caption, a track and a knob, all placed from track_rect.
 * QAbstractButton does the toggling; the checked state read at each paint picks the colours and
 * the knob's side.
 */
#include "ui/kit_switch.h"

#include "ui/ui_kit.h"

#include <QPainter>

#include <algorithm>

KitSwitch::KitSwitch(const QString& text, bool on, int size, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setCheckable(true);
    setChecked(on);
    setFocusPolicy(Qt::NoFocus);
    setMinimumHeight(MIN_HEIGHT);
    setFont(UiKit::default_font(size));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize KitSwitch::sizeHint() const {
    const QFontMetrics fm(font());
    // A caption 200 wide asks for 200 + 24 + 76 = 300. Painting leaves 12 before the track and 1
    // after it, so the caption gets 211.
    return QSize(fm.horizontalAdvance(text()) + 24 + TRACK_W, std::max(MIN_HEIGHT, fm.height()));
}

QSize KitSwitch::minimumSizeHint() const { return QSize(TRACK_W + 24, MIN_HEIGHT); }

QRectF KitSwitch::track_rect() const {
    // In a row of 300 by 64 the track starts at 223, 11 from the top.
    return QRectF(width() - TRACK_W - 1, (height() - TRACK_H) / 2.0, TRACK_W, TRACK_H);
}

void KitSwitch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = isChecked();
    const double dim = isEnabled() ? 1.0 : 0.5;
    p.setOpacity(dim);

    p.setPen(UiKit::TEXT_SOFT);
    p.setFont(font());
    const QRectF track = track_rect();
    p.drawText(QRectF(0, 0, track.left() - 12, height()), Qt::AlignVCenter | Qt::AlignLeft, text());

    const double r = track.height() / 2.0;
    p.setPen(QPen(on ? UiKit::GOLD_2 : UiKit::LINE, 2));
    p.setBrush(on ? UiKit::GOLD : QColor(255, 255, 255, 26));
    p.drawRoundedRect(track, r, r);

    const double knob = track.height() - 2 * KNOB_INSET;
    // The knob is 42 - 10 = 32 wide; with the track from 223 to 299 it sits at 228 when off and at
    // 262 when on.
    const double x = on ? track.right() - KNOB_INSET - knob : track.left() + KNOB_INSET;
    p.setPen(Qt::NoPen);
    p.setBrush(on ? UiKit::GOLD_INK : UiKit::MUTED);
    p.drawEllipse(QRectF(x, track.top() + KNOB_INSET, knob, knob));
}
