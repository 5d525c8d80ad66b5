/*
 * Runs the lobby page: a hero, the account panel, category tabs and a grid of game cards. A load
 * goes through LobbyFeed, whose signal leads to show_rows, which keeps the rows this program can
 * open, rebuilds the cards, then fills, filters and places them. _cards finds a card by slug,
 * while _order holds the order in which they are placed. Clock chains started in the constructor
 * refresh live data, gullak state and card texts. Opening a game moves it to the front of a stored
 * list for each player, which feeds the recent tab and the featured game.
 */
#include "ui/desktop/desktop_lobby.h"

#include "core/j.h"
#include "core/points.h"
#include "engine/clock.h"
#include "engine/crypto.h"
#include "services/app_config.h"
#include "services/game_catalog.h"
#include "services/models/free_points.h"
#include "services/router.h"
#include "services/session.h"
#include "services/sfx.h"
#include "services/wallet.h"
#include "ui/components/update_panel.h"
#include "ui/elided_label.h"
#include "ui/desktop/desktop_game_card.h"
#include "ui/desktop/desktop_hero.h"
#include "ui/desktop/desktop_kit.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"
#include "ui/ui_kit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
QString css(const QColor& c) { return StyleBox::css_color(c); }

// No session at all counts as signed out.
bool signed_in() { return Session::instance() && Session::instance()->is_signed_in(); }

// The signed-in player as a preference key may hold it: a username may hold anything.
QString player_tag() {
    const QString name = Session::instance() ? Session::instance()->username() : QString();
    // The first sixteen hex digits of the hash give a short key made of plain characters. With
    // nobody signed in the tag is empty, not the hash of an empty name, and the recent-list code
    // tests for that.
    return name.isEmpty() ? QString() : Crypto::sha256_hex(name.toUtf8()).left(16);
}

// Takes either list form a preference may come back in; anything else gives an empty list. Empty
// entries and repeats are dropped and the first place is kept, so a, "", b, a becomes a, b.
QStringList slugs_of(const QVariant& stored) {
    if (stored.typeId() != QMetaType::QStringList && stored.typeId() != QMetaType::QVariantList) return {};
    QStringList out;
    for (const QVariant& v : stored.toList()) {
        const QString slug = v.toString();
        if (!slug.isEmpty() && !out.contains(slug)) out << slug;
    }
    return out;
}

// A negative amount stands for a balance not known yet, as the constructor passes without a
// wallet; zero is shown as a real balance.
QString balance_text(qint64 cents) {
    return cents < 0 ? QStringLiteral("…") : Points::format(cents) + QStringLiteral(" pts");
}
}  // namespace

DesktopLobby::DesktopLobby(QWidget* parent) : QWidget(parent), _feed(new LobbyFeed(this)) {
    // Only the status of each gullak, and every game polled even when one fails.
    _feed->reads_gullak_latest = false;
    _feed->tracks_offline = false;
    connect(_feed, &LobbyFeed::loaded, this, [this](const QList<QVariantMap>& rows) {
        // The feed's own list is replaced below: work on a copy.
        const QList<QVariantMap> all = rows;
        // Leads to _feed->set_rows(), which is where the list that came with the signal gets
        // replaced.
        show_rows(all);
    });
    connect(_feed, &LobbyFeed::load_failed, this,
            [this](const ApiResult& r) { _set_status(r.message + RETRY_SUFFIX); });
    connect(_feed, &LobbyFeed::rounds_changed, this, &DesktopLobby::_tick);
    connect(_feed, &LobbyFeed::gullak_changed, this, &DesktopLobby::_apply_gullak);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // DesktopKit::scroll_page returns just the column; this page also keeps the scroll area itself
    // and has margins of its own.
    _scroll = new QScrollArea;
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setStyleSheet(DesktopKit::scroll_qss());
    _scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(_scroll);
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    _scroll->setWidget(holder);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(MARGIN_X, 20, MARGIN_X, 28);
    column->setSpacing(18);

    auto* top = new QHBoxLayout;
    top->setSpacing(18);
    _hero = new DesktopHero;
    _hero->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(_hero, &DesktopHero::play_pressed, this, [this]() {
        const QString slug = featured_slug();
        // Empty when no game can be played; the press then does nothing.
        if (!slug.isEmpty()) open_game(slug);
    });
    // Stretches of 24 and 10 give the hero about 71% of the row, as long as the account panel
    // keeps its least width of 280 px.
    top->addWidget(_hero, 24);
    top->addWidget(_account_panel(), 10);
    column->addLayout(top);
    column->addWidget(new UpdatePanel);

    column->addWidget(_tab_bar());

    _status = DesktopKit::label(QString(), 15, DesktopKit::MUTED);
    _status->setWordWrap(true);
    _status->hide();
    column->addWidget(_status);

    _grid_holder = new QWidget;
    _grid = new QGridLayout(_grid_holder);
    _grid->setContentsMargins(0, 0, 0, 0);
    _grid->setSpacing(GAP);
    column->addWidget(_grid_holder);

    Wallet* wallet = Wallet::instance();
    KitLabel* disclaimer =
        DesktopKit::label(wallet ? wallet->disclaimer : Wallet::DEFAULT_DISCLAIMER, 13, DesktopKit::MUTED);
    disclaimer->setWordWrap(true);
    column->addWidget(disclaimer);
    column->addStretch(1);

    // The chains start whether or not anyone is signed in; the two that ask the server test for
    // that at each tick.
    _every(LIVE_REFRESH_S, &DesktopLobby::_live_tick);
    _every(GULLAK_REFRESH_S, &DesktopLobby::_gullak_tick);
    _every(TEXT_REFRESH_S, &DesktopLobby::_tick);

    if (wallet) {
        connect(wallet, &Wallet::balance_changed, this, &DesktopLobby::_fill_balance);
        connect(wallet, &Wallet::free_points_changed, this, [this](const QJsonObject&) { _fill_claims(); });
    }
    // These first fills need the tabs, the balance label and the claims layout, so they come after
    // _account_panel() and _tab_bar().
    _style_tabs();
    _fill_balance(wallet ? wallet->balance_cents : -1);
    _fill_claims();
    // The returned task is dropped on purpose of use: a QCoro task starts at once and runs on
    // without its handle.
    if (signed_in()) load_games();
}

