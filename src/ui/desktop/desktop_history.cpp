/*
 * Shows the player's bets as a striped table, filtered by period pills and a game picker. Choices
 * go to the BetHistory model, whose paged query answers with signals: cleared empties the table,
 * page_arrived appends rows, failed adds a message line and loading_changed locks the load button.
 * The running count _shown ties the pages together, giving both the stripes and the footer text.
 * The first load comes last in the constructor, when these connections stand.
 */
#include "ui/desktop/desktop_history.h"

#include "core/iso_time.h"
#include "core/j.h"
#include "core/points.h"
#include "services/session.h"
#include "services/sfx.h"
#include "ui/desktop/desktop_kit.h"
#include "ui/desktop/desktop_table_row.h"
#include "ui/elided_label.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"
#include "ui/ui_kit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
constexpr int PILL_H = 36;

QString css(const QColor& c) { return StyleBox::css_color(c); }

// The header and every bet row are built from the same shares, which keeps their columns in line.
QList<double> shares() { return QList<double>(DesktopHistory::COLS.begin(), DesktopHistory::COLS.end()); }

// Used for messages placed among the rows, so clear_rows removes them along with the bets.
KitLabel* centred_line(const QString& text) {
    KitLabel* l = DesktopKit::label(text, 15, DesktopKit::MUTED);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignCenter);
    l->setContentsMargins(0, 14, 0, 14);
    return l;
}

QString picker_qss() {
    // Each argument fills every place with its number: %2 colours the text of both the field and
    // its list, %3 both borders.
    return QStringLiteral("QComboBox { background: %1; color: %2; border: 1px solid %3; border-radius: 10px;"
                          " padding: 4px 12px; min-height: 28px; }"
                          "QComboBox:focus { border: 2px solid %4; }"
                          "QComboBox QAbstractItemView { background: %5; color: %2; selection-background-color: %6;"
                          " selection-color: %7; border: 1px solid %3; outline: none; }")
        .arg(css(DesktopKit::FIELD_BG), css(DesktopKit::TEXT), css(DesktopKit::LINE), css(DesktopKit::GOLD),
             css(DesktopKit::PANEL_2), css(UiKit::at(DesktopKit::RED, 70)), css(DesktopKit::GOLD_2));
}
}  // namespace

