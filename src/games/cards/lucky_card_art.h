#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// Drawing of the Duziv Uver 12 cards shared by the tokens, the board and the
// wheel: suit marks, atlas faces fitted into any rectangle, the board's big
// double-ended court faces and the gold ribbon labels. No state.
class LuckyCardArt {
public:
    LuckyCardArt() = delete;

    static inline const QColor RED = QColor(0xc1121f);
    static inline const QColor BLACK = QColor(0x161616);
    static inline const QColor SKIN = QColor(0xf4d3b4);
    static inline const QColor SKIN_EDGE = QColor(0xb07a55);
    static inline const QColor INK = QColor(0x2b1406);
    static inline const QColor STOCK = QColor(0xfbf8f1);
    // Robe colours by suit: main, accent.
    struct Robe {
        QColor main;
        QColor accent;
    };
    static Robe robe(const QString& suit);

    // The largest rectangle of the atlas cell's shape (128 : 180) centred in rect.
    static QRectF card_rect(const QRectF& rect);
    // The card's atlas cell into card_rect(rect) at alpha; the plain painted
    // card at full opacity while there is no atlas picture.
    static void draw_card(QPainter& p, const QRectF& rect, const QString& card, double alpha = 1.0);
    // The big double-ended court face into card_rect(rect), without the atlas.
    static void draw_court(QPainter& p, const QRectF& rect, const QString& card);
    // A gold ribbon label over r; simple leaves out the gloss.
    static void draw_ribbon(QPainter& p, const QRectF& r, const QString& text, bool simple = false);
    // Fills the rounded rectangle r with a vertical gradient from top to bottom.
    static void gradient(QPainter& p, const QRectF& r, double radius, const QColor& top, const QColor& bottom);
    // The ribbon's text size for a width: shrunk to fit 0.9 of it, never below 7 px.
    static int ribbon_text_px(const QRectF& r, const QString& text);
};
