#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>

#include <array>

class QPainter;

// What a dice-bowl table prints on its felt per symbol zone: a stake pill
// (the zone's chips, or the payout hint on an empty zone) and a strip of
// the newest results' counts of that symbol. Painted on the print layer's
// canvas in felt-picture pixels; the two games differ only in Geometry.
class DiceTablePrint {
public:
    using Stakes = QMap<QString, qint64>;
    using Symbols = std::array<QString, 6>;

    struct Geometry {
        double pill_dz = -1.28;    // pill centre from the zone centre, table units
        double pill_min_w = 96;    // pixels
        int pill_font = 22;        // pixel size of the pill's text
        double pill_pad = 28;      // pill width beyond its text
        double pill_h = 32;
        double pill_radius = 16;
        double pill_baseline = 24;  // below the pill's top
        double strip_dz = 1.23;
        bool single_red = false;   // a count of 1 shows red (a symbol needs two dice to win)
    };

    static constexpr int CELLS = 8;
    static constexpr double CELL = 30;
    static constexpr double CELL_STEP = 35;
    static constexpr double STRIP_W = (CELLS - 1) * CELL_STEP + CELL;
    static constexpr double CELL_RADIUS = 5;
    static constexpr int CELL_FONT = 22;
    static constexpr double CELL_BASELINE = 23;
    static constexpr double BORDER = 2;
    static constexpr double PILL_BORDER_ALPHA = 0.3;
    static constexpr double NEWEST_BORDER_ALPHA = 0.8;
    static constexpr double OLDER_BORDER_ALPHA = 0.3;
    static constexpr double EMPTY_PILL_ALPHA = 0.4;
    static constexpr double NO_RESULT_ALPHA = 0.25;
    static constexpr double MISS_ALPHA = 0.4;
    static constexpr double STAGED_ALPHA = 0.8;

    static inline const QColor GOLD{0xf2, 0xc1, 0x4e};
    static inline const QColor DARK_RED{0x3d, 0x04, 0x09};
    static inline const QColor SINGLE_RED{0xc8, 0x10, 0x2e};

    // A zone's chips in cents: staged, placed and settling together.
    static qint64 amount(const QString& symbol, const Stakes& staged, const Stakes& placed, const Stakes& settling);
    // Chips only staged show fainter than accepted or settling ones.
    static double chip_alpha(const QString& symbol, const Stakes& placed, const Stakes& settling);
    // The text that changes whenever anything printed changes.
    static QString signature(const Stakes& staged, const Stakes& placed, const Stakes& settling,
                             const QList<QList<int>>& history, const QString& hint);
    // The pill's width for its text.
    static double pill_width(const Geometry& g, const QString& text);

    // Paints every zone's pill and count strip; amounts by zone index.
    static void paint(QPainter& p, const Geometry& g, const std::array<qint64, 6>& amounts,
                      const QList<QList<int>>& history, const QString& hint);
};
