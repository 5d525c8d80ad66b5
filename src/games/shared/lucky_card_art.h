#pragma once

#include <QColor>
#include <QPointF>
#include <QString>

class QPainter;

// Drawing of the Duziv Uver 12 card marks shared by the tokens and boards.
class LuckyCardArt {
public:
    LuckyCardArt() = delete;

    // Red for hearts and diamonds, near black for anything else.
    static QColor suit_color(const QString& s);
    // The suit symbol centred on c, size px tall; in suit_color(s) when the
    // colour is fully transparent; nothing for a letter that is not a suit.
    static void draw_suit(QPainter& p, const QString& s, QPointF c, double size, const QColor& color = Qt::transparent);
};