QWidget* DesktopLobby::_account_panel() {
    KitPanel* panel = DesktopKit::panel(DesktopKit::PANEL, 14, 20);
    panel->setMinimumWidth(280);
    panel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    panel->content()->setSpacing(10);
    panel->add(DesktopKit::label(QStringLiteral("WELCOME BACK"), 12, DesktopKit::GOLD, true));
    QString name = Session::instance() ? Session::instance()->display_name() : QString();
    if (name.isEmpty()) name = QStringLiteral("Player");
    auto* who = DesktopKit::elided_label(name, 22, DesktopKit::TEXT, true);
    who->setFont(UiKit::sized(UiKit::black_font(), 22));
    who->setObjectName(QStringLiteral("player_name"));
    panel->add(who);
    panel->add(DesktopKit::label(QStringLiteral("Balance"), 13, DesktopKit::MUTED));
    // Shows the unknown mark until the first _fill_balance().
    _balance = DesktopKit::heading(balance_text(-1), 30);
    _balance->set_color(DesktopKit::GOLD_2);
    panel->add(_balance);
    // Kept as a layout of its own so that _fill_claims can empty and refill it without touching
    // the rest of the panel.
    _claims = new QVBoxLayout;
    _claims->setContentsMargins(0, 0, 0, 0);
    _claims->setSpacing(8);
    panel->content()->addLayout(_claims);
    panel->content()->addStretch(1);
    auto* links = new QHBoxLayout;
    links->setSpacing(8);
    // The route name also makes the caption and the object name: "wallet" gives "Wallet" and
    // "go_wallet".
    for (const QString& page : {QStringLiteral("wallet"), QStringLiteral("history")}) {
        QString caption = page;
        caption[0] = caption[0].toUpper();
        QPushButton* b = DesktopKit::ghost_button(caption, 36, 14);
        b->setObjectName(QStringLiteral("go_") + page);
        connect(b, &QPushButton::clicked, this, [page]() {
            if (Router* router = Router::instance()) router->go(page);
        });
        links->addWidget(b, 1);
    }
    panel->content()->addLayout(links);
    return panel;
}

