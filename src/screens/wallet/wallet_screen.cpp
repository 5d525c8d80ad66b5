/*
 * Builds the wallet page and keeps it current from two sources. The shared Wallet drives the
 * balance, the disclaimer and the free-points card through its signals; the screen's own
 * WalletActivity fills the activity and reward lists. The constructor connects the handlers before
 * it starts the loads, so even an immediate answer is shown. A claim runs as a coroutine that may
 * outlive both its button and the screen, and reloads the activity when it succeeds.
 */
#include "screens/wallet/wallet_screen.h"

#include "core/iso_time.h"
#include "core/j.h"
#include "core/points.h"
#include "core/title_case.h"
#include "services/models/free_points.h"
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

// takeAt only detaches an item from the layout, so the widget and the item are each deleted here.
// Taking index 0 until it returns null empties the box without tracking a shrinking count.
void clear_box(KitBox* box) {
    while (QLayoutItem* item = box->box()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

QString when(const QJsonValue& iso) { return IsoTime::format_local(IsoTime::parse_ms(iso), true); }

KitLabel* heading(const QString& text) { return UiKit::label(text, 30, UiKit::TEXT, true); }

KitLabel* wrapped(const QString& text, int size, const QColor& color) {
    KitLabel* l = UiKit::label(text, size, color);
    l->setWordWrap(true);
    return l;
}
}  // namespace

// The activity model is created before the body runs because the connections below and the
// header's inline accessors use it without a null check.
WalletScreen::WalletScreen(QWidget* parent) : PortraitScreen(parent), _activity(new WalletActivity(this)) {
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
        // A click that UiKit counts as the end of a drag must not load a page.
        if (UiKit::was_drag(load_more)) return;
        _load_transactions(false);
    });

    body->add(heading(QStringLiteral("Gullak rewards")));
    reward_list = UiKit::vbox(12);
    body->add(reward_list);

    Wallet* wallet = Wallet::instance();
    // Without a Wallet the page still opens, with the default disclaimer.
    disclaimer_label = wrapped(wallet ? wallet->disclaimer : Wallet::DEFAULT_DISCLAIMER, 18, UiKit::MUTED);
    body->add(disclaimer_label);

    if (wallet) {
        // Passing this as the context ends the connection with the screen, while the Wallet may
        // live on.
        connect(wallet, &Wallet::balance_changed, this, [this](qint64 cents) {
            _show_balance(cents);
            // The balance answer also carries the disclaimer.
            if (Wallet* w = Wallet::instance()) disclaimer_label->setText(w->disclaimer);
        });
        connect(wallet, &Wallet::free_points_changed, this, [this](const QJsonObject&) { _render_free(); });
        // The signal reports later changes only, so the balance already held is shown by hand.
        _show_balance(wallet->balance_cents);
    }
    // Runs without a Wallet as well; the card then shows the checking line.
    _render_free();

    PagedQuery* txs = _activity->transactions();
    // The rows go when the query says it was cleared, not when a reload is requested, so the list
    // follows the query's own state.
    connect(txs, &PagedQuery::cleared, this, [this]() { clear_box(tx_list); });
    connect(txs, &PagedQuery::loading_changed, this, [this](bool loading) { load_more->setEnabled(!loading); });
    // Added below whatever is listed, so a failed later page keeps the rows already loaded.
    connect(txs, &PagedQuery::failed, this, [this](const ApiResult& r) { tx_list->add(empty_state(r.message)); });
    connect(txs, &PagedQuery::page_arrived, this, [this](const QJsonArray& rows, bool first) {
        // Only an empty first page means there is no activity; an empty later page adds nothing.
        // Rows are appended, so page 2 lands below page 1.
        if (rows.isEmpty() && first) tx_list->add(empty_state(NO_ACTIVITY));
        for (const QJsonValue& v : rows) tx_list->add(_tx_row(v.toObject()));
        UiKit::make_scrollable(tx_list);
        load_more->setVisible(_activity->transactions()->has_more());
    });
    connect(_activity, &WalletActivity::rewards_failed, this, [this](const ApiResult& r) {
        // Rewards are not paged: each answer, or its error text, replaces the whole list.
        clear_box(reward_list);
        reward_list->add(empty_state(r.message));
    });
    connect(_activity, &WalletActivity::rewards_arrived, this, [this](const QJsonArray& rows) {
        clear_box(reward_list);
        if (rows.isEmpty()) reward_list->add(empty_state(NO_REWARDS));
        for (const QJsonValue& v : rows) reward_list->add(_reward_row(v.toObject()));
    });

    _refresh_wallet();
    // This call needs the null check here, while _refresh_wallet makes its own.
    if (wallet) wallet->refresh_free_points();
    _load_transactions(true);
    _load_gullak();
}

QCoro::Task<> WalletScreen::_refresh_wallet() {
    Wallet* wallet = Wallet::instance();
    if (!wallet) co_return;
    // The screen can be closed during the refresh; the label is then left alone.
    QPointer<WalletScreen> self(this);
    co_await wallet->refresh();
    // The disclaimer may change without the balance changing.
    if (self) disclaimer_label->setText(wallet->disclaimer);
}

QString WalletScreen::tx_label(const QJsonObject& tx) { return WalletActivity::tx_label(tx); }

qint64 WalletScreen::net_cents(const QJsonObject& tx) { return WalletActivity::net_cents(tx); }

QString WalletScreen::net_text(qint64 cents) { return WalletActivity::net_text(cents); }

