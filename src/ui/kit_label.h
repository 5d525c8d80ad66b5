#pragma once

#include <QColor>
#include <QLabel>
#include <QPainterPath>

class QTextLayout;

// A label that can carry a text outline (a stroke under the glyphs) and can
// break words that are longer than a line (seeds, keys).
class KitLabel : public QLabel {
    Q_OBJECT
public:
    explicit KitLabel(const QString& text = {}, QWidget* parent = nullptr);

    void set_color(const QColor& color);
    QColor color() const;
    void set_outline(const QColor& color, int px);
    int outline_px() const { return _outline_px; }
    QColor outline_color() const { return _outline; }
    // Wraps at words, and inside a word when it can't fit a line.
    void set_break_anywhere(bool on);
    bool break_anywhere() const { return _break_anywhere; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _custom() const { return _outline_px > 0 || _break_anywhere; }
    // Lays the text out in width; returns its height.
    double _layout(QTextLayout& layout, double width) const;

    QColor _outline;
    int _outline_px = 0;
    bool _break_anywhere = false;
    // The outlined text as paths, kept while text, font and area stay: stroking
    // glyph outlines is the costly part of a repaint.
    QString _path_key;
    QPainterPath _text_path;
    QPainterPath _outline_path;
};
