#pragma once

#include <QColor>
#include <QLabel>

// A label that can carry a text outline (a stroke under the glyphs).
class KitLabel : public QLabel {
    Q_OBJECT
public:
    explicit KitLabel(const QString& text = {}, QWidget* parent = nullptr);

    void set_color(const QColor& color);
    QColor color() const;
    void set_outline(const QColor& color, int px);
    int outline_px() const { return _outline_px; }
    QColor outline_color() const { return _outline; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _outline;
    int _outline_px = 0;
};