DesktopHistory::DesktopHistory(QWidget* parent) : QWidget(parent), _history(new BetHistory(this)) {
    QVBoxLayout* column = DesktopKit::scroll_page(this, 36);
    column->setSpacing(16);
    column->addWidget(DesktopKit::heading(QStringLiteral("History")));

    auto* bar = new QHBoxLayout;
    bar->setSpacing(10);
    // The pills are appended in the order of PERIODS, and _style_pills relies on equal indexes in
    // both lists.
    for (const auto& [key, caption] : BetHistory::PERIODS) {
        auto* pill = new QPushButton(caption);
        pill->setMinimumHeight(PILL_H);
        // Focus comes by Tab and not by a click, so pressing a pill with the mouse does not bring
        // up its focus border.
        pill->setFocusPolicy(Qt::TabFocus);
        DesktopKit::press_on_enter(pill);
        pill->setCursor(Qt::PointingHandCursor);
        pill->setFont(UiKit::sized(UiKit::bold_font(), 14));
        // A plain copy for the lambda to capture: structured bindings cannot be captured before
        // C++20.
        const QString k = key;
        connect(pill, &QPushButton::clicked, this, [this, k]() { set_period(k); });
        bar->addWidget(pill);
        period_pills << pill;
    }
    bar->addStretch(1);
    bar->addWidget(DesktopKit::label(QStringLiteral("Game"), 14, DesktopKit::MUTED, true));
    game_picker = new QComboBox;
    game_picker->setView(new QListView);
    game_picker->setMinimumWidth(220);
    game_picker->setFont(UiKit::default_font(15));
    game_picker->setCursor(Qt::PointingHandCursor);
    game_picker->setStyleSheet(picker_qss());
    game_picker->addItem(BetHistory::ALL_GAMES);
    // activated: the player's choice, not a refill's.
    connect(game_picker, &QComboBox::activated, this, [this](int index) {
        // The picker's entries and the slugs are matched by position, so the chosen index selects
        // the slug. An index beyond the list is ignored.
        const QStringList slugs = _history->game_slugs();
        if (index >= 0 && index < slugs.size()) set_game(slugs[index]);
    });
    bar->addWidget(game_picker);
    column->addLayout(bar);

    KitPanel* table = DesktopKit::panel();
    table->content()->setSpacing(6);
    auto* header = new DesktopTableRow(shares());
    for (int i = 0; i < HEADERS.size(); ++i) {
        // These alignments repeat those in bet_row: stake and return (2 and 4) to the right,
        // result and status (3 and 5) centred, the others to the left. Change both places
        // together.
        const Qt::Alignment align = i == 2 || i == 4 ? Qt::AlignRight : i == 3 || i == 5 ? Qt::AlignHCenter : Qt::AlignLeft;
        header->add_text(HEADERS[i], 13, DesktopKit::GOLD, true, align);
    }
    table->add(header);
    rows = UiKit::vbox(0);
    table->add(rows);
    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(12, 6, 0, 0);
    count_line = DesktopKit::label(QString(), 14, DesktopKit::MUTED);
    footer->addWidget(count_line, 1, Qt::AlignVCenter);
    load_more = DesktopKit::ghost_button(QStringLiteral("Load more"));
    // Stays hidden until a page has arrived and the query reports that there are more.
    load_more->setVisible(false);
    connect(load_more, &QPushButton::clicked, this, [this]() { load_page(false); });
    footer->addWidget(load_more);
    table->content()->addLayout(footer);
    column->addWidget(table);
    column->addStretch(1);

    PagedQuery* bets = _history->bets();
    connect(bets, &PagedQuery::cleared, this, &DesktopHistory::clear_rows);
    // Disabled while a page is on its way, so a second press cannot ask again before the first
    // answer.
    connect(bets, &PagedQuery::loading_changed, this, [this](bool on) { load_more->setEnabled(!on); });
    // The message goes below the rows already shown, which stay along with their count.
    connect(bets, &PagedQuery::failed, this, [this](const ApiResult& r) { rows->add(centred_line(r.message)); });
    connect(bets, &PagedQuery::page_arrived, this, [this](const QJsonArray& list, bool first) {
        show_bets(list, first);
        load_more->setVisible(_history->bets()->has_more());
    });
    connect(_history, &BetHistory::games_changed, this, [this]() {
        // Clearing the picker loses its selection, so the chosen game is found again by slug
        // afterwards. If it is no longer listed, indexOf gives -1 and the first entry is selected.
        // Setting the index in code does not raise activated, so the refill starts no new query.
        game_picker->clear();
        game_picker->addItems(_history->game_names());
        const int chosen = int(_history->game_slugs().indexOf(game()));
        game_picker->setCurrentIndex(chosen < 0 ? 0 : chosen);
    });
    _style_pills();

    Session* session = Session::instance();
    // Without a signed-in session the page is fully built but asks for nothing.
    if (!session || !session->is_signed_in()) return;
    load_page(true);
    _history->load_games();
}

void DesktopHistory::_style_pills() {
    const QString on = QStringLiteral("background: %1; color: %2; border: 1px solid %1;")
                           .arg(css(DesktopKit::GOLD), css(DesktopKit::GOLD_INK));
    const QString off = QStringLiteral("background: transparent; color: %1; border: 1px solid %2;")
                            .arg(css(DesktopKit::TEXT_SOFT), css(UiKit::at(DesktopKit::GOLD, 45)));
    // Style sheets draw a radius of at most half the height: a pill.
    const QString shape = QStringLiteral("border-radius: %1px; padding: 0 16px;").arg(PILL_H / 2);
    // Restyles every pill, not just the chosen one, so the pill chosen before loses its gold fill.
    for (int i = 0; i < period_pills.size(); ++i) {
        const bool chosen = BetHistory::PERIODS[i].first == period();
        period_pills[i]->setStyleSheet(
            QStringLiteral("QPushButton { %1 %2 } QPushButton:hover { border-color: %3; }"
                           "QPushButton:focus { outline: none; border: 2px solid %4; }")
                .arg(chosen ? on : off, shape, css(DesktopKit::GOLD), css(DesktopKit::GOLD_2)));
    }
}

void DesktopHistory::set_period(const QString& key) {
    if (Sfx* sfx = Sfx::instance()) sfx->play(QStringLiteral("click"));
    // The model starts over even for the period already chosen.
    _history->set_filter(key);
    // Must follow set_filter, because the styling reads the chosen period back through period().
    _style_pills();
}