QWidget* DesktopLobby::_tab_bar() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(8);
    for (const auto& [key, caption] : CATEGORIES) {
        // A lone '&' would be taken for a shortcut mark.
        auto* tab = new QPushButton(QString(caption).replace(QLatin1Char('&'), QStringLiteral("&&")));
        tab->setObjectName(QStringLiteral("tab_") + key);
        tab->setMinimumHeight(36);
        tab->setFont(UiKit::sized(UiKit::bold_font(), 14));
        tab->setFocusPolicy(Qt::TabFocus);
        // These tabs do not come from the DesktopKit button factories, so the Enter key has to be
        // added here.
        DesktopKit::press_on_enter(tab);
        tab->setCursor(Qt::PointingHandCursor);
        // A plain copy for the lambda: a structured binding cannot be captured before C++20.
        const QString k = key;
        connect(tab, &QPushButton::clicked, this, [this, k]() { set_filter(k); });
        _tabs.insert(key, tab);
        tabs->addWidget(tab);
    }
    tabs->addStretch(1);
    row->addLayout(tabs, 1);
    _refresh = DesktopKit::ghost_button(QStringLiteral("Refresh"), 36, 14);
    _refresh->setMinimumWidth(96);
    connect(_refresh, &QPushButton::clicked, this, [this]() { load_games(); });
    row->addWidget(_refresh);
    return bar;
}

// Restyles every tab on each call, so the one just left loses its gold fill as the new one gains
// it.
void DesktopLobby::_style_tabs() {
    // A pill: the radius is half the tab's least height.
    constexpr int PILL = 18;
    for (auto it = _tabs.cbegin(); it != _tabs.cend(); ++it) {
        const bool active = it.key() == _filter;
        QString look;
        if (active) {
            const QString fill = QStringLiteral("background: %1; border: 1px solid %1; color: %2;")
                                     .arg(css(DesktopKit::GOLD), css(DesktopKit::GOLD_INK));
            // Each arg() call fills the lowest markers still open, so the chain must keep this
            // order: fill, radius, then the two colours. Pressed and hover repeat the fill, which
            // keeps the active tab from changing under the mouse.
            look = QStringLiteral("QPushButton { %1 border-radius: %2px; padding: 0 14px; }"
                                  "QPushButton:pressed { %1 }"
                                  "QPushButton:hover { %1 }"
                                  "QPushButton:focus { color: %3; outline: none; border: 2px solid %4; }")
                       .arg(fill)
                       .arg(PILL)
                       .arg(css(DesktopKit::GOLD_INK), css(DesktopKit::GOLD_2));
        } else {
            const QString normal = QStringLiteral("background: %1; border: 1px solid %2; color: %3;")
                                       .arg(css(QColor::fromRgbF(1, 1, 1, 0.04f)), css(UiKit::at(DesktopKit::GOLD, 30)),
                                            css(DesktopKit::TEXT_SOFT));
            // The finished normal look goes in first as %1, with no markers of its own left, then
            // the radius as %2; the last call fills %3 to %7 in order.
            look = QStringLiteral("QPushButton { %1 border-radius: %2px; padding: 0 14px; }"
                                  "QPushButton:pressed { %1 color: %3; }"
                                  "QPushButton:hover { background: %4; border: 1px solid %5; color: %6; }"
                                  "QPushButton:focus { color: %6; outline: none; border: 2px solid %7; }")
                       .arg(normal)
                       .arg(PILL)
                       .arg(css(DesktopKit::GOLD_INK), css(UiKit::at(DesktopKit::RED, 55)), css(DesktopKit::GOLD),
                            css(DesktopKit::TEXT), css(DesktopKit::GOLD_2));
        }
        it.value()->setStyleSheet(look);
    }
}

// Runs a tick again and again by asking for one delayed call at a time. Nothing here ends a chain,
// so a second call with the same tick would double its rate. Without a Clock the page gets no
// timed refresh at all.
void DesktopLobby::_every(double seconds, void (DesktopLobby::*tick)()) {
    Clock* clock = Clock::instance();
    if (!clock) return;
    clock->call_after(qint64(std::lround(seconds * 1000)), this, [this, seconds, tick]() {
        (this->*tick)();
        // Asked for only after the tick has returned, so the wait is counted from its end and two
        // calls of one chain do not overlap.
        _every(seconds, tick);
    });
}

// While signed out only the request is skipped; the chain goes on, so refreshing resumes after a
// sign-in without being started again.
void DesktopLobby::_live_tick() {
    if (signed_in()) _feed->refresh_live();
}

void DesktopLobby::_gullak_tick() {
    if (signed_in()) _feed->refresh_gullak();
}

// Shared by the text timer, the feed's rounds_changed signal and show_rows. It sets the text on
// hidden cards too, so a change of tab shows them up to date.
void DesktopLobby::_tick() {
    for (auto it = _cards.cbegin(); it != _cards.cend(); ++it)
        if (DesktopGameCard* c = it.value()) c->set_live(live_text(it.key()));
}

