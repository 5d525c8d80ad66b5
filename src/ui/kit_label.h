#pragma once

#include "ui/paint_cache.h"

#include <QColor>
#include <QLabel>
#include <QPainterPath>

class QTextLayout;

// A label that can carry a text outline (a stroke under the glyphs) and can
// break words that are longer than a line (seeds, keys). Its text is kept as
// a picture in device pixels while everything that shapes it stays the same,
// so a repaint over a changing backdrop copies it instead of laying out and
// filling glyphs again; rich, selectable or style-sheeted text is painted
// live.
class KitLabel : public QLabel {
    Q_OBJECT
public:
    explicit KitLabel(const QString& text = {}, QWidget* parent = nullptr);

    // A tooltip that shows text as it stands: Qt reads a tooltip that looks
    // like markup as markup.
    static QString plain_tip(const QString& text);

    void set_color(const QColor& color);
    QColor color() const;
    void set_outline(const QColor& color, int px);
    int outline_px() const { return _outline_px; }
    QColor outline_color() const { return _outline; }
    // Wraps at words, and inside a word when it can't fit a line.
    void set_break_anywhere(bool on);
    bool break_anywhere() const { return _break_anywhere; }
    // Off: the text is painted live at every paint.
    void set_keeps_picture(bool on);
    bool keeps_picture() const { return _keeps_picture; }
    // Diagnostic counter: paints of the kept picture.
    int picture_renders() const { return _kept.renders; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _custom() const { return _outline_px > 0 || _break_anywhere; }
    // Whether this paint can come from the kept picture.
    bool _can_keep() const;
    QString _look_key() const;
    void _paint_custom(QPainter& p);
    void _paint_plain(QPainter& p) const;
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
    bool _keeps_picture = true;
    // The font the picture's key last spelled out, and its spelling.
    mutable QFont _key_font;
    mutable QString _font_key;
    PaintCache _kept;
};
