#pragma once

#include "ui/kit_label.h"

// A one-line label that cuts its text with an ellipsis to the width it is
// given rather than widening its row; the whole text stays in full_text().
class DesktopElidedLabel : public KitLabel {
    Q_OBJECT
public:
    explicit DesktopElidedLabel(const QString& text, int size = 16, const QColor& color = Qt::white, bool bold = false,
                                QWidget* parent = nullptr);

    QString full_text() const { return _full; }
    void set_full_text(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _elide();

    QString _full;
};