// --- the account panel ---

void DesktopLobby::_fill_balance(qint64 cents) { _balance->setText(balance_text(cents)); }

// Read from the layout itself, so the list matches the buttons on the panel and their order.
QList<QPushButton*> DesktopLobby::claim_buttons() const {
    QList<QPushButton*> out;
    for (int i = 0; i < _claims->count(); ++i)
        if (auto* b = qobject_cast<QPushButton*>(_claims->itemAt(i)->widget())) out << b;
    return out;
}

// Rebuilds the offers from the wallet's present state. The old buttons go first, even when there
// is no wallet to ask.
void DesktopLobby::_fill_claims() {
    while (QLayoutItem* item = _claims->takeAt(0)) {
        // Taking an item out of a layout does not delete its widget, so both are deleted.
        delete item->widget();
        delete item;
    }
    Wallet* wallet = Wallet::instance();
    if (!wallet) return;
    struct Offer {
        QString kind, text;
    };
    QList<Offer> offers;
    // The two offers are tested separately, so both may stand on the panel, with the daily bonus
    // on top.
    if (wallet->daily_bonus_eligible())
        offers << Offer{FreePoints::DAILY,
                        QStringLiteral("Daily bonus: %1 pts")
                            .arg(Points::format(Points::parse_or_zero(wallet->daily_bonus().value(QStringLiteral("amount")))))};
    if (wallet->free_points_eligible())
        offers << Offer{FreePoints::LOW_BALANCE,
                        QStringLiteral("Free top-up: %1 pts")
                            .arg(Points::format(Points::parse_or_zero(wallet->free_points.value(QStringLiteral("amount")))))};
    for (const Offer& offer : offers) {
        QPushButton* b = DesktopKit::red_button(QStringLiteral("CLAIM · ") + offer.text, 38, 14);
        b->setObjectName(QStringLiteral("claim_") + offer.kind);
        // A refill may delete this button while its claim is still waiting for an answer; the
        // guard then turns null.
        QPointer<QPushButton> guard(b);
        const QString kind = offer.kind;
        connect(b, &QPushButton::clicked, this, [this, guard, kind]() { _claim(kind, guard); });
        _claims->addWidget(b);
    }
}

// The parameters are taken by value because the coroutine goes on after its caller has returned,
// when references could point to nothing. The button is disabled before the wait, so a second
// click on it cannot start another claim.
QCoro::Task<> DesktopLobby::_claim(QString kind, QPointer<QPushButton> button) {
    if (button) button->setEnabled(false);
    QPointer<DesktopLobby> self(this);
    const FreePoints::Outcome r = co_await FreePoints::claim(kind);
    // The page may have been destroyed during the wait, so this test comes before anything else is
    // done with the answer.
    if (!self) co_return;
    if (r.skipped) {
        // Another claim of this kind is on its way; this press sent nothing.
        if (button) button->setEnabled(true);
        co_return;
    }
    Router* router = Router::instance();
    // After a success the button stays disabled; it is replaced when the wallet's
    // free_points_changed signal refills the panel.
    if (r.ok) {
        if (Sfx* sfx = Sfx::instance()) sfx->play(QStringLiteral("coins"));
        if (router)
            router->toast(kind == FreePoints::DAILY ? QStringLiteral("Daily bonus added to your balance.")
                                                    : QStringLiteral("Free points added to your balance."),
                          QStringLiteral("success"));
        co_return;
    }
    // After a failure the player may try again with the same button.
    if (button) button->setEnabled(true);
    if (router) router->toast(r.error, QStringLiteral("error"));
}

// --- the game list ---

QCoro::Task<> DesktopLobby::load_games() {
    if (!signed_in()) co_return;
    // The outcome arrives through the feed's loaded and load_failed signals, not through this
    // task. Nothing of the page is used after the wait, so it needs no guard like the one in
    // _claim.
    co_await _feed->load();
}

