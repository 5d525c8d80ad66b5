#include "ui/elided_label.h"

#include <QFontMetrics>
#include <QResizeEvent>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : KitLabel(text, parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    set_full_text(text);
}

void ElidedLabel::set_full_text(const QString& text) {
    _full = text;
    setToolTip(plain_tip(text));
    _fit();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    KitLabel::resizeEvent(event);
    _fit();
}

void ElidedLabel::_fit() {
    // Before its first layout the label has no width: show the whole text.
    const QString shown = width() > 0 ? fontMetrics().elidedText(_full, Qt::ElideRight, width()) : _full;
    if (shown != text()) setText(shown);
}
