#include "screens/wallet/wallet_screen.h"

#include "core/iso_time.h"
#include "core/j.h"
#include "core/points.h"
#include "screens/title_case.h"
#include "services/api.h"
#include "services/game_catalog.h"
#include "services/router.h"
#include "services/sfx.h"
#include "services/wallet.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"

#include <QJsonArray>
#include <QPointer>
#include <QPushButton>

namespace {
const QString DAILY = QStringLiteral("daily");
const QString LOW_BALANCE = QStringLiteral("low_balance");
const QString SEP = QStringLiteral(" · ");

void clear_box(KitBox* box) {
    while (QLayoutItem* item = box->box()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

QString game_name(const QString& slug) {
    const QString name = GameCatalog::get_definition(slug).value(QStringLiteral("name")).toString();
    return name.isEmpty() ? slug : name;
}

QString when(const QJsonValue& iso) { return IsoTime::format_local(IsoTime::parse_ms(iso), true); }

KitLabel* heading(const QString& text) { return UiKit::label(text, 30, UiKit::TEXT, true); }

KitLabel* wrapped(const QString& text, int size, const QColor& color) {
    KitLabel* l = UiKit::label(text, size, color);
    l->setWordWrap(true);
    return l;
}
}  // namespace

WalletScreen::WalletScreen(QWidget* parent) : PortraitScreen(parent) {
    if (Router* router = Router::instance()) router->current = QStringLiteral("wallet");
    build_layout(QStringLiteral("Wallet"), QStringLiteral("wallet"), false);

    KitPanel* hero = UiKit::card(UiKit::PANEL_2, 26, 28);
    hero->add(UiKit::label(QStringLiteral("Available balance"), 22, UiKit::MUTED));
    balance_label = UiKit::title(QStringLiteral("—"), 64);
    hero->add(balance_label);
    hero->add(UiKit::label(QStringLiteral("virtual points · not redeemable"), 20, UiKit::MUTED));
    body->add(hero);

    free_card = UiKit::card();
    free_card->content()->setSpacing(14);
    body->add(free_card);

    body->add(heading(QStringLiteral("Activity")));
    tx_list = UiKit::vbox(12);
    body->add(tx_list);
    load_more = UiKit::secondary(QStringLiteral("Load more"));
    body->add(load_more);
    connect(load_more, &QPushButton::clicked, this, [this]() {
        if (UiKit::was_drag(load_more)) return;
        _load_transactions(false);
    });

    body->add(heading(QStringLiteral("Gullak rewards")));
    reward_list = UiKit::vbox(12);
    body->add(reward_list);

    Wallet* wallet = Wallet::instance();
    disclaimer_label = wrapped(wallet ? wallet->disclaimer : Wallet::DEFAULT_DISCLAIMER, 18, UiKit::MUTED);
    body->add(disclaimer_label);

    if (wallet) {
        connect(wallet, &Wallet::balance_changed, this, [this](qint64 cents) {
            _show_balance(cents);
            // The balance answer also carries the disclaimer.
            if (Wallet* w = Wallet::instance()) disclaimer_label->setText(w->disclaimer);
        });
        connect(wallet, &Wallet::free_points_changed, this, [this](const QJsonObject&) { _render_free(); });
        _show_balance(wallet->balance_cents);
    }
    _render_free();

    _refresh_wallet();
    if (wallet) wallet->refresh_free_points();
    _load_transactions(true);
    _load_gullak();
}

QCoro::Task<> WalletScreen::_refresh_wallet() {
    Wallet* wallet = Wallet::instance();
    if (!wallet) co_return;
    QPointer<WalletScreen> self(this);
    co_await wallet->refresh();
    // The disclaimer may change without the balance changing.
    if (self) disclaimer_label->setText(wallet->disclaimer);
}

QString WalletScreen::tx_label(const QJsonObject& tx) {
    const QString type = J::text(tx, QStringLiteral("type"));
    QString label = TYPE_LABELS.value(type, TitleCase::of(type));
    const QString game = J::text(J::obj(tx, QStringLiteral("metadata")), QStringLiteral("game"));
    if (!game.isEmpty()) label += SEP + game_name(game);
    return label;
}

qint64 WalletScreen::net_cents(const QJsonObject& tx) {
    qint64 net = 0;
    for (const QJsonValue& v : tx.value(QStringLiteral("entries")).toArray()) {
        const QJsonObject entry = v.toObject();
        const qint64 amount = Points::parse_or_zero(entry.value(QStringLiteral("amount")));
        net += J::text(entry, QStringLiteral("direction")) == QLatin1String("credit") ? amount : -amount;
    }
    return net;
}

QString WalletScreen::net_text(qint64 cents) {
    const QString amount = Points::format(cents, true);
    return cents >= 0 ? QStringLiteral("+") + amount : amount;
}

void WalletScreen::_show_balance(qint64 cents) {
    balance_label->setText(cents < 0 ? QStringLiteral("—") : Points::format(cents, true));
    balance_label->set_color(UiKit::GOLD);
}

void WalletScreen::_render_free() {
    QVBoxLayout* layout = free_card->content();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    free_card->add(heading(QStringLiteral("Free points")));

    Wallet* wallet = Wallet::instance();
    const QJsonObject status = wallet ? wallet->free_points : QJsonObject();
    if (status.isEmpty()) {
        free_card->add(UiKit::label(CHECKING, 22, UiKit::MUTED));
        return;
    }
    KitBox* sections = UiKit::vbox(22);
    free_card->add(sections);
    bool any = false;
    const QJsonObject daily = wallet->daily_bonus();
    if (daily.value(QStringLiteral("enabled")).toBool(false)) {
        const QString amount = Points::format(Points::parse_or_zero(daily.value(QStringLiteral("amount"))));
        _free_section(sections, QStringLiteral("Daily bonus"),
                      QStringLiteral("Get %1 points once every day.").arg(amount), daily, DAILY);
        any = true;
    }
    if (status.value(QStringLiteral("enabled")).toBool(false)) {
        const QString amount = Points::format(Points::parse_or_zero(status.value(QStringLiteral("amount"))));
        const QString below = Points::format(Points::parse_or_zero(status.value(QStringLiteral("balance_below"))));
        _free_section(sections, QStringLiteral("Low balance top-up"),
                      QStringLiteral("Get %1 points once a day when your balance is below %2.").arg(amount, below),
                      status, LOW_BALANCE);
        any = true;
    }
    if (!any) free_card->add(wrapped(NOT_AVAILABLE, 22, UiKit::MUTED));
}

void WalletScreen::_free_section(KitBox* into, const QString& title, const QString& info, const QJsonObject& offer,
                                 const QString& kind) {
    KitBox* section = UiKit::vbox(8);
    section->add(UiKit::label(title, 24, UiKit::GOLD_2, true));
    section->add(wrapped(info, 22, UiKit::TEXT_SOFT));
    if (offer.value(QStringLiteral("eligible")).toBool(false)) {
        const QString amount = Points::format(Points::parse_or_zero(offer.value(QStringLiteral("amount"))));
        QPushButton* claim = UiKit::primary(QStringLiteral("CLAIM %1 POINTS").arg(amount), 76);
        connect(claim, &QPushButton::clicked, this, [this, claim, kind]() {
            if (UiKit::was_drag(claim)) return;
            _claim(claim, kind);
        });
        section->add(claim);
    } else {
        const QString reason = J::text(offer, QStringLiteral("reason"));
        if (!reason.isEmpty()) section->add(wrapped(reason, 20, UiKit::WARNING));
        const qint64 next = IsoTime::parse_ms(offer.value(QStringLiteral("next_eligible_at")));
        if (next > 0)
            section->add(UiKit::label(QStringLiteral("Next claim from ") + IsoTime::format_local(next, true), 20,
                                      UiKit::MUTED));
    }
    into->add(section);
}

QCoro::Task<> WalletScreen::_claim(QPushButton* button, QString kind) {
    QPointer<WalletScreen> self(this);
    // The card is rebuilt while the claim runs, and the button with it.
    QPointer<QPushButton> guard(button);
    if (guard) guard->setEnabled(false);
    Wallet* wallet = Wallet::instance();
    if (!wallet) co_return;
    const ApiResult r = co_await wallet->claim_free_points(kind);
    if (!self) co_return;
    Router* router = Router::instance();
    if (r.ok) {
        if (Sfx* sfx = Sfx::instance()) sfx->play(QStringLiteral("win"));
        if (router)
            router->toast(kind == DAILY ? QStringLiteral("Daily bonus added.") : QStringLiteral("Free points added."),
                          QStringLiteral("success"));
        _load_transactions(true);
    } else {
        if (guard) guard->setEnabled(true);
        if (router)
            router->toast(r.kind == QLatin1String("validation") ? r.first_error() : r.message, QStringLiteral("error"));
    }
}

QCoro::Task<> WalletScreen::_load_transactions(bool reset) {
    if (reset) {
        // A page still on its way belongs to the list being dropped here.
        ++_tx_generation;
        clear_box(tx_list);
        _page = 0;
        _last_page = 1;
    } else if (_tx_loading) {
        // The running load decides whether there is more.
        co_return;
    }
    if (_page >= _last_page && _page > 0) co_return;

    const int generation = _tx_generation;
    const int asked = _page + 1;
    _tx_loading = true;
    load_more->setEnabled(false);
    QPointer<WalletScreen> self(this);
    const QString path = QStringLiteral("/wallet/transactions");
    const QueryMap query{{QStringLiteral("page"), asked}};
    const ApiResult r = co_await Api::instance()->get_json(path, query, true);
    if (!self || generation != _tx_generation) co_return;
    _tx_loading = false;
    load_more->setEnabled(true);

    if (!r.ok) {
        tx_list->add(empty_state(r.message));
        co_return;
    }
    const QJsonObject meta = r.meta();
    _page = int(J::num(meta, QStringLiteral("current_page"), asked));
    _last_page = int(J::num(meta, QStringLiteral("last_page"), _page));
    const QJsonArray rows = r.rows();
    if (rows.isEmpty() && _page <= 1) tx_list->add(empty_state(NO_ACTIVITY));
    for (const QJsonValue& v : rows) tx_list->add(_tx_row(v.toObject()));
    UiKit::make_scrollable(tx_list);
    load_more->setVisible(_page < _last_page);
}

QWidget* WalletScreen::_tx_row(const QJsonObject& tx) const {
    KitPanel* card = UiKit::card(UiKit::PANEL, 18, 18);
    KitBox* row = UiKit::hbox(12);
    card->add(row);

    KitBox* left = UiKit::vbox(4);
    KitLabel* label = wrapped(tx_label(tx), 22, UiKit::TEXT);
    left->add(label);
    left->add(UiKit::label(when(tx.value(QStringLiteral("created_at"))), 18, UiKit::MUTED));
    row->add(left, 1);

    KitBox* right = UiKit::vbox(4);
    const qint64 net = net_cents(tx);
    KitLabel* amount = UiKit::label(net_text(net), 24, net >= 0 ? UiKit::SUCCESS : UiKit::TEXT_SOFT, true);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    right->add(amount);
    const QJsonArray entries = tx.value(QStringLiteral("entries")).toArray();
    if (!entries.isEmpty()) {
        const qint64 after = Points::parse_or_zero(entries.last().toObject().value(QStringLiteral("balance_after")));
        KitLabel* bal = UiKit::label(QStringLiteral("bal ") + Points::format(after), 18, UiKit::MUTED);
        bal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        right->add(bal);
    }
    row->add(right, 0, Qt::AlignTop);
    return card;
}

QCoro::Task<> WalletScreen::_load_gullak() {
    QPointer<WalletScreen> self(this);
    const QString path = QStringLiteral("/player/gullak/rewards");
    const QueryMap no_query;
    const ApiResult r = co_await Api::instance()->get_json(path, no_query, true);
    if (!self) co_return;
    clear_box(reward_list);
    if (!r.ok) {
        reward_list->add(empty_state(r.message));
        co_return;
    }
    const QJsonArray rows = r.rows();
    if (rows.isEmpty()) {
        reward_list->add(empty_state(NO_REWARDS));
        co_return;
    }
    for (const QJsonValue& v : rows) reward_list->add(_reward_row(v.toObject()));
}

QWidget* WalletScreen::_reward_row(const QJsonObject& reward) const {
    KitPanel* card = UiKit::card(UiKit::PANEL, 18, 18);
    const QString game = J::text(reward, QStringLiteral("game"));
    const QString round = J::text(reward, QStringLiteral("round_number"), QStringLiteral("?"));
    const qint64 amount = Points::parse_or_zero(reward.value(QStringLiteral("amount")));
    card->add(kv_row(QStringLiteral("%1 · round #%2").arg(game_name(game), round),
                     QStringLiteral("+") + Points::format(amount, true), UiKit::SUCCESS));
    const qint64 players = J::num(reward, QStringLiteral("eligible_players"), 0);
    card->add(kv_row(QStringLiteral("Shared with %1 players").arg(players),
                     when(reward.value(QStringLiteral("credited_at")))));
    return card;
}