// Replaces the whole list and its cards. The argument must not be _rows itself, which is cleared
// before it is read.
void DesktopLobby::show_rows(const QList<QVariantMap>& all_rows) {
    _rows.clear();
    for (const QVariantMap& row : all_rows) {
        const QString slug = row.value(QStringLiteral("slug")).toString();
        // A game gets a card only if its build is marked playable and the catalog has a scene for
        // it; a row this program has no scene for is left out.
        if (row.value(QStringLiteral("build")).toInt() == GameCatalog::PLAYABLE && !GameCatalog::scene_for(slug).isEmpty())
            _rows << row;
    }
    _feed->set_rows(_rows);

    while (QLayoutItem* item = _grid->takeAt(0)) delete item;
    // The cards are children of _grid_holder and outlive their layout items, so they are deleted
    // here, before the map that finds them is cleared.
    for (const QPointer<DesktopGameCard>& c : std::as_const(_cards)) delete c.data();
    _cards.clear();
    _order.clear();

    bool any_playable = false;
    for (const QVariantMap& row : std::as_const(_rows)) {
        auto* card = new DesktopGameCard(row, _grid_holder);
        connect(card, &DesktopGameCard::opened, this, &DesktopLobby::open_game);
        _cards.insert(card->slug(), card);
        _order << card;
        any_playable = any_playable || card->playable();
    }
    // Set before _apply_filter, which reads this text to decide whether it may stay.
    _set_status(any_playable ? QString() : NONE_ENABLED);
    // Asked for only now, because featured_slug looks among the new cards.
    const QString featured = featured_slug();
    _hero->set_featured(featured.isEmpty() ? QString()
                                           : GameCatalog::get_definition(featured).value(QStringLiteral("name")).toString());
    // Gullak state the feed already has goes onto the new cards at once; the others wait for
    // gullak_changed.
    for (auto it = _cards.cbegin(); it != _cards.cend(); ++it)
        if (_feed->has_gullak(it.key())) _apply_gullak(it.key());
    _tick();
    _apply_filter();
    // Places the cards again only if the column count changed, as _apply_filter has just placed
    // them.
    _update_columns();
}

// Gives null for an unknown slug as well as for a card that has been deleted.
DesktopGameCard* DesktopLobby::card(const QString& slug) const { return _cards.value(slug).data(); }

// Lists the cards in grid order. isHidden() tests the card's own flag; isVisible() would also be
// false for every card while the page itself is not on screen.
QList<DesktopGameCard*> DesktopLobby::shown_cards() const {
    QList<DesktopGameCard*> out;
    for (const QPointer<DesktopGameCard>& c : _order)
        if (c && !c->isHidden()) out << c.data();
    return out;
}

// The new key must be stored first, as both calls below read _filter.
void DesktopLobby::set_filter(const QString& key) {
    _filter = key;
    if (Sfx* sfx = Sfx::instance()) sfx->play(QStringLiteral("click"));
    _style_tabs();
    _apply_filter();
}

bool DesktopLobby::matches(const QString& slug, const QString& key) const {
    if (key == QLatin1String("all")) return true;
    if (key == QLatin1String("recent")) return recent().contains(slug);
    // A slug without a category matches none of the category tabs, but still shows under "all"
    // and, once played, under "recent".
    return CATEGORY_OF.value(slug) == key;
}

// Works in two passes: it first shows or hides each card, then rebuilds the order and places the
// cards.
void DesktopLobby::_apply_filter() {
    const QStringList recent_list = recent();
    _visible = 0;
    for (const QPointer<DesktopGameCard>& c : std::as_const(_cards)) {
        if (!c) continue;
        const bool shown = matches(c->slug(), _filter);
        c->setVisible(shown);
        if (shown) ++_visible;
    }
    // On the recent tab the last played come first, then the remaining rows in list order. With
    // rows a, b, c and c, a played, the order is c, a, b; b is hidden there and gets no cell.
    _order.clear();
    if (_filter == QLatin1String("recent"))
        for (const QString& slug : recent_list)
            if (DesktopGameCard* c = card(slug)) _order << c;
    for (const QVariantMap& row : std::as_const(_rows))
        if (DesktopGameCard* c = card(row.value(QStringLiteral("slug")).toString()); c && !_order.contains(c)) _order << c;
    _place_cards();

    if (_filter == QLatin1String("recent") && _visible == 0) {
        // Takes the place of whatever message was shown, and the return keeps the code below from
        // clearing it.
        _set_status(RECENT_HINT);
        return;
    }
    // The list's own messages outlive a change of tab; the recent tab's hint does not.
    const QString text = _status->text();
    // Messages are known by their wording alone, so a new or reworded one that should stay needs
    // this beginning or this ending.
    if (!text.startsWith(QLatin1String("No games")) && !text.endsWith(QLatin1String("retry."))) _set_status(QString());
}