void DesktopHistory::set_game(const QString& slug) { _history->set_game(slug); }

void DesktopHistory::clear_rows() {
    // takeAt hands over the layout item, and deleting that does not delete its widget, so both are
    // deleted. Deleting a null widget does nothing.
    while (QLayoutItem* item = rows->box()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Starts the stripes and the count over for the next first page.
    _shown = 0;
    count_line->setText(QString());
}

// Nothing for zero, "Showing 1 bet" for one, "Showing 25 bets" for 25.
QString DesktopHistory::count_text(int shown) {
    if (shown <= 0) return QString();
    return QStringLiteral("Showing %1 bet%2").arg(shown).arg(shown == 1 ? QString() : QStringLiteral("s"));
}

void DesktopHistory::show_bets(const QJsonArray& list, bool first_page) {
    // An empty first page gets a message that depends on whether a filter is set. An empty later
    // page adds nothing, as there are rows above it.
    if (list.isEmpty() && first_page) rows->add(centred_line(_history->filtered() ? NO_MATCH : NO_BETS));
    for (const QJsonValue& v : list) {
        // The stripe follows the count over all pages, not the place within this one. After 25
        // rows the next page starts at index 25, which is odd and so striped, and the pattern runs
        // on unbroken.
        rows->add(bet_row(v.toObject(), _shown % 2 == 1));
        ++_shown;
    }
    count_line->setText(count_text(_shown));
}

// A dash means the bet has no settlement yet. A settled bet shows its result, or "Settled" when
// the model has no text for it.
QString DesktopHistory::result_text(const QJsonObject& bet) {
    const QJsonValue settlement = bet.value(QStringLiteral("settlement"));
    if (!settlement.isObject()) return QStringLiteral("—");
    const QString number = BetHistory::result_text(bet);
    return number.isEmpty() ? QStringLiteral("Settled") : number;
}

QString DesktopHistory::return_text(const QJsonObject& bet) {
    const QJsonValue settlement = bet.value(QStringLiteral("settlement"));
    if (!settlement.isObject()) return QStringLiteral("—");
    const qint64 payout = Points::parse_or_zero(settlement.toObject().value(QStringLiteral("payout")));
    // Tells a settled bet that paid nothing, "0.00", from an unsettled one, which got a dash
    // above. A payout that cannot be parsed counts as zero.
    return payout > 0 ? QStringLiteral("+") + Points::format(payout, true) : QStringLiteral("0.00");
}

// Cells are added from left to right and must keep the order of the header's captions.
QWidget* DesktopHistory::bet_row(const QJsonObject& bet, bool striped) {
    auto* row = new DesktopTableRow(shares(), striped);
    row->add_text(BetHistory::title_text(bet), 15, DesktopKit::TEXT, true);
    row->add_text(BetHistory::spot_text(bet), 15, DesktopKit::TEXT_SOFT);
    row->add_text(BetHistory::stake_text(bet), 15, DesktopKit::TEXT, false, Qt::AlignRight);
    row->add_text(result_text(bet), 15, DesktopKit::TEXT_SOFT, false, Qt::AlignHCenter);
    const QJsonValue settlement = bet.value(QStringLiteral("settlement"));
    // The same test that gives return_text its plus sign, so the bold success colour goes with
    // exactly those amounts.
    const bool paid =
        settlement.isObject() && Points::parse_or_zero(settlement.toObject().value(QStringLiteral("payout"))) > 0;
    row->add_text(return_text(bet), 15, paid ? DesktopKit::SUCCESS : DesktopKit::MUTED, paid, Qt::AlignRight);
    const QString status = J::text(bet, QStringLiteral("status"));
    KitPanel* pill = UiKit::badge(BetHistory::state_text(status), UiKit::at(UiKit::status_color(status), 25),
                                  DesktopKit::TEXT, 13);
    // Names the pill so that it can be found among the row's children.
    pill->setObjectName(QStringLiteral("status_pill"));
    row->add_widget(pill, Qt::AlignHCenter);
    // The time is parsed to milliseconds first and then written in the player's local time.
    row->add_text(IsoTime::format_local(IsoTime::parse_ms(bet.value(QStringLiteral("placed_at"))), true), 14,
                  DesktopKit::MUTED);
    return row;
}
