/*
 * Builds the gullak page and keeps its tiles in step with the board. A change of rows rebuilds all
 * tiles, a status goes to the tile with its slug, and a failed load writes its message to the
 * status line. A timer that arms itself again asks the board to refresh, and the page width
 * decides how many columns the grid has.
 */
#include "ui/desktop/desktop_gullak.h"

#include "engine/clock.h"
#include "services/fx.h"
#include "services/session.h"
#include "ui/desktop/desktop_gullak_tile.h"
#include "ui/desktop/desktop_kit.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"
#include "ui/ui_kit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

DesktopGullak::DesktopGullak(QWidget* parent) : QWidget(parent), _board(new GullakBoard(this)) {
    _board->one_at_a_time = true;
    QVBoxLayout* column = DesktopKit::scroll_page(this, MARGIN);
    column->setSpacing(16);
    column->addWidget(DesktopKit::heading(QStringLiteral("Gullak Jackpots")));

    KitPanel* explainer = DesktopKit::panel();
    auto* explain_row = new QHBoxLayout;
    explain_row->setSpacing(18);
    const QImage piggy = Fx::instance() ? Fx::instance()->tex(QStringLiteral("piggy")) : QImage();
    if (QLabel* icon = UiKit::picture(piggy, QSize(72, 72))) explain_row->addWidget(icon, 0, Qt::AlignVCenter);
    KitLabel* text = DesktopKit::label(EXPLAINER, 16, DesktopKit::TEXT_SOFT);
    text->setWordWrap(true);
    explain_row->addWidget(text, 1, Qt::AlignVCenter);
    explainer->content()->addLayout(explain_row);
    column->addWidget(explainer);

    status_line = DesktopKit::label(QStringLiteral("Loading…"), 15, DesktopKit::MUTED);
    status_line->setWordWrap(true);
    column->addWidget(status_line);
    grid = new QWidget;
    _grid_layout = new QGridLayout(grid);
    _grid_layout->setContentsMargins(0, 0, 0, 0);
    _grid_layout->setHorizontalSpacing(GAP);
    _grid_layout->setVerticalSpacing(GAP);
    column->addWidget(grid);
    column->addStretch(1);

    // Connected before the load below, so that no signal it raises is missed.
    connect(_board, &GullakBoard::rows_changed, this, &DesktopGullak::_show_rows);
    connect(_board, &GullakBoard::load_failed, this, [this](const QString& message) { status_line->setText(message); });
    connect(_board, &GullakBoard::status_arrived, this, &DesktopGullak::apply_status);

    _arm_timer();
    Session* session = Session::instance();
    if (session && session->is_signed_in()) _board->load();
}

DesktopGullak::~DesktopGullak() {
    // The clock is looked up again because it may already be gone when the page is destroyed.
    if (Clock* clock = Clock::instance()) clock->cancel(_timer);
}

// n tiles need n * 300 + (n - 1) * 16, so one gap is added to the width before dividing by 316. A
// width of 1000 gives 1016 / 316 = 3.2, so 3 columns; a width of 100 gives 0, raised to 1.
int DesktopGullak::columns_for(double width) {
    const int n = int(std::floor((width + GAP) / (TILE_MIN_W + GAP)));
    return std::clamp(n, 1, MAX_COLUMNS);
}

void DesktopGullak::_arm_timer() {
    Clock* clock = Clock::instance();
    if (!clock) return;
    // Each call is armed for one run of 12000 ms. The callback arms the next one first, so _timer
    // holds the pending call's id for the destructor to cancel.
    _timer = clock->call_after(qint64(REFRESH_S * 1000), this, [this]() {
        _arm_timer();
        _board->refresh();
    });
}

// Follows the board's row order, since the hash has none of its own. A row without a tile is left
// out.
QList<DesktopGullak::Tile*> DesktopGullak::tiles() const {
    QList<Tile*> out;
    for (const QVariantMap& row : _board->rows())
        if (Tile* t = _tiles.value(row.value(QStringLiteral("slug")).toString())) out << t;
    return out;
}

void DesktopGullak::_show_rows() {
    // Deleting a widget also takes it out of its layout. Pointers got earlier from tile() or
    // tiles() dangle after this.
    for (Tile* t : std::as_const(_tiles)) delete t;
    _tiles.clear();
    for (const QVariantMap& row : _board->rows()) {
        auto* t = new Tile(row);
        _tiles.insert(row.value(QStringLiteral("slug")).toString(), t);
    }
    const bool none = _board->rows().isEmpty();
    status_line->setVisible(none);
    if (none) status_line->setText(NO_GAMES);
    // Needed even though _set_columns can lay out too: that returns early when the count is
    // unchanged, and the new tiles would stay outside the grid.
    _lay_out();
    _set_columns(columns_for(width() - 2 * MARGIN));
}

void DesktopGullak::_lay_out() {
    const QList<Tile*> in_order = tiles();
    for (Tile* t : in_order) _grid_layout->removeWidget(t);
    // Columns past the current count get stretch 0. Without this, going from 5 columns to 3 would
    // leave two empty ones still taking a share of the width.
    for (int c = 0; c < MAX_COLUMNS; ++c) _grid_layout->setColumnStretch(c, c < _columns ? 1 : 0);
    // Fills row by row: with 3 columns, tile 4 lands in row 1, column 1.
    for (int i = 0; i < in_order.size(); ++i) _grid_layout->addWidget(in_order[i], i / _columns, i % _columns);
}

void DesktopGullak::_set_columns(int columns) {
    if (columns == _columns) return;
    _columns = columns;
    _lay_out();
}

void DesktopGullak::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _set_columns(columns_for(event->size().width() - 2 * MARGIN));
}

void DesktopGullak::apply_status(const QString& slug, const QJsonObject& status) {
    if (Tile* t = _tiles.value(slug)) t->apply_status(status);
}
