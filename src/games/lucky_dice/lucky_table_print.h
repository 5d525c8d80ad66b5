#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

#include "games/lucky_dice/lucky_dice_roll.h"

class QPainter;

// The pictures the Lucky 3 Dice table bakes for its 3D stage: the felt print
// (felt, platform mark, board footprints and the 20 spots with their labels,
// ranges and pays), the logo board and the result board. Pure painters: the
// same inputs always give the same picture.
class LuckyTablePrint {
public:
    LuckyTablePrint() = delete;

    using State = LuckyDiceRoll::State;

    // Felt widths by quality LOW, MEDIUM, HIGH; the height keeps FELT_D's proportions.
    static constexpr int FELT_WIDTHS[3] = {1280, 2048, 2560};
    static constexpr QSize BOARD_PX{768, 508};
    static constexpr QRectF BOARD_FACE{18, 18, 732, 472};
    static constexpr int SPECKS = 5000;
    static constexpr int SPECKS_SIMPLE = 1500;
    static constexpr quint64 SPECK_SEED = 31;
    static constexpr QPointF GLOW_CENTRE{800, 470};

    static inline const QColor GOLD{0xe8, 0xc0, 0x6a};
    static inline const QColor GOLD_LIGHT{0xff, 0xe9, 0xb0};
    static inline const QColor BOX_VIOLET{0x1c, 0x06, 0x2c};
    static inline const QColor BOARD_BROWN{0x2b, 0x17, 0x10};
    static inline const QColor BOARD_VIOLET{0x2a, 0x0a, 0x46};
    static inline const QColor LILAC{0xd8, 0xb8, 0xff};
    static inline const QColor PALE_PINK{0xff, 0xd6, 0xe8};

    // What the result board shows.
    struct Board {
        QString pending_text;
        State state = State::EMPTY;
        QList<int> faces;
        QStringList winning;
        // The jar stays covered into the next round when its result is late;
        // the board then tells the betting, not the lock.
        bool betting_open = false;
        bool operator==(const Board&) const = default;
    };
    // One line of the result board: its text, its size in units of the
    // board's base size, and its colour.
    struct Line {
        QString text;
        double size = 1;
        QColor color;
        bool operator==(const Line&) const = default;
    };

    static QSize felt_size(int quality);
    // The felt pixels per design unit of a felt picture this wide.
    static double felt_scale(int felt_width) { return felt_width / 1516.0; }
    // A design point in the pixels of a felt picture this wide.
    static QPointF felt_px(const QPointF& d, double k);

    // "2.00" gives "2", "1.50" "1.5"; a text without a "." stays.
    static QString short_pays(const QString& pays);
    // The sub-line of an even-money spot: its range, and its pays when known.
    static QString even_money_caption(const QString& spot, const QMap<QString, QString>& multipliers);
    // The pays line of a total cell, or empty when its pays are unknown.
    static QString total_caption(int total, const QMap<QString, QString>& multipliers);

    // The text the result board renders again on: pending text, state, faces, winners.
    static QString signature(const Board& b);
    // The result board's lines, and whether the three dice stand above them.
    static QList<Line> result_lines(const Board& b, bool* with_dice = nullptr);

    // multipliers by LuckyDiceRules::multiplier_key.
    static QImage paint_felt(int quality, bool simple, const QMap<QString, QString>& multipliers,
                             const QImage& ink = {});
    static QImage paint_logo_board();
    static QImage paint_result_board(const Board& b);

    static void _paint_platform(QPainter& p, double k);
    static void _paint_layout(QPainter& p, double k, const QMap<QString, QString>& multipliers);
    static void _paint_board_frame(QPainter& p);
    // A transparent board picture with its frame painted.
    static QImage _framed_board();
};