// A negative amount stands for no known balance and shows the dash. Zero is a real balance and is
// formatted like the rest.
void WalletScreen::_show_balance(qint64 cents) {
    balance_label->setText(cents < 0 ? QStringLiteral("—") : Points::format(cents, true));
    balance_label->set_color(UiKit::GOLD);
}

// Rebuilds the card from nothing on each call, which deletes any claim button in it; code that
// keeps such a button across a wait must hold it in a QPointer. The result is a checking line for
// an empty status, one section per offer, or the not-available text when a status has no offers.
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
    const QList<FreePoints::Offer> offers = FreePoints::offers(status);
    for (const FreePoints::Offer& offer : offers) {
        const QString amount = Points::format(offer.amount_cents);
        // Any kind other than DAILY gets the top-up wording, so a new kind needs its own branch
        // here.
        if (offer.kind == FreePoints::DAILY)
            _free_section(sections, QStringLiteral("Daily bonus"),
                          QStringLiteral("Get %1 points once every day.").arg(amount), offer);
        else
            _free_section(sections, QStringLiteral("Low balance top-up"),
                          QStringLiteral("Get %1 points once a day when your balance is below %2.")
                              .arg(amount, Points::format(offer.below_cents)),
                          offer);
    }
    if (offers.isEmpty()) free_card->add(wrapped(NOT_AVAILABLE, 22, UiKit::MUTED));
}

// An eligible offer gets a claim button. Otherwise the reason and the next claim time appear, each
// only if the offer has one, so a section may hold just its title and info.
void WalletScreen::_free_section(KitBox* into, const QString& title, const QString& info,
                                 const FreePoints::Offer& offer) {
    KitBox* section = UiKit::vbox(8);
    section->add(UiKit::label(title, 24, UiKit::GOLD_2, true));
    section->add(wrapped(info, 22, UiKit::TEXT_SOFT));
    if (offer.eligible) {
        const QString amount = Points::format(offer.amount_cents);
        QPushButton* claim = UiKit::primary(QStringLiteral("CLAIM %1 POINTS").arg(amount), 76);
        // Copied for the lambda: offer refers to an element of a list local to _render_free, which
        // is gone by the time of the click.
        const QString kind = offer.kind;
        connect(claim, &QPushButton::clicked, this, [this, claim, kind]() {
            if (UiKit::was_drag(claim)) return;
            _claim(claim, kind);
        });
        section->add(claim);
    } else {
        if (!offer.reason.isEmpty()) section->add(wrapped(offer.reason, 20, UiKit::WARNING));
        if (offer.next_ms > 0)
            section->add(UiKit::label(QStringLiteral("Next claim from ") + IsoTime::format_local(offer.next_ms, true),
                                      20, UiKit::MUTED));
    }
    into->add(section);
}

// The kind is taken by value so that the coroutine owns it across the wait. The balance and the
// card are not updated here; they change through the Wallet's signals.
QCoro::Task<> WalletScreen::_claim(QPushButton* button, QString kind) {
    QPointer<WalletScreen> self(this);
    // The card is rebuilt while the claim runs, and the button with it.
    QPointer<QPushButton> guard(button);
    if (guard) guard->setEnabled(false);
    const FreePoints::Outcome r = co_await FreePoints::claim(kind);
    // Checked before any feedback, so a claim that finishes after the screen is closed plays no
    // sound and shows no toast.
    if (!self || r.skipped) co_return;
    Router* router = Router::instance();
    if (r.ok) {
        if (Sfx* sfx = Sfx::instance()) sfx->play(QStringLiteral("win"));
        if (router)
            router->toast(kind == FreePoints::DAILY ? QStringLiteral("Daily bonus added.")
                                                    : QStringLiteral("Free points added."),
                          QStringLiteral("success"));
        _load_transactions(true);
    } else {
        // Null if the card was rebuilt meanwhile; the replacement button was already set up by
        // _free_section.
        if (guard) guard->setEnabled(true);
        if (router) router->toast(r.error, QStringLiteral("error"));
    }
}

// The left column has the stretch and takes the spare width, while the amounts keep their own.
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
    // Zero counts as incoming, matching net_text: 0 reads "+0.00" in the success colour. A credit
    // of 3000 with a debit of 4000 nets -1000 and reads "-10.00" in the soft one.
    KitLabel* amount = UiKit::label(net_text(net), 24, net >= 0 ? UiKit::SUCCESS : UiKit::TEXT_SOFT, true);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    right->add(amount);
    // Tests whether a balance is present, not its value, so a balance of 0 is still printed and
    // only a missing one drops the line.
    if (const std::optional<qint64> after = WalletActivity::balance_after(tx)) {
        KitLabel* bal = UiKit::label(QStringLiteral("bal ") + Points::format(*after), 18, UiKit::MUTED);
        bal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        right->add(bal);
    }
    // Top alignment keeps the amount level with the label's first line when a long label wraps.
    row->add(right, 0, Qt::AlignTop);
    return card;
}

QWidget* WalletScreen::_reward_row(const QJsonObject& reward) const {
    KitPanel* card = UiKit::card(UiKit::PANEL, 18, 18);
    // The plus is written here, whereas net_text supplies its own sign for transactions.
    card->add(kv_row(WalletActivity::reward_title(reward),
                     QStringLiteral("+") + Points::format(WalletActivity::reward_cents(reward), true), UiKit::SUCCESS));
    const qint64 players = WalletActivity::reward_players(reward);
    card->add(kv_row(QStringLiteral("Shared with %1 players").arg(players),
                     when(reward.value(QStringLiteral("credited_at")))));
    return card;
}
