/*
 * Builds the lobby page and keeps it current from LobbyFeed's signals, repeating timers and the
 * wallet's free-point offers. The constructor wires the feed first, then _build makes the widgets
 * and ends with _load, because answers arrive as signals whose handlers touch those widgets.
 * show_rows is the hub: from one list of rows it replaces the cards, the carousel pages and the
 * list of gullak games, then reapplies filter, live texts and gullak states. A game's slug ties
 * its card, carousel page and gullak status together. Coin effects play on layers laid over the
 * page.
 */
#include "screens/lobby/lobby_screen.h"

#include "core/api_result.h"
#include "core/iso_time.h"
#include "core/j.h"
#include "core/points.h"
#include "engine/clock.h"
#include "games/kit/pieces/game_fx.h"
#include "games/kit/pieces/gullak_burst.h"
#include "games/kit/round/coin_flight_state.h"
#include "screens/lobby/avatar.h"
#include "screens/lobby/featured_carousel.h"
#include "screens/lobby/skeleton.h"
#include "services/api.h"
#include "services/app_config.h"
#include "services/build_info.h"
#include "services/fx.h"
#include "services/game_catalog.h"
#include "services/models/free_points.h"
#include "services/router.h"
#include "services/session.h"
#include "services/sfx.h"
#include "services/wallet.h"
#include "ui/components/balance_chip.h"
#include "ui/components/game_card.h"
#include "ui/components/gloss_button.h"
#include "ui/components/gullak_summary.h"
#include "ui/components/update_panel.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// The first of each pair is the key that set_filter stores and _apply_filter compares, so a new
// key needs a case there too; the second is only the caption.
const QList<QPair<QString, QString>> TABS{
    {QStringLiteral("all"), QStringLiteral("All games")},
    {QStringLiteral("live"), QStringLiteral("Live")},
    {QStringLiteral("soon"), QStringLiteral("Coming soon")},
};

// Without Fx or without the image the label is empty but keeps its w by h size, so the text beside
// it stays in place. It has no parent until the caller adds it to a layout.
QLabel* image_label(const QString& texture, int w, int h) {
    const QImage img = Fx::instance() ? Fx::instance()->tex(texture) : QImage();
    QLabel* label = img.isNull() ? new QLabel : UiKit::picture(img, QSize(w, h));
    label->setFixedSize(w, h);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}
}  // namespace

LobbyScreen::LobbyScreen(QWidget* parent)
    : PortraitScreen(parent), _feed(new LobbyFeed(this)), _coin_state(std::make_shared<CoinFlightState>()) {
    // The status line is set after the rows are shown. An empty list counts as nothing playable as
    // well, since any_of over no rows is false.
    connect(_feed, &LobbyFeed::loaded, this, [this](const QList<QVariantMap>& rows) {
        show_rows(rows);
        const bool any_playable = std::any_of(rows.cbegin(), rows.cend(), [](const QVariantMap& row) {
            return row.value(QStringLiteral("playable")).toBool();
        });
        _set_status(any_playable ? QString() : NONE_ENABLED);
    });
    connect(_feed, &LobbyFeed::load_failed, this, &LobbyScreen::_on_load_failed);
    connect(_feed, &LobbyFeed::offline_changed, this, &LobbyScreen::_on_offline);
    connect(_feed, &LobbyFeed::rounds_changed, this, &LobbyScreen::_update_live);
    connect(_feed, &LobbyFeed::gullak_changed, this, &LobbyScreen::_apply_gullak);
    connect(_feed, &LobbyFeed::gullak_burst, this, &LobbyScreen::_on_burst);
    _build();
}

LobbyScreen::~LobbyScreen() = default;