// Only the layout items are thrown away; the cards stay and are added again in their new cells.
void DesktopLobby::_place_cards() {
    while (QLayoutItem* item = _grid->takeAt(0)) delete item;
    int n = 0;
    for (const QPointer<DesktopGameCard>& c : std::as_const(_order)) {
        if (!c || c->isHidden()) continue;
        // Cells fill row by row: with four columns the sixth card, n = 5, goes to row 1, column 1.
        // Hidden cards do not count, so they leave no holes. _columns must not be zero.
        _grid->addWidget(c, n / _columns, n % _columns);
        ++n;
    }
    // Columns no longer used are set back to 0; otherwise they would go on taking a share of the
    // width after the page got narrower.
    for (int col = 0; col < MAX_COLUMNS; ++col) _grid->setColumnStretch(col, col < _columns ? 1 : 0);
}

int DesktopLobby::columns_for(double width) {
    // Cards in a row have one gap fewer than their number, so adding a gap to the width makes a
    // plain division work. With cards of 200 and gaps of 20, say, 860 px give 880 / 220 = 4. A
    // negative width counts as 0, and the clamp then sets the least number.
    const int n = int(std::floor((std::max(0.0, width) + GAP) / (CARD_MIN_W + GAP)));
    return std::clamp(n, MIN_COLUMNS, MAX_COLUMNS);
}

void DesktopLobby::_update_columns() {
    const int n = columns_for(width() - 2 * MARGIN_X);
    // Most steps of a window resize keep the same count, and the grid is left alone then.
    if (n == _columns) return;
    _columns = n;
    _place_cards();
}

void DesktopLobby::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _update_columns();
}

// An empty text also hides the label, so it takes no room between the tabs and the grid.
void DesktopLobby::_set_status(const QString& text) {
    _status->setText(text);
    _status->setVisible(!text.isEmpty());
}

void DesktopLobby::_apply_gullak(const QString& slug) {
    DesktopGameCard* c = card(slug);
    // The feed may report a game that has no card at the moment.
    if (!c) return;
    bool enabled = false, hot = false;
    double percent = 0.0;
    LobbyFeed::read_gullak(_feed->gullak_status(slug), &enabled, &percent, &hot);
    c->set_gullak(enabled, percent, hot);
}

// --- the recently played list ---

QStringList DesktopLobby::recent() const {
    AppConfig* config = AppConfig::instance();
    if (!config) return {};
    const QString me = player_tag();
    // RECENT_KEY holds the list of the player named by the owner key; the others' lists wait under
    // the same key with their tag added. With nobody signed in and no owner stored, both tags are
    // empty and the plain key is used.
    const bool mine = config->get_pref(RECENT_OWNER_KEY, QString()).toString() == me;
    return slugs_of(config->get_pref(mine ? RECENT_KEY : RECENT_KEY + QStringLiteral("_") + me)).mid(0, RECENT_MAX);
}

void DesktopLobby::remember(const QString& slug) {
    // Read before the owner changes below, since recent() picks the key by the owner. Removing the
    // slug first makes this a move to the front: a, b, c with c opened becomes c, a, b.
    QStringList list = recent();
    list.removeAll(slug);
    list.prepend(slug);
    AppConfig* config = AppConfig::instance();
    if (!config) return;
    const QString me = player_tag();
    const QString owner = config->get_pref(RECENT_OWNER_KEY, QString()).toString();
    if (owner != me) {
        // The list held was another player's: it waits for them under their own key.
        if (!owner.isEmpty())
            config->set_pref(RECENT_KEY + QStringLiteral("_") + owner, slugs_of(config->get_pref(RECENT_KEY)));
        // This player's waiting list has already been read into list and goes live below, so the
        // waiting copy is emptied.
        if (!me.isEmpty()) config->set_pref(RECENT_KEY + QStringLiteral("_") + me, QStringList());
        config->set_pref(RECENT_OWNER_KEY, me);
    }
    // Written last, after the former owner's list has been moved away, or it would overwrite that
    // list. The oldest entries beyond RECENT_MAX fall off.
    config->set_pref(RECENT_KEY, list.mid(0, RECENT_MAX));
}

void DesktopLobby::open_game(const QString& slug) {
    remember(slug);
    if (Router* router = Router::instance()) router->open_game(slug);
}

// Picks the last played game that can be played now, then the first playable row of the list. It
// gives an empty text when there is neither.
QString DesktopLobby::featured_slug() const {
    for (const QString& slug : recent())
        if (DesktopGameCard* c = card(slug); c && c->playable()) return slug;
    for (const QVariantMap& row : _rows)
        if (row.value(QStringLiteral("playable")).toBool()) return row.value(QStringLiteral("slug")).toString();
    return {};
}
