#pragma once

#include <QColor>
#include <QPointF>
#include <QString>

class QPainter;

// The four card suits' symbols, for the cards themselves and for the result
// balls that show a card. No state.
class SuitPips {
public:
    SuitPips() = delete;

    // Red for hearts and diamonds, near black for anything else.
    static QColor color(const QString& s);
    // The suit symbol centred on c, size px tall; in color(s) when the
    // colour is fully transparent; nothing for a letter that is not a suit.
    static void draw(QPainter& p, const QString& s, QPointF c, double size, const QColor& color = Qt::transparent);
};