void LobbyScreen::_build() {
    if (Router* router = Router::instance()) router->current = QStringLiteral("lobby");
    build_layout(QStringLiteral("Lobby"), QStringLiteral("lobby"), true);
    title_label->hide();
    header->box()->insertWidget(0, _brand_row(), 1);

    body->add(_player_strip());
    body->add(new UpdatePanel);

    _banner = new KitPanel(UiKit::box(UiKit::at(UiKit::GOLD, 10), 22, UiKit::at(UiKit::GOLD, 55), 1, 18));
    _banner->content()->setSpacing(12);
    _banner->hide();
    body->add(_banner);

    body->add(_section_title(QStringLiteral("LIVE NOW"),
                             QStringLiteral("Rounds run back to back · results from the server's Fair draw")));
    // Hidden until show_rows finds at least one playable game; the jackpot section below waits in
    // the same way for an allowed one.
    _carousel = new FeaturedCarousel;
    _carousel->hide();
    body->add(_carousel);

    _jackpot = new QWidget;
    auto* jackpot = new QVBoxLayout(_jackpot);
    jackpot->setContentsMargins(0, 0, 0, 0);
    jackpot->setSpacing(12);
    jackpot->addWidget(_section_title(QStringLiteral("GULLAK JACKPOTS"),
                                      QStringLiteral("Every game fills its own gullak · tap to see them all")));
    _summary = new GullakSummary;
    jackpot->addWidget(_summary);
    _jackpot->hide();
    body->add(_jackpot);

    body->add(_tab_row());
    _status = UiKit::label(QString(), 20, UiKit::WARNING);
    _status->setWordWrap(true);
    _status->hide();
    body->add(_status);

    _grid_holder = new QWidget;
    _grid = new QGridLayout(_grid_holder);
    _grid->setContentsMargins(0, 0, 0, 0);
    _grid->setSpacing(16);
    _grid->setColumnStretch(0, 1);
    _grid->setColumnStretch(1, 1);
    body->add(_grid_holder);

    KitLabel* disclaimer =
        UiKit::label(Wallet::instance() ? Wallet::instance()->disclaimer : Wallet::DEFAULT_DISCLAIMER, 17, UiKit::MUTED);
    disclaimer->setWordWrap(true);
    disclaimer->setAlignment(Qt::AlignCenter);
    body->add(disclaimer);

    // The two layers belong to no layout: they are children of the screen itself, sized here and
    // again in resizeEvent. The burst is raised last and so lies above the flying coins.
    _effects = new QWidget(this);
    _effects->setAttribute(Qt::WA_TransparentForMouseEvents);
    _effects->setGeometry(rect());
    _effects->raise();
    _burst = new GullakBurst(this);
    _burst->setGeometry(rect());
    _burst->raise();
    connect(_burst, &GullakBurst::coins_released, this,
            [this](QPointF at, qint64 cents) { _fly_coins(at, cents); });

    // These start only now because the ticks reach widgets made above, such as the carousel.
    _every(LIVE_REFRESH_S, &LobbyScreen::_live_tick);
    _every(GULLAK_REFRESH_S, &LobbyScreen::_gullak_tick);
    _every(TEXT_REFRESH_S, &LobbyScreen::_update_live);

    if (Wallet* wallet = Wallet::instance())
        connect(wallet, &Wallet::free_points_changed, this, &LobbyScreen::_on_free_points);

    // Placeholders, two to a row, until the first show_rows deletes them: tile 3 goes to row 1,
    // column 1.
    for (int i = 0; i < SKELETON_TILES; ++i) {
        auto* tile = new Skeleton(_grid_holder);
        _skeletons << tile;
        _grid->addWidget(tile, i / 2, i % 2);
    }

    UiKit::make_scrollable(body);
    // Last, since the handlers for its outcome write to the status line, the grid, the summary and
    // the carousel, which must all exist by then.
    _load();
}

QWidget* LobbyScreen::_brand_row() {
    KitBox* row = UiKit::hbox(12);
    // A missing emblem image leaves no gap.
    if (Fx::instance() && !Fx::instance()->tex(QStringLiteral("emblem")).isNull())
        row->add(image_label(QStringLiteral("emblem"), 56, 56), 0, Qt::AlignVCenter);
    KitBox* text = UiKit::vbox(0);
    text->add(UiKit::label(BuildInfo::APP_NAME.toUpper(), 30, UiKit::TEXT, true));
    text->add(UiKit::label(QStringLiteral("LIVE CASINO · VIRTUAL POINTS"), 15, UiKit::GOLD, true));
    row->add(text, 1, Qt::AlignVCenter);
    return row;
}

