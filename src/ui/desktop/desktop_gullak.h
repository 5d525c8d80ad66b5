/*
 * Joins a GullakBoard, which holds the rows and raises the updates, to a grid of tiles looked up
 * by slug. Calls such as show_rows and refresh just pass to the board, and the tiles follow
 * through its signals.
 */
#pragma once

#include "services/models/gullak_board.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class KitLabel;
class QGridLayout;

// The shell's gullak page: what the gullak is, then a tile per game enabled
// for the player with its pool, threshold, fill and state, refreshed every
// 12 s one game at a time.
class DesktopGullak : public QWidget {
    Q_OBJECT
public:
    // Defined in its own header, which code that uses a tile's members must include.
    class Tile;

    static constexpr double REFRESH_S = 12.0;
    // Serves both as the tile's minimum width and as the divisor in columns_for, so the column
    // count and the tiles agree.
    static constexpr double TILE_MIN_W = 300.0;
    static constexpr int GAP = 16;
    static constexpr int MARGIN = 36;
    static constexpr int MAX_COLUMNS = 5;
    static constexpr int START_COLUMNS = 3;
    static inline const QString NO_GAMES = QStringLiteral("No games are enabled for your account yet.");
    static inline const QString EXPLAINER = QStringLiteral(
        "Every game fills its own Gullak from its rounds. When it bursts, the pool is shared equally among the "
        "players of that round — winners and losers alike.");

    explicit DesktopGullak(QWidget* parent = nullptr);
    ~DesktopGullak() override;

    // Takes the width left after both page margins are deducted.
    static int columns_for(double width);
    void show_rows(const QList<QVariantMap>& rows) { _board->set_rows(rows); }
    void apply_status(const QString& slug, const QJsonObject& status);
    void refresh() { _board->refresh(); }

    // Null for an unknown slug. The pointer holds only until the rows change, as the tiles are
    // then rebuilt.
    Tile* tile(const QString& slug) const { return _tiles.value(slug); }
    QList<Tile*> tiles() const;
    int columns() const { return _columns; }
    bool busy() const { return _board->busy(); }
    const QList<QVariantMap>& rows() const { return _board->rows(); }

    KitLabel* status_line = nullptr;
    QWidget* grid = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _arm_timer();
    void _show_rows();
    void _set_columns(int columns);
    void _lay_out();

    GullakBoard* _board = nullptr;
    QGridLayout* _grid_layout = nullptr;
    QHash<QString, Tile*> _tiles;
    // Must stay above zero, because _lay_out divides by it; columns_for returns at least 1.
    int _columns = START_COLUMNS;
    quint64 _timer = 0;
};
