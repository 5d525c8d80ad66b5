/*
 * Draws the button through a PaintCache under a key made from what the style option shows. event()
 * handles changes the key does not hold by itself: it raises _looks, which is part of the key, and
 * clears the cache before the base class sees the event.
 */
#include "ui/kit_button.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

KitButton::KitButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

bool KitButton::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::LocaleChange:
    case QEvent::DynamicPropertyChange:
    case QEvent::ParentChange:
    case QEvent::Polish:
        ++_looks;
        _cache.clear();
        break;
    default:
        break;
    }
    return QPushButton::event(event);
}

void KitButton::paintEvent(QPaintEvent*) {
    QStyleOptionButton option;
    initStyleOption(&option);
    QPainter p(this);
    // What the style draws the button from: its state, its text, icon,
    // palette and font, and the style sheets counted in _looks.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                            .arg(_looks)
                            .arg(quintptr(style()))
                            .arg(qint64(option.state) * 64 + int(option.features) * 2 + int(option.direction))
                            .arg(option.rect.width() * 100000 + option.rect.height())
                            .arg(option.palette.cacheKey())
                            .arg(option.icon.cacheKey())
                            .arg(option.iconSize.width() * 100000 + option.iconSize.height())
                            .arg(font().key(), option.text);
    // The drawing function holds option by reference, so it must run within this call and not be
    // kept.
    _cache.draw(p, rect(), key, [this, &option](QPainter& q) {
        // Gives q this widget's pen, background and font, which a painter opened on something else
        // would lack.
        initPainter(&q);
        style()->drawControl(QStyle::CE_PushButton, &option, &q, this);
    });
}
