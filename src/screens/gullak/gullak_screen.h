/*
 * Passes loading, refreshing and row changes straight to the board model, while the screen itself
 * holds only the widgets and the timer that drives the polling.
 */
#pragma once

#include "services/models/gullak_board.h"
#include "ui/portrait_screen.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

class GlossButton;
class GullakJackpot;
class KitLabel;
class QGridLayout;

// Every game's gullak as a tile in a two-column grid, polled every 12 s.
class GullakScreen : public PortraitScreen {
    Q_OBJECT
public:
    static constexpr double REFRESH_S = 12.0;
    static constexpr int COLUMNS = 2;
    static inline const QString NO_GAMES = QStringLiteral("No games are enabled for your account yet.");

    explicit GullakScreen(QWidget* parent = nullptr);
    ~GullakScreen() override;

    void on_back() override;

    QCoro::Task<> _load() { return _board->load(); }
    // Goes through the model rather than to _show_rows, so rows() and the tiles come from the same
    // data.
    void show_rows(const QList<QVariantMap>& rows) { _board->set_rows(rows); }
    void _refresh() { _board->refresh(); }
    void apply_status(const QString& slug, const QJsonObject& status);

    GlossButton* back_button = nullptr;
    KitLabel* status_line = nullptr;
    QWidget* grid = nullptr;

    QList<GullakJackpot*> tiles() const;
    // Null for a slug without a tile.
    GullakJackpot* tile(const QString& slug) const { return _tiles.value(slug); }
    bool busy() const { return _board->busy(); }
    const QList<QVariantMap>& rows() const { return _board->rows(); }

private:
    void _arm_timer();
    void _show_rows();

    GullakBoard* _board = nullptr;
    QGridLayout* _grid_layout = nullptr;
    // Rebuilt by each _show_rows, which deletes the old tiles: don't keep pointers from tile() or
    // tiles() across a change of rows.
    QHash<QString, GullakJackpot*> _tiles;
    quint64 _timer = 0;
};
