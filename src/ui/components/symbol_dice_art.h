#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QMatrix4x4>
#include <QPointF>
#include <QString>

#include <array>

class QPainter;

// The lobby thumbnails of the two dice-bowl games: three ivory symbol dice
// for Jhandi Munda, and three before a red domed bowl on its plate for Bau
// Cua Ca Cop. The dice bodies follow the drawn die's projection and light;
// the symbols are the games' face images, or small vector drawings.
class SymbolDiceArt {
public:
    SymbolDiceArt() = delete;

    static inline const QString JHANDI_DIR = QStringLiteral(":/games/jhandi_munda/art/faces/");
    static inline const QString BAU_DIR = QStringLiteral(":/games/bau_cua_ca_cop/art/faces_sd/");
    static inline const QColor RED = QColor(0xc8202c);
    static inline const QColor INK = QColor(0x1c1a26);
    static inline const QColor GOLD = QColor(0xe0a92e);
    static constexpr double TILT = 0.12;
    // A face seen more obliquely than this keeps its ivory and no symbol.
    static constexpr double SYMBOL_MIN = 0.12;

    // One die of a thumbnail, its offset and edge in units of r; faces 1 (top), 2 (front), 3 (right side).
    struct Die {
        double dx, dy, edge, yaw;
        const char* top;
        const char* front;
        const char* side;
    };
    static constexpr std::array<Die, 3> JHANDI{{
        {-0.62, 0.02, 0.78, -0.55, "pan", "munda", "jhanda"},
        {0.64, 0.06, 0.78, 0.5, "jhanda", "pan", "munda"},
        {0.0, 0.28, 0.98, 0.18, "munda", "jhanda", "pan"},
    }};
    static constexpr std::array<Die, 3> BAU{{
        {-0.66, 0.36, 0.7, -0.5, "crab", "gourd", "fish"},
        {0.66, 0.38, 0.7, 0.45, "fish", "crab", "gourd"},
        {0.0, 0.52, 0.84, 0.15, "gourd", "fish", "crab"},
    }};

    // A packaged image by path, loaded once; null (and remembered) when missing.
    static QImage texture(const QString& path);
    // Paths asked of the cache so far, in order (each once).
    static QStringList requested();

    static int draw_jhandi(QPainter& p, QPointF c, double r);
    static int draw_bau(QPainter& p, QPointF c, double r);

    // The die's orientation: face 1 up, turned by yaw, tipped towards the viewer.
    static QMatrix4x4 orientation(double yaw);
    static int _symbol_die(QPainter& p, QPointF at, double edge, const QMatrix4x4& b, const QHash<int, QString>& faces,
                           const QString& folder);
    static void _vector_symbol(QPainter& p, const QString& id);
    static void _bowl(QPainter& p, QPointF c, double w);

private:
    static int _draw_dice(QPainter& p, QPointF c, double r, const std::array<Die, 3>& dice, const QString& folder);
};
