#pragma once

#include "ui/paint_cache.h"
#include "ui/style_box.h"

#include <QFrame>

class QVBoxLayout;

// A panel container: paints its style box and lays its children out inside
// the box's content margins.
class KitPanel : public QFrame {
    Q_OBJECT
public:
    explicit KitPanel(const StyleBox& style, QWidget* parent = nullptr);

    void set_style(const StyleBox& style);
    const StyleBox& style_box() const { return _style; }
    QVBoxLayout* content() const { return _layout; }
    void add(QWidget* child, int stretch = 0, Qt::Alignment align = {});

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StyleBox _style;
    QVBoxLayout* _layout;
    // The box, kept per size.
    PaintCache _cache;
};
