/*
 * Turns the player's bets into a column of cards and the player's choices into new queries. A
 * period or game choice is handed to _history and doesn't touch the list itself; the signals of
 * its PagedQuery then empty the list, add a page of cards, show a failure or disable "Load more"
 * during a load. The chosen period and game live in _history, and the buttons and the picker are
 * set from there.
 */
#include "screens/history/history_screen.h"

#include "core/iso_time.h"
#include "core/j.h"
#include "core/points.h"
#include "core/title_case.h"
#include "services/game_catalog.h"
#include "services/router.h"
#include "ui/flow_layout.h"
#include "ui/kit_drop_down.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"

#include <QComboBox>
#include <QDateTime>
#include <QPointer>
#include <QPushButton>
#include <QTimeZone>

namespace {
// takeAt hands over the layout item but not its widget, so both are deleted here. For an item
// without a widget, widget() is null and the delete does nothing.
void clear_box(KitBox* box) {
    while (QLayoutItem* item = box->box()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

QString toggle_style() {
    // Style sheets ignore a radius beyond half the height: half of the 56 px pill.
    const StyleBox off = UiKit::box(UiKit::PANEL_2, 28, UiKit::LINE, 2, 14);
    const StyleBox on = UiKit::box(UiKit::GOLD, 28, UiKit::GOLD_2, 2, 14);
    return QStringLiteral("QPushButton { %1 color: %2; }"
                          "QPushButton:checked { %3 color: %4; font-weight: 700; }")
        .arg(off.qss(), StyleBox::css_color(UiKit::TEXT_SOFT), on.qss(), StyleBox::css_color(UiKit::GOLD_INK));
}

}  // namespace

HistoryScreen::HistoryScreen(QWidget* parent) : PortraitScreen(parent), _history(new BetHistory(this)) {
    if (Router* router = Router::instance()) router->current = QStringLiteral("history");
    build_layout(QStringLiteral("History"), QStringLiteral("history"), true);

    auto* periods = new QWidget;
    auto* flow = new FlowLayout(periods, 10);
    const QString style = toggle_style();
    for (const auto& [key, caption] : PERIODS) {
        QPushButton* b = UiKit::primary(caption, 56);
        // Holds the pill at the height that the radius in toggle_style is made for.
        b->setMaximumHeight(56);
        b->setMinimumWidth(84);
        b->setFont(UiKit::default_font(22));
        b->setCheckable(true);
        b->setChecked(key == filter());
        b->setStyleSheet(style);
        // The slot runs long after this loop, so it keeps its own copy of the key.
        const QString k = key;
        // A checkable button has already flipped its own check mark when clicked arrives, so both
        // paths below have to set it again.
        connect(b, &QPushButton::clicked, this, [this, b, k]() {
            if (UiKit::was_drag(b)) {
                // A drag is not a choice: keep the pressed look where it was.
                b->setChecked(k == filter());
                return;
            }
            _set_filter(k);
        });
        flow->addWidget(b);
        period_buttons << b;
    }
    body->add(periods);

    game_picker = new KitDropDown(24);
    // The only entry until games_changed refills the picker.
    game_picker->addItem(ALL_GAMES);
    // activated: a choice the player made (on release), not a programmatic one.
    connect(game_picker, &QComboBox::activated, this, [this](int index) { _set_game(index); });
    body->add(game_picker);

    bet_list = UiKit::vbox(12);
    body->add(bet_list);
    load_more = UiKit::secondary(QStringLiteral("Load more"));
    load_more->setVisible(false);
    connect(load_more, &QPushButton::clicked, this, [this]() {
        if (UiKit::was_drag(load_more)) return;
        _load(false);
    });
    body->add(load_more);

    PagedQuery* bets = _history->bets();
    connect(bets, &PagedQuery::cleared, this, [this]() { clear_box(bet_list); });
    connect(bets, &PagedQuery::loading_changed, this, [this](bool loading) { load_more->setEnabled(!loading); });
    connect(bets, &PagedQuery::failed, this, [this](const ApiResult& r) {
        // A validation failure shows its first specific error, any other failure its general
        // message. It is added below whatever rows are already listed.
        bet_list->add(empty_state(r.kind == QLatin1String("validation") ? r.first_error() : r.message));
    });
    connect(bets, &PagedQuery::page_arrived, this, [this](const QJsonArray& rows, bool first) {
        // Only an empty first page gets a text; an empty later page leaves the list as it is.
        if (rows.isEmpty() && first) bet_list->add(empty_state(_history->filtered() ? NO_MATCH : NO_BETS));
        for (const QJsonValue& v : rows) bet_list->add(bet_row(v.toObject()));
        UiKit::make_scrollable(bet_list);
        load_more->setVisible(_history->bets()->has_more());
    });
    connect(_history, &BetHistory::games_changed, this, [this]() {
        // Clearing and refilling a combo box emits index changes that no player made; the blocker
        // holds them back until the lambda ends.
        const QSignalBlocker quiet(game_picker);
        game_picker->clear();
        game_picker->addItems(_history->game_names());
        // Refilling loses the selection, so it is found again by slug, at the same position in the
        // names as in the slugs. A slug no longer listed gives -1 and falls back to the first
        // entry.
        const int chosen = int(_history->game_slugs().indexOf(game()));
        game_picker->setCurrentIndex(chosen < 0 ? 0 : chosen);
    });

    // Both loads start after the connections are in place, so no signal of theirs goes unheard.
    _load(true);
    _load_games();
}

QMap<QString, QString> HistoryScreen::period_query(const QString& key, qint64 now_s, int bias_min) {
    return BetHistory::period_query(key, now_s, bias_min);
}

QMap<QString, QString> HistoryScreen::period_query(const QString& key, qint64 now_s, const QTimeZone& zone) {
    return BetHistory::period_query(key, now_s, zone);
}

QString HistoryScreen::spot_text(const QJsonObject& bet) { return BetHistory::spot_text(bet); }

QString HistoryScreen::state_text(const QString& status) { return BetHistory::state_text(status); }

QWidget* HistoryScreen::bet_row(const QJsonObject& bet) {
    KitPanel* card = UiKit::card(UiKit::PANEL, 18, 18);
    KitBox* column = UiKit::vbox(8);
    card->add(column);

    KitBox* top = UiKit::hbox(10);
    KitLabel* title = UiKit::label(BetHistory::title_text(bet), 24, UiKit::TEXT, true);
    title->setWordWrap(true);
    top->add(title, 1);
    const QString status = J::text(bet, QStringLiteral("status"));
    const QColor color = UiKit::status_color(status);
    top->add(UiKit::badge(state_text(status), UiKit::at(color, 20), UiKit::lightened(color, 0.3), 18), 0,
             Qt::AlignVCenter);
    column->add(top);

    column->add(kv_row(spot_text(bet), QStringLiteral("Stake ") + BetHistory::stake_text(bet)));

    const QJsonValue settlement_value = bet.value(QStringLiteral("settlement"));
    // A bet whose settlement is missing or null gets no result line at all.
    if (settlement_value.isObject()) {
        const QJsonObject settlement = settlement_value.toObject();
        const QString number = BetHistory::result_text(bet);
        const qint64 payout = Points::parse_or_zero(settlement.value(QStringLiteral("payout")));
        // A settled bet without a result text still reads "Settled". The right side depends on the
        // payout alone: above 0 it shows the amount, otherwise "No return".
        column->add(kv_row(number.isEmpty() ? QStringLiteral("Settled") : QStringLiteral("Result: %1").arg(number),
                           payout > 0 ? QStringLiteral("Return +") + Points::format(payout, true)
                                      : QStringLiteral("No return"),
                           payout > 0 ? UiKit::SUCCESS : UiKit::MUTED));
    }
    column->add(UiKit::label(
        IsoTime::format_local(IsoTime::parse_ms(bet.value(QStringLiteral("placed_at"))), true), 18, UiKit::MUTED));
    return card;
}

// Asks for the page after the current one: with page 2 loaded, the query is for page 3.
QueryMap HistoryScreen::bets_query(qint64 now_s) const { return _history->bets_query(page() + 1, now_s); }

void HistoryScreen::_set_filter(const QString& key) {
    // The buttons were made in the order of PERIODS, so one index serves both. Setting every
    // button also checks the chosen one again when a second click on it has just unchecked it.
    for (int i = 0; i < period_buttons.size(); ++i) period_buttons[i]->setChecked(PERIODS[i].first == key);
    _history->set_filter(key);
}

void HistoryScreen::_set_game(int index) {
    const QStringList slugs = _history->game_slugs();
    // The picker's index is used directly as an index into the slugs; one outside the list is
    // ignored.
    if (index < 0 || index >= slugs.size()) return;
    _history->set_game(slugs[index]);
}
