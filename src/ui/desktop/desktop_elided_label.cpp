/*
 * Keeps the whole text apart from the shown one, which is cut to the current width again after
 * each resize and each new text.
 */
#include "ui/desktop/desktop_elided_label.h"

#include "ui/ui_kit.h"

DesktopElidedLabel::DesktopElidedLabel(const QString& text, int size, const QColor& color, bool bold, QWidget* parent)
    : KitLabel(text, parent), _full(text) {
    setFont(bold ? UiKit::sized(UiKit::bold_font(), size) : UiKit::default_font(size));
    set_color(color);
    // Ignored makes the layout disregard the text's width, so the label can become narrower than
    // its text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void DesktopElidedLabel::set_full_text(const QString& text) {
    _full = text;
    _elide();
}

void DesktopElidedLabel::resizeEvent(QResizeEvent* event) {
    KitLabel::resizeEvent(event);
    _elide();
}

void DesktopElidedLabel::_elide() {
    const QString shown = width() > 0 ? fontMetrics().elidedText(_full, Qt::ElideRight, width()) : _full;
    // An unchanged text is not set again, which spares a needless layout pass.
    if (shown != text()) setText(shown);
}
