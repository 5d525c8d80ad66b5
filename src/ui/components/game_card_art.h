#pragma once

#include "ui/components/game_card.h"
#include "ui/paint_cache.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class QPainter;

// The small picture of a game in the top-right corner of a game tile, drawn
// once and again only on resize. The desktop tiles place it by the same
// geometry, so scale_for and centre_for are part of its interface.
class GameCard::Art : public QWidget {
    Q_OBJECT
public:
    static constexpr double SCALE = 0.24;
    static constexpr double RIGHT_INSET = 20.0;
    static constexpr double TOP_INSET = 18.0;
    static constexpr double GLOW_ALPHA = 0.3;
    static constexpr double GLOW_RADIUS = 1.7;  // times r
    static constexpr double DIM_ALPHA = 0.35;
    static constexpr double CHIP_LIGHTEN = 0.4;
    // The horse's head in profile, facing left, in units of r around c.
    static const std::array<QPointF, 16> HORSE_HEAD;
    static const std::array<QPointF, 10> HORSE_MANE;

    explicit Art(QWidget* parent = nullptr);

    QString slug;
    QColor accent = Qt::white;
    QColor accent_2 = Qt::black;
    QString glyph;
    bool dim = false;

    // r = 0.24 min(w, h); c = (w - r - 20, r + 18).
    static double scale_for(QSizeF size);
    static QPointF centre_for(QSizeF size);
    // The chip colour key of a slug without a picture; the same on every run.
    static QString chip_key_for(const QString& slug);

    // Paints the whole picture for a widget of the given size (a registered
    // game draws its own, GameModule::paint_card); returns the
    // number of symbol faces the dice pictures painted (0 for the others).
    static int paint(QPainter& p, QSizeF size, const QString& slug, const QColor& accent, const QString& glyph,
                     bool dim);
    static void paint_chip_face(QPainter& p, QPointF c, double r, const QString& slug, const QColor& accent,
                                const QString& glyph);
    static void paint_horse(QPainter& p, QPointF c, double r);

    // Drops the drawn picture so the next paint draws it again from the fields.
    void refresh();
    // The symbols the last drawing painted.
    int symbols_painted() const { return _symbols; }
    int draws() const { return _draws; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PaintCache _cache;
    // Raised whenever the art must be painted again.
    int _generation = 0;
    int _symbols = 0;
    int _draws = 0;
};