QWidget* LobbyScreen::_player_strip() {
    KitPanel* strip = UiKit::card(UiKit::PANEL, 22, 16);
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    auto* avatar = new Avatar;
    const QString name = Session::instance() ? Session::instance()->display_name() : QString();
    avatar->initial = Avatar::initial_of(name);
    avatar->setFixedSize(64, 64);
    row->addWidget(avatar, 0, Qt::AlignVCenter);
    KitBox* who = UiKit::vbox(2);
    who->add(UiKit::label(QStringLiteral("Welcome back"), 18, UiKit::MUTED));
    KitLabel* name_label = UiKit::label(name, 26, UiKit::TEXT, true);
    // The object name lets the label be found from outside with findChild.
    name_label->setObjectName(QStringLiteral("player_name"));
    // Clipped to the width rather than widening the strip.
    name_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    who->add(name_label);
    row->addWidget(who, 1, Qt::AlignVCenter);
    KitBox* fair = UiKit::vbox(4);
    fair->add(UiKit::badge(QStringLiteral("FAIR PLAY"), UiKit::at(UiKit::SUCCESS, 22), QColor(0x86efac), 15),
              0, Qt::AlignRight);
    fair->add(UiKit::label(QStringLiteral("every result verifiable"), 14, UiKit::MUTED), 0, Qt::AlignRight);
    row->addWidget(fair, 0, Qt::AlignVCenter);
    strip->content()->addLayout(row);
    return strip;
}

QWidget* LobbyScreen::_section_title(const QString& title, const QString& subtitle) {
    KitBox* box = UiKit::vbox(2);
    box->add(UiKit::label(title, 22, UiKit::GOLD, true));
    KitLabel* sub = UiKit::label(subtitle, 17, UiKit::MUTED);
    sub->setWordWrap(true);
    box->add(sub);
    return box;
}

QWidget* LobbyScreen::_tab_row() {
    KitBox* row = UiKit::hbox(10);
    for (const auto& [key, caption] : TABS) {
        auto* tab = new QPushButton(caption);
        tab->setFocusPolicy(Qt::NoFocus);
        tab->setProperty("key", key);
        tab->setMinimumHeight(48);
        _tabs.insert(key, tab);
        row->add(tab, 0, Qt::AlignVCenter);
        // key is a structured binding, so it is captured through an initialiser, which also gives
        // the lambda its own copy of the string.
        connect(tab, &QPushButton::clicked, this, [this, tab, key = key]() {
            // A press that turned into a drag of the page must not switch the tab; the Refresh and
            // CLAIM buttons make the same check.
            if (UiKit::was_drag(tab)) return;
            UiKit::play_click();
            set_filter(key);
        });
    }
    // Takes up the spare width, so the tabs stay left and Refresh sits at the right edge.
    row->add_stretch(1);
    auto* refresh = new GlossButton(QStringLiteral("Refresh"), GlossButton::Look::DARK, 50, 19);
    refresh->setMinimumWidth(120);
    _refresh = refresh;
    row->add(refresh, 0, Qt::AlignVCenter);
    connect(refresh, &QAbstractButton::clicked, this, [this, refresh]() {
        if (!UiKit::was_drag(refresh)) _load();
    });
    _style_tabs();
    return row;
}

// Restyles every tab from _filter alone, so it can be called at any time after _tabs is filled;
// set_filter must store the new key before calling it.
void LobbyScreen::_style_tabs() {
    const StyleBox on = UiKit::box(UiKit::GOLD, 24, Qt::transparent, 0, 18);
    const StyleBox off = UiKit::box(QColor(255, 255, 255, 14), 24, UiKit::LINE, 1, 18);
    for (auto it = _tabs.cbegin(); it != _tabs.cend(); ++it) {
        const bool active = it.key() == _filter;
        // The three values go into a single arg call, which fills all places in one pass: a
        // percent sign inside the box's style text is then not taken for a marker.
        const QString look = QStringLiteral("QPushButton { %1 color: %2; font-size: 19px; font-weight: %3; }")
                                 .arg((active ? on : off).qss(), StyleBox::css_color(active ? UiKit::GOLD_INK : UiKit::TEXT_SOFT),
                                      active ? QStringLiteral("700") : QStringLiteral("400"));
        it.value()->setStyleSheet(look);
    }
}

