#pragma once

#include "ui/paint_cache.h"

#include <QPushButton>

// The kit's push button: drawn by the style and its style sheets as any
// push button is, but its picture is kept while nothing it shows changes, so
// a window repainting around it copies the picture instead of running the
// style sheet's drawing again on every frame.
class KitButton : public QPushButton {
    Q_OBJECT
public:
    explicit KitButton(const QString& text, QWidget* parent = nullptr);

    // Diagnostic counter: pictures drawn by the style.
    int renders() const { return _cache.renders; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PaintCache _cache;
    // Counts the changes a picture's key cannot see: a style sheet set here
    // or on a parent, a new palette, font or parent.
    quint64 _looks = 0;
};
