#pragma once

#include "ui/kit_label.h"

#include <QString>

// A one-line label that cuts its text with an ellipsis to the width it is
// given and shows the whole text as its tooltip. It takes no width of its
// own, so a row's stretch factors alone share the width among its cells.
class ElidedLabel : public KitLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    void set_full_text(const QString& text);
    QString full_text() const { return _full; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _fit();

    QString _full;
};
