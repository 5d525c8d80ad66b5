#pragma once

#include "ui/desktop/desktop_game_card.h"
#include "ui/paint_cache.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

// The drawn backdrop of a game tile: darkened bands of the game's second
// colour, a glow of its first and a gold foot line, with the game's art
// centred on it and spilling past the clipped edges. The gullak page's tiles
// use it too.
class DesktopGameCard::Thumb : public QWidget {
    Q_OBJECT
public:
    static constexpr int BANDS = 12;
    static constexpr double DARKEN = 0.65;
    static constexpr double ART_SIDE = 1.55;  // times the height

    explicit Thumb(QWidget* parent = nullptr);

    QColor accent = Qt::white;
    QColor accent_2 = Qt::black;
    // Rounds the top corners (the art included) to sit in a rounded tile.
    double top_radius = 0.0;
    // Added as a child by whoever sets it; laid out on every resize.
    void set_art(QWidget* art);
    QWidget* art() const { return _art; }

    // The square the art takes in a thumbnail of the given size.
    static QRectF art_rect(QSizeF size);
    static void draw(QPainter& p, int w, int h, const QColor& accent, const QColor& accent_2);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _place_art();

    QPointer<QWidget> _art;
    PaintCache _cache;
};
