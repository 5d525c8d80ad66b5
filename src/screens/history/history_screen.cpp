#include "screens/history/history_screen.h"

#include "core/iso_time.h"
#include "core/j.h"
#include "core/points.h"
#include "screens/title_case.h"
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
void clear_box(KitBox* box) {
    while (QLayoutItem* item = box->box()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

QString utc_text(qint64 s) {
    return QDateTime::fromSecsSinceEpoch(s, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

QString toggle_style() {
    // Style sheets ignore a radius beyond half the height: half of the 56 px pill.
    const StyleBox off = UiKit::box(UiKit::PANEL_2, 28, UiKit::LINE, 2, 14);
    const StyleBox on = UiKit::box(UiKit::GOLD, 28, UiKit::GOLD_2, 2, 14);
    return QStringLiteral("QPushButton { %1 color: %2; }"
                          "QPushButton:checked { %3 color: %4; font-weight: 700; }")
        .arg(off.qss(), StyleBox::css_color(UiKit::TEXT_SOFT), on.qss(), StyleBox::css_color(UiKit::GOLD_INK));
}

// The round number as a whole number, whatever form it came in.
QString whole_number(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    if (v.isDouble()) return QString::number(qint64(v.toDouble()));
    return J::text(o, key);
}
}  // namespace

HistoryScreen::HistoryScreen(QWidget* parent) : PortraitScreen(parent) {
    if (Router* router = Router::instance()) router->current = QStringLiteral("history");
    build_layout(QStringLiteral("History"), QStringLiteral("history"), true);

    auto* periods = new QWidget;
    auto* flow = new FlowLayout(periods, 10);
    const QString style = toggle_style();
    for (const auto& [key, caption] : PERIODS) {
        QPushButton* b = UiKit::primary(caption, 56);
        b->setMaximumHeight(56);
        b->setMinimumWidth(84);
        b->setFont(UiKit::default_font(22));
        b->setCheckable(true);
        b->setChecked(key == _filter);
        b->setStyleSheet(style);
        const QString k = key;
        connect(b, &QPushButton::clicked, this, [this, b, k]() {
            if (UiKit::was_drag(b)) {
                // A drag is not a choice: keep the pressed look where it was.
                b->setChecked(k == _filter);
                return;
            }
            _set_filter(k);
        });
        flow->addWidget(b);
        period_buttons << b;
    }
    body->add(periods);

    game_picker = new KitDropDown(24);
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

    _load(true);
    _load_games();
}

QMap<QString, QString> HistoryScreen::period_query(const QString& key, qint64 now_s, int bias_min) {
    return period_query(key, now_s, QTimeZone(bias_min * 60));
}

QMap<QString, QString> HistoryScreen::period_query(const QString& key, qint64 now_s, const QTimeZone& zone) {
    if (key.isEmpty() || !zone.isValid()) return {};
    const QDate today = QDateTime::fromSecsSinceEpoch(now_s, zone).date();
    // Each bound at the start of its own day, with that day's offset.
    auto start_of = [&zone](const QDate& day) { return day.startOfDay(zone).toSecsSinceEpoch(); };
    qint64 start = 0;
    qint64 end = -1;
    if (key == QLatin1String("today")) {
        start = start_of(today);
    } else if (key == QLatin1String("yesterday")) {
        start = start_of(today.addDays(-1));
        end = start_of(today);
    } else if (key == QLatin1String("week")) {
        start = start_of(today.addDays(1 - today.dayOfWeek()));  // from Monday
    } else if (key == QLatin1String("month")) {
        start = start_of(QDate(today.year(), today.month(), 1));
    } else {
        return {};
    }
    QMap<QString, QString> out;
    out.insert(QStringLiteral("from"), utc_text(start) + QStringLiteral("Z"));
    if (end >= 0) out.insert(QStringLiteral("to"), utc_text(end - 1) + QStringLiteral(".999Z"));
    return out;
}

QString HistoryScreen::spot_text(const QJsonObject& bet) {
    const QString spot = J::text(bet, QStringLiteral("spot"));
    const QString number_prefix = QStringLiteral("number:");
    if (spot.startsWith(number_prefix)) return QStringLiteral("Number ") + spot.mid(number_prefix.size());
    if (spot.isEmpty()) return TitleCase::of(J::text(bet, QStringLiteral("bet_type")));
    QString spaced = spot;
    spaced.replace(QLatin1Char(':'), QLatin1Char(' '));
    if (spot.contains(QLatin1Char('-'))) return spaced;
    return TitleCase::of(spaced);
}

QString HistoryScreen::state_text(const QString& status) { return STATE_TEXT.value(status, TitleCase::of(status)); }

QWidget* HistoryScreen::bet_row(const QJsonObject& bet) {
    KitPanel* card = UiKit::card(UiKit::PANEL, 18, 18);
    KitBox* column = UiKit::vbox(8);
    card->add(column);

    KitBox* top = UiKit::hbox(10);
    const QString name = J::text(J::obj(bet, QStringLiteral("game")), QStringLiteral("name"));
    const QString round = whole_number(J::obj(bet, QStringLiteral("round")), QStringLiteral("round_number"));
    KitLabel* title = UiKit::label(QStringLiteral("%1 · #%2").arg(name, round), 24, UiKit::TEXT, true);
    title->setWordWrap(true);
    top->add(title, 1);
    const QString status = J::text(bet, QStringLiteral("status"));
    const QColor color = UiKit::status_color(status);
    top->add(UiKit::badge(state_text(status), UiKit::at(color, 20), UiKit::lightened(color, 0.3), 18), 0,
             Qt::AlignVCenter);
    column->add(top);

    const qint64 stake = Points::parse_or_zero(bet.value(QStringLiteral("total_stake")));
    column->add(kv_row(spot_text(bet), QStringLiteral("Stake ") + Points::format(stake, true)));

    const QJsonValue settlement_value = bet.value(QStringLiteral("settlement"));
    if (settlement_value.isObject()) {
        const QJsonObject settlement = settlement_value.toObject();
        const QString number = J::text(settlement, QStringLiteral("winning_number"));
        const qint64 payout = Points::parse_or_zero(settlement.value(QStringLiteral("payout")));
        column->add(kv_row(number.isEmpty() ? QStringLiteral("Settled") : QStringLiteral("Result: %1").arg(number),
                           payout > 0 ? QStringLiteral("Return +") + Points::format(payout, true)
                                      : QStringLiteral("No return"),
                           payout > 0 ? UiKit::SUCCESS : UiKit::MUTED));
    }
    column->add(UiKit::label(
        IsoTime::format_local(IsoTime::parse_ms(bet.value(QStringLiteral("placed_at"))), true), 18, UiKit::MUTED));
    return card;
}

QueryMap HistoryScreen::bets_query(qint64 now_s) const {
    QueryMap q{{QStringLiteral("page"), _page + 1}};
    if (!_game.isEmpty()) q.append({QStringLiteral("game"), _game});
    const QMap<QString, QString> bounds = period_query(_filter, now_s, IsoTime::local_zone());
    for (auto it = bounds.cbegin(); it != bounds.cend(); ++it) q.append({it.key(), it.value()});
    return q;
}

QCoro::Task<> HistoryScreen::_load(bool reset) {
    if (_loading) {
        // One reload follows the request in flight, with the filters of that moment.
        if (reset) _again = true;
        co_return;
    }
    if (reset) {
        _page = 0;
        _last_page = 1;
        clear_box(bet_list);
    }
    _loading = true;
    load_more->setEnabled(false);
    const int asked = _page + 1;
    const QueryMap query = bets_query(QDateTime::currentSecsSinceEpoch());
    QPointer<HistoryScreen> self(this);
    const QString path = QStringLiteral("/player/bets");
    const ApiResult r = co_await Api::instance()->get_json(path, query, true);
    if (!self) co_return;
    _loading = false;
    if (_again) {
        // The filters changed while this was on its way: its rows are for the old ones.
        _again = false;
        _load(true);
        co_return;
    }
    load_more->setEnabled(true);
    if (!r.ok) {
        bet_list->add(empty_state(r.kind == QLatin1String("validation") ? r.first_error() : r.message));
        co_return;
    }
    const QJsonObject meta = r.meta();
    _page = int(J::num(meta, QStringLiteral("current_page"), asked));
    _last_page = int(J::num(meta, QStringLiteral("last_page"), _page));
    const QJsonArray rows = r.rows();
    if (rows.isEmpty() && _page <= 1)
        bet_list->add(empty_state(_filter.isEmpty() && _game.isEmpty() ? NO_BETS : NO_MATCH));
    for (const QJsonValue& v : rows) bet_list->add(bet_row(v.toObject()));
    UiKit::make_scrollable(bet_list);
    load_more->setVisible(_page < _last_page);
}

void HistoryScreen::_set_filter(const QString& key) {
    _filter = key;
    for (int i = 0; i < period_buttons.size(); ++i) period_buttons[i]->setChecked(PERIODS[i].first == key);
    _load(true);
}

void HistoryScreen::_set_game(int index) {
    if (index < 0 || index >= _game_slugs.size()) return;
    const QString slug = _game_slugs[index];
    if (slug == _game) return;
    _game = slug;
    _load(true);
}

QCoro::Task<> HistoryScreen::_load_games() {
    QPointer<HistoryScreen> self(this);
    const QString path = QStringLiteral("/player/games");
    const QueryMap no_query;
    const ApiResult r = co_await Api::instance()->get_json(path, no_query, true);
    if (!self || !r.ok) co_return;
    show_games(r.rows());
}

void HistoryScreen::show_games(const QJsonArray& server_games) {
    QStringList slugs{QString()};
    QStringList names{ALL_GAMES};
    for (const QVariantMap& row : GameCatalog::lobby_rows(server_games)) {
        if (row.value(QStringLiteral("server")).toJsonObject().isEmpty()) continue;
        slugs << row.value(QStringLiteral("slug")).toString();
        names << row.value(QStringLiteral("name")).toString();
    }
    _game_slugs = slugs;
    const QSignalBlocker quiet(game_picker);
    game_picker->clear();
    game_picker->addItems(names);
    const int chosen = int(_game_slugs.indexOf(_game));
    game_picker->setCurrentIndex(chosen < 0 ? 0 : chosen);
}