QAbstractButton* LobbyScreen::tab(const QString& key) const { return _tabs.value(key); }

// Repeats tick by booking one call at a time. The next is booked only after tick has returned, so
// the calls of one chain never overlap or pile up, and the time tick itself takes is added to the
// interval. A value of 0.25 seconds becomes 250 ms.
void LobbyScreen::_every(double seconds, void (LobbyScreen::*tick)()) {
    const qint64 ms = qint64(std::lround(seconds * 1000));
    Clock::instance()->call_after(ms, this, [this, seconds, tick]() {
        (this->*tick)();
        _every(seconds, tick);
    });
}

// Gives _every the plain void member function it takes; the same goes for _gullak_tick.
void LobbyScreen::_live_tick() { _refresh_live(); }

void LobbyScreen::_gullak_tick() { _refresh_gullak(); }

void LobbyScreen::resizeEvent(QResizeEvent* event) {
    PortraitScreen::resizeEvent(event);
    // The null checks cover a resize that arrives before _build has made the layers.
    if (_effects) _effects->setGeometry(rect());
    if (_burst) _burst->setGeometry(rect());
}

void LobbyScreen::on_back() { QCoreApplication::quit(); }

// Null for a slug that has no card.
GameCard* LobbyScreen::card(const QString& slug) const { return _cards.value(slug).data(); }

// Follows _card_order, the order of the rows, rather than the order of the map, and leaves out
// cards that no longer exist.
QList<GameCard*> LobbyScreen::cards() const {
    QList<GameCard*> out;
    for (const QString& slug : _card_order)
        if (GameCard* c = _cards.value(slug)) out << c;
    return out;
}

// An empty text hides the line, so it takes no room in the page.
void LobbyScreen::_set_status(const QString& text) {
    _status->setText(text);
    _status->setVisible(!text.isEmpty());
}

void LobbyScreen::_on_offline(bool offline, const QString& message) {
    if (offline) {
        // Remembered so that coming back online clears this very message and nothing else.
        _offline_text = message + RETRY_SUFFIX;
        _set_status(_offline_text);
    } else if (_status->text() == _offline_text) {
        // Reached only while the line still shows the offline message; a load error or the notice
        // that no game is enabled, set in the meantime, stays.
        _set_status(QString());
    }
    // Countdowns from old windows would claim games are live that we cannot reach.
    _update_live();
}

// --- the game list ---

QCoro::Task<> LobbyScreen::_load() {
    // A plain function that passes on the feed's task, so the old message is cleared at once.
    // While a load is already running the message is left alone.
    if (!_feed->loading()) _set_status(QString());
    return _feed->load();
}

void LobbyScreen::_on_load_failed(const ApiResult& r) {
    // If nothing was ever shown, the rows the catalog makes from an empty server list replace the
    // placeholders. show_rows sets _loaded_once, so later failures keep the cards already there.
    if (!_loaded_once) show_rows(GameCatalog::lobby_rows(QJsonArray()));
    // An unreachable server says so through the offline line.
    if (!LobbyFeed::unreachable(r)) _set_status(r.message + RETRY_SUFFIX);
}

