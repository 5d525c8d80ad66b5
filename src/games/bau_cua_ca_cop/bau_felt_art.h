#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>

class QPainter;

// Bau Cua Ca Cop's felt: dark red with a lighter centre, a fine speckle,
// faint ink clouds and waves, a double gold frame with key-pattern corners,
// and per zone a gold medallion holding the symbol over its label. Painted
// once per stage on a FeltArt::SIZE canvas; a fixed seed makes every stage's
// felt the same.
class BauFeltArt {
public:
    BauFeltArt() = delete;

    static inline const QColor FELT = QColor(0x8e0e18);
    static inline const QColor GOLD = QColor(0xe3b04b);
    static inline const QColor MEDALLION = QColor(0xf6eedb);
    static constexpr quint64 SEED = 23;
    static constexpr int MOTIFS = 26;
    static constexpr int LABEL_PX = 32;
    static constexpr double LINE_W = 3.0;  // of the ink and key ornaments

    // Paints the whole picture on a canvas of FeltArt::SIZE pixels.
    static void paint(QPainter& p);
    static QImage image();

    // A shadowed gold disc of radius r with rings and a meander band, a
    // porcelain face, and the symbol id in the middle.
    static void medallion(QPainter& p, QPointF centre, double r, const QString& id);
    // Three small spirals over a base line.
    static void cloud(QPainter& p, QPointF centre, double r, const QColor& color);
    // Three concentric upper half-circles.
    static void wave(QPainter& p, QPointF centre, double r, const QColor& color);
    // A square spiral along each side of a corner, dir pointing inward.
    static void key_corner(QPainter& p, QPointF corner, QPointF dir, double s, const QColor& color);
};
