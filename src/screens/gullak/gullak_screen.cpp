/*
 * Builds the page and keeps one tile per board row. Loads and timed refreshes go to _board, and
 * its signals lead back here: changed rows rebuild all the tiles, a failed load puts its message
 * in the status line, and a status updates the tile found by its slug.
 */
#include "screens/gullak/gullak_screen.h"

#include "engine/clock.h"
#include "services/router.h"
#include "ui/components/gloss_button.h"
#include "ui/components/gullak_jackpot.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"

#include <QGridLayout>

GullakScreen::GullakScreen(QWidget* parent) : PortraitScreen(parent), _board(new GullakBoard(this)) {
    if (Router* router = Router::instance()) router->current = QStringLiteral("gullak");
    build_layout(QStringLiteral("Gullak"), QString(), true);
    back_button = new GlossButton(QStringLiteral("‹  Lobby"), GlossButton::Look::DARK, 60, 22);
    connect(back_button, &GlossButton::clicked, this, [this]() { on_back(); });
    header->box()->insertWidget(0, back_button, 0, Qt::AlignVCenter);

    KitLabel* subtitle = UiKit::label(
        QStringLiteral("Every game fills its own gullak · when it bursts, the pool is shared among that round's players"),
        22, UiKit::TEXT_SOFT);
    subtitle->setWordWrap(true);
    body->add(subtitle);
    status_line = empty_state(QStringLiteral("Loading…"));
    body->add(status_line);
    grid = new QWidget;
    _grid_layout = new QGridLayout(grid);
    _grid_layout->setContentsMargins(0, 0, 0, 0);
    _grid_layout->setSpacing(16);
    body->add(grid);

    connect(_board, &GullakBoard::rows_changed, this, &GullakScreen::_show_rows);
    connect(_board, &GullakBoard::load_failed, this, [this](const QString& message) { status_line->setText(message); });
    connect(_board, &GullakBoard::status_arrived, this, &GullakScreen::apply_status);

    _arm_timer();
    // Comes after the connections, because the coroutine starts running at once and a signal sent
    // before its first suspension would be missed.
    _load();
}

GullakScreen::~GullakScreen() {
    if (Clock* clock = Clock::instance()) clock->cancel(_timer);
}

void GullakScreen::on_back() {
    if (Router* router = Router::instance()) router->go(QStringLiteral("lobby"));
}

void GullakScreen::_arm_timer() {
    Clock* clock = Clock::instance();
    if (!clock) return;
    // Each call arms the next one before refreshing, so _timer holds the id of the pending call
    // and the destructor cancels the right one. Without a clock there is no polling.
    _timer = clock->call_after(qint64(REFRESH_S * 1000), this, [this]() {
        _arm_timer();
        _refresh();
    });
}

QList<GullakJackpot*> GullakScreen::tiles() const {
    QList<GullakJackpot*> out;
    // Walks the board's rows because a QHash has no dependable order; a row without a tile is
    // skipped.
    for (const QVariantMap& row : _board->rows())
        if (GullakJackpot* t = _tiles.value(row.value(QStringLiteral("slug")).toString())) out << t;
    return out;
}

void GullakScreen::_show_rows() {
    // Deleting a widget also takes it out of the grid layout, so the cells are free for the new
    // tiles.
    for (GullakJackpot* t : std::as_const(_tiles)) delete t;
    _tiles.clear();
    int i = 0;
    const QList<QVariantMap>& rows = _board->rows();
    for (const QVariantMap& row : rows) {
        auto* t = new GullakJackpot(row);
        _tiles.insert(t->slug(), t);
        // Fills row by row: with two columns, the fourth tile (i = 3) lands in row 1, column 1.
        _grid_layout->addWidget(t, i / COLUMNS, i % COLUMNS);
        ++i;
    }
    status_line->setVisible(rows.isEmpty());
    if (rows.isEmpty()) status_line->setText(NO_GAMES);
    UiKit::make_scrollable(grid);
}

void GullakScreen::apply_status(const QString& slug, const QJsonObject& status) {
    // A status for a slug without a tile is ignored.
    if (GullakJackpot* t = _tiles.value(slug)) t->apply_status(status);
}