// Replaces everything that depends on the list of games. The lookup tables are emptied before the
// cards are deleted, and refilled before the gullak, filter and live steps at the end, which read
// them.
void LobbyScreen::show_rows(const QList<QVariantMap>& rows) {
    _loaded_once = true;
    _rows = rows;
    _feed->set_rows(rows);
    _cards.clear();
    _card_order.clear();
    _gullak_games.clear();

    while (QLayoutItem* item = _grid->takeAt(0)) delete item;
    // Taking items out of the grid frees only the layout items, not the widgets. Searching the
    // holder's direct children also finds cards that the filter had hidden, which are in no grid
    // cell, and the first time the placeholders.
    qDeleteAll(_grid_holder->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    _skeletons.clear();
    // Otherwise games missing from the new list would stay in the summary.
    _summary->statuses.clear();
    _summary->update();

    QList<QVariantMap> featured;
    for (const QVariantMap& row : rows) {
        const QString slug = row.value(QStringLiteral("slug")).toString();
        // Every row gets a card, but only a playable one gets a carousel page. The gullak list
        // goes by the separate allowed flag, so the two sets can differ.
        if (row.value(QStringLiteral("playable")).toBool()) featured << row;
        auto* card = new GameCard(row, _grid_holder);
        _cards.insert(slug, card);
        _card_order << slug;
        if (row.value(QStringLiteral("allowed")).toBool()) _gullak_games.insert(slug, row);
    }
    _jackpot->setVisible(!_gullak_games.isEmpty());
    _carousel->set_rows(featured);
    _carousel->setVisible(!featured.isEmpty());
    UiKit::make_scrollable(body);

    // New cards and pages start without the gullak states the feed already holds. This has to
    // follow the carousel's set_rows, as _apply_gullak writes to its pages too.
    for (const QString& slug : std::as_const(_card_order))
        if (_feed->has_gullak(slug)) _apply_gullak(slug);
    _style_tabs();
    _apply_filter();
    _update_live();
}

void LobbyScreen::set_filter(const QString& key) {
    _filter = key;
    _style_tabs();
    _apply_filter();
}

void LobbyScreen::_apply_filter() {
    while (QLayoutItem* item = _grid->takeAt(0)) delete item;
    // Counts only the cards shown, so the grid closes up: with playable, coming-soon and playable
    // games under "live", the first goes to row 0, column 0 and the third to row 0, column 1.
    int n = 0;
    for (const QString& slug : std::as_const(_card_order)) {
        GameCard* card = _cards.value(slug);
        if (!card) continue;
        const bool playable = card->row.value(QStringLiteral("playable")).toBool();
        // A key other than these three hides all cards.
        const bool shown = _filter == QLatin1String("all") || (_filter == QLatin1String("live") && playable) ||
                           (_filter == QLatin1String("soon") && !playable);
        card->setVisible(shown);
        if (!shown) continue;
        _grid->addWidget(card, n / 2, n % 2);
        ++n;
    }
}

// --- free points ---

void LobbyScreen::_on_free_points(const QJsonObject& status) {
    // Each status rebuilds the banner from nothing, so offers do not add up. Unlike in the grid,
    // the widgets are deleted here along with their layout items.
    while (QLayoutItem* item = _banner->content()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    Wallet* wallet = Wallet::instance();
    if (!wallet) return;
    struct Offer {
        QString kind, title, text;
    };
    QList<Offer> offers;
    for (const FreePoints::Offer& offer : FreePoints::offers(status)) {
        // Offers that cannot be claimed now are dropped; if none remain, the banner is hidden
        // below.
        if (!offer.eligible) continue;
        const QString amount = Points::format(offer.amount_cents);
        // Every kind other than the daily one shares the general wording.
        if (offer.kind == FreePoints::DAILY)
            offers << Offer{offer.kind, QStringLiteral("Daily bonus"),
                            QStringLiteral("Claim %1 free points today.").arg(amount)};
        else
            offers << Offer{offer.kind, QStringLiteral("Free points available"),
                            QStringLiteral("Claim %1 points to keep playing.").arg(amount)};
    }
    _banner->setVisible(!offers.isEmpty());
    if (offers.isEmpty()) return;
    for (const Offer& offer : offers) {
        KitBox* row = UiKit::hbox(14);
        row->setObjectName(QStringLiteral("Free_") + offer.kind);
        row->add(image_label(QStringLiteral("coin"), 48, 48), 0, Qt::AlignVCenter);
        KitBox* text = UiKit::vbox(2);
        text->add(UiKit::label(offer.title, 22, UiKit::GOLD_2, true));
        KitLabel* line = UiKit::label(offer.text, 19, UiKit::TEXT_SOFT);
        line->setWordWrap(true);
        text->add(line);
        row->add(text, 1, Qt::AlignVCenter);
        auto* claim = new GlossButton(QStringLiteral("CLAIM"), GlossButton::Look::GOLD, 54, 20);
        claim->setMinimumWidth(130);
        row->add(claim, 0, Qt::AlignVCenter);
        const QString kind = offer.kind;
        // The banner can be rebuilt while a claim is waiting, which deletes this button; the
        // guarded pointer then turns null instead of dangling.
        QPointer<QAbstractButton> guard(claim);
        connect(claim, &QAbstractButton::clicked, this, [this, guard, kind]() {
            if (!guard || UiKit::was_drag(guard)) return;
            _claim(kind, guard);
        });
        _banner->add(row);
    }
    UiKit::make_scrollable(_banner);
}

// The parameters are taken by value because the coroutine outlives the click that started it:
// references to the caller's variables would dangle after co_await.
QCoro::Task<> LobbyScreen::_claim(QString kind, QPointer<QAbstractButton> button) {
    // Disabled before the wait, so a second click cannot start another claim from this button.
    if (button) button->setEnabled(false);
    QPointer<LobbyScreen> self(this);
    const FreePoints::Outcome r = co_await FreePoints::claim(kind);
    // The screen may have been destroyed during the wait, so self is tested before any member is
    // touched.
    if (!self || r.skipped) co_return;
    Router* router = Router::instance();
    if (r.ok) {
        if (Sfx* sfx = Sfx::instance()) sfx->play(QStringLiteral("coins"));
        // The banner's centre is mapped to the screen's coordinates, which are also those of
        // _effects, as that layer covers the screen from its top left corner.
        if (Fx* fx = Fx::instance())
            fx->burst(_effects, _banner->mapTo(this, QRectF(_banner->rect()).center()), QStringLiteral("coins"),
                      CLAIM_BURST);
        if (router)
            router->toast(kind == FreePoints::DAILY ? QStringLiteral("Daily bonus added to your balance.")
                                                    : QStringLiteral("Free points added to your balance."),
                          QStringLiteral("success"));
        co_return;
    }
    // After a failed claim the player may try again, provided the button still exists; after a
    // successful one it stays disabled.
    if (button) button->setEnabled(true);
    if (router) router->toast(r.error, QStringLiteral("error"));
}

// --- live status ---

void LobbyScreen::_update_live() {
    for (const QString& slug : std::as_const(_card_order)) {
        // Worked out once per game, so the card and the carousel page show the same text. Games
        // without a page are passed over by the carousel, which matches by slug.
        const QString text = live_text(slug);
        if (GameCard* c = _cards.value(slug)) c->set_live(text);
        _carousel->set_live(slug, text);
    }
}

void LobbyScreen::_apply_gullak(const QString& slug) {
    const QJsonObject status = _feed->gullak_status(slug);
    // Start values for a gullak that is off and empty, in case read_gullak leaves any of them
    // unset.
    bool enabled = false, hot = false;
    double percent = 0.0;
    read_gullak(status, &enabled, &percent, &hot);
    // Only allowed games enter the summary, while the card and the carousel page, where they
    // exist, take the state of any game.
    if (_gullak_games.contains(slug)) _summary->set_status(slug, status);
    if (GameCard* c = _cards.value(slug)) c->set_gullak(enabled, percent, hot);
    _carousel->set_gullak(slug, enabled, percent, hot);
}

void LobbyScreen::_on_burst(const QString&, qint64 share, const QJsonObject& info) {
    // The chip is told to hold the share before the burst starts, as the burst later releases the
    // coins that _fly_coins sends to it. With no share, no coins to fly or reduced motion, there
    // is no flight to wait for and nothing is held.
    if (share > 0 && balance_chip && GameFx::coin_count() > 0 && !Fx::motion_reduced())
        balance_chip->hold(share, BURST_HOLD_S);
    _burst->play(share, info);
}

void LobbyScreen::_fly_coins(QPointF at_global, qint64 cents) {
    if (!balance_chip || !_effects) return;
    // Every flight from this screen gets the same _coin_state, so flights that overlap work on one
    // shared state.
    GameFx::fly_coins(_effects, balance_chip, at_global, cents, _coin_state);
}
