/*
 * Builds the wallet page and keeps it current from two sources. Wallet signals update the balance,
 * the disclaimer and the free-points panel; WalletActivity delivers transactions page by page and
 * the rewards in one list. Transactions are appended as pages arrive, while the free-points and
 * reward panels are emptied and redrawn whole. A claim runs as a coroutine that may outlast both
 * its button and the page, so it finds its widgets again when it resumes.
 */
#include "ui/desktop/desktop_wallet.h"

#include "core/iso_time.h"
#include "core/points.h"
#include "services/fx.h"
#include "services/router.h"
#include "services/session.h"
#include "services/sfx.h"
#include "services/wallet.h"
#include "ui/desktop/desktop_kit.h"
#include "ui/desktop/desktop_table_row.h"
#include "ui/elided_label.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"
#include "ui/ui_kit.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
// Empties a layout at all depths. Deleting a layout item does not delete its widget, so widgets
// are deleted by name and nested layouts are emptied first. They go at once, not on the next event
// loop turn, so a plain pointer to one must not be used afterwards.
void clear_layout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (item->layout()) clear_layout(item->layout());
        delete item->widget();
        delete item;
    }
}

QString when(const QJsonValue& iso) { return IsoTime::format_local(IsoTime::parse_ms(iso), true); }

KitLabel* wrapped(const QString& text, int size, const QColor& color) {
    KitLabel* l = DesktopKit::label(text, size, color);
    l->setWordWrap(true);
    return l;
}

KitLabel* centred_line(const QString& text) {
    KitLabel* l = wrapped(text, 15, DesktopKit::MUTED);
    l->setAlignment(Qt::AlignCenter);
    l->setContentsMargins(0, 14, 0, 14);
    return l;
}

}  // namespace

// Any negative amount counts as unknown, which leaves zero free to show as a real balance.
QString DesktopWallet::balance_text(qint64 cents) {
    return cents < 0 ? QStringLiteral("—") : Points::format(cents, true);
}

// Works in a fixed order: widgets, then signal connections, then a first drawing from what the
// wallet already holds, then the requests. Connecting before requesting means that no answer can
// arrive unheard.
DesktopWallet::DesktopWallet(QWidget* parent) : QWidget(parent), _activity(new WalletActivity(this)) {
    QVBoxLayout* column = DesktopKit::scroll_page(this, 36);
    column->setSpacing(16);
    column->addWidget(DesktopKit::heading(QStringLiteral("Wallet")));

    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    KitPanel* balance_card = DesktopKit::panel();
    auto* balance_row = new QHBoxLayout;
    balance_row->setSpacing(18);
    const QImage coin = Fx::instance() ? Fx::instance()->tex(QStringLiteral("coin")) : QImage();
    // The coin is optional: without a picture the row starts with the text.
    if (QLabel* icon = UiKit::picture(coin, QSize(64, 64))) balance_row->addWidget(icon, 0, Qt::AlignVCenter);
    auto* balance_text_column = new QVBoxLayout;
    balance_text_column->setSpacing(4);
    balance_text_column->addWidget(DesktopKit::label(QStringLiteral("AVAILABLE BALANCE"), 13, DesktopKit::MUTED, true));
    // Starts as a dash and is replaced below when there is a wallet.
    balance_label = DesktopKit::heading(balance_text(-1), 40);
    balance_label->set_color(DesktopKit::GOLD_2);
    balance_text_column->addWidget(balance_label);
    balance_text_column->addWidget(
        DesktopKit::label(QStringLiteral("virtual points · not redeemable"), 14, DesktopKit::MUTED));
    balance_row->addLayout(balance_text_column, 1);
    balance_card->content()->addLayout(balance_row);
    balance_card->content()->addStretch(1);
    // Stretches of 2 and 3 give the balance two fifths of the width and the free points three
    // fifths.
    top->addWidget(balance_card, 2);
    free_panel = DesktopKit::panel();
    free_panel->content()->setSpacing(12);
    top->addWidget(free_panel, 3);
    column->addLayout(top);

    auto* lists = new QHBoxLayout;
    lists->setSpacing(16);
    KitPanel* activity = DesktopKit::panel();
    activity->content()->setSpacing(10);
    activity->add(DesktopKit::section_title(QStringLiteral("Activity"),
                                            QStringLiteral("Every change to your points, newest first.")));
    // The header is a row with the same COLS as the rows of tx_row(), which keeps captions and
    // values in line. The last two columns are right-aligned in both.
    auto* header = new DesktopTableRow(QList<double>(COLS.begin(), COLS.end()));
    const QStringList captions{"Type", "Date & time", "Amount", "Balance after"};
    for (int i = 0; i < captions.size(); ++i)
        header->add_text(captions[i], 13, DesktopKit::GOLD, true, i >= 2 ? Qt::AlignRight : Qt::AlignLeft);
    activity->add(header);
    tx_list = UiKit::vbox(0);
    activity->add(tx_list);
    load_more = DesktopKit::ghost_button(QStringLiteral("Load more"));
    // Hidden until a page arrives and reports that more follow.
    load_more->setVisible(false);
    connect(load_more, &QPushButton::clicked, this, [this]() { load_transactions(false); });
    activity->add(load_more, 0, Qt::AlignHCenter);
    activity->content()->addStretch(1);
    lists->addWidget(activity, 2);

    KitPanel* rewards = DesktopKit::panel();
    rewards->content()->setSpacing(10);
    rewards->add(DesktopKit::section_title(QStringLiteral("Gullak rewards"),
                                           QStringLiteral("Equal shares from a game's Gullak.")));
    reward_list = UiKit::vbox(10);
    rewards->add(reward_list);
    rewards->content()->addStretch(1);
    lists->addWidget(rewards, 1);
    column->addLayout(lists, 1);

    Wallet* wallet = Wallet::instance();
    // Without a wallet the built-in text stands in; otherwise the wallet's own text is shown and
    // renewed with each balance change.
    disclaimer_label = wrapped(wallet ? wallet->disclaimer : Wallet::DEFAULT_DISCLAIMER, 13, DesktopKit::MUTED);
    column->addWidget(disclaimer_label);

    PagedQuery* txs = _activity->transactions();
    // The one place where the table is emptied; show_transactions() only appends, so a reload
    // depends on this signal to avoid doubled rows.
    connect(txs, &PagedQuery::cleared, this, [this]() { clear_layout(tx_list->box()); });
    connect(txs, &PagedQuery::loading_changed, this, [this](bool on) { load_more->setEnabled(!on); });
    // The message goes below the rows already shown, which stay.
    connect(txs, &PagedQuery::failed, this, [this](const ApiResult& r) { tx_list->add(centred_line(r.message)); });
    connect(txs, &PagedQuery::page_arrived, this, [this](const QJsonArray& rows, bool first) {
        show_transactions(rows, first);
        load_more->setVisible(_activity->transactions()->has_more());
    });
    connect(_activity, &WalletActivity::rewards_arrived, this, [this](const QJsonArray& rows) { show_gullak(rows); });
    // A failure takes the same path as an answer, with no rows and the message as the error.
    connect(_activity, &WalletActivity::rewards_failed, this,
            [this](const ApiResult& r) { show_gullak({}, r.message); });

    if (wallet) {
        connect(wallet, &Wallet::balance_changed, this, [this](qint64 cents) {
            balance_label->setText(balance_text(cents));
            // The balance answer also carries the disclaimer.
            if (Wallet* w = Wallet::instance()) disclaimer_label->setText(w->disclaimer);
        });
        connect(wallet, &Wallet::free_points_changed, this, [this](const QJsonObject&) { _render_free(); });
        // The signal reports later changes only, so the balance already known is set by hand.
        balance_label->setText(balance_text(wallet->balance_cents));
    }
    // Runs with or without a wallet, so the panel is not left blank.
    _render_free();

    Session* session = Session::instance();
    // With nobody signed in nothing is requested, and the page stays as drawn so far.
    if (!wallet || !session || !session->is_signed_in()) return;
    wallet->refresh();
    wallet->refresh_free_points();
    load_transactions(true);
    _activity->load_rewards();
}

// The "no activity" line is for an empty first page; an empty later page adds nothing.
void DesktopWallet::show_transactions(const QJsonArray& rows, bool first_page) {
    if (rows.isEmpty() && first_page) tx_list->add(centred_line(NO_ACTIVITY));
    // The stripe follows the count before the row is added, so the second, fourth and so on are
    // striped. Counting the whole list carries the pattern across pages: after 25 entries the next
    // one, the 26th, is striped.
    for (const QJsonValue& v : rows) tx_list->add(tx_row(v.toObject(), tx_list->box()->count() % 2 == 1));
}

// A net of zero takes the same colour as a gain. An unknown balance afterwards shows a dash rather
// than a zero.
QWidget* DesktopWallet::tx_row(const QJsonObject& tx, bool striped) {
    const qint64 net = WalletActivity::net_cents(tx);
    const std::optional<qint64> after = WalletActivity::balance_after(tx);
    auto* row = new DesktopTableRow(QList<double>(COLS.begin(), COLS.end()), striped);
    row->add_text(WalletActivity::tx_label(tx), 15, DesktopKit::TEXT);
    row->add_text(when(tx.value(QStringLiteral("created_at"))), 14, DesktopKit::MUTED);
    row->add_text(WalletActivity::net_text(net), 15, net >= 0 ? DesktopKit::SUCCESS : DesktopKit::TEXT_SOFT, true,
                  Qt::AlignRight);
    row->add_text(after ? Points::format(*after, true) : QStringLiteral("—"), 15, DesktopKit::TEXT_SOFT, false,
                  Qt::AlignRight);
    return row;
}

// Replaces the whole list on each call. An error wins over rows, and the "no rewards" line appears
// only when there is neither.
void DesktopWallet::show_gullak(const QJsonArray& rows, const QString& error) {
    clear_layout(reward_list->box());
    if (!error.isEmpty()) {
        reward_list->add(wrapped(error, 15, DesktopKit::DANGER));
        return;
    }
    if (rows.isEmpty()) {
        reward_list->add(wrapped(NO_REWARDS, 15, DesktopKit::MUTED));
        return;
    }
    for (const QJsonValue& v : rows) {
        const QJsonObject reward = v.toObject();
        KitPanel* card = DesktopKit::panel(DesktopKit::PANEL_2, 10, 12);
        card->content()->setSpacing(4);
        auto* first = new QHBoxLayout;
        first->setSpacing(10);
        auto* title = new ElidedLabel(WalletActivity::reward_title(reward));
        title->setFont(UiKit::sized(UiKit::bold_font(), 15));
        title->set_color(DesktopKit::TEXT);
        // The title takes the width the amount leaves over and is cut when that is too short.
        first->addWidget(title, 1);
        first->addWidget(DesktopKit::label(
            QStringLiteral("+") + Points::format(WalletActivity::reward_cents(reward), true), 15, DesktopKit::SUCCESS,
            true));
        card->content()->addLayout(first);
        auto* shared = new ElidedLabel(QStringLiteral("Shared with %1 players · %2")
                                           .arg(WalletActivity::reward_players(reward))
                                           .arg(when(reward.value(QStringLiteral("credited_at")))));
        shared->setFont(UiKit::default_font(13));
        shared->set_color(DesktopKit::MUTED);
        card->add(shared);
        reward_list->add(card);
    }
}

// Redraws the panel from the wallet's present status, so it can be called at any time. The old
// claim buttons are deleted with the rest, so pointers to them don't survive a call.
void DesktopWallet::_render_free() {
    clear_layout(free_panel->content());
    free_panel->add(DesktopKit::section_title(QStringLiteral("Free points")));
    Wallet* wallet = Wallet::instance();
    const QJsonObject status = wallet ? wallet->free_points : QJsonObject();
    // An empty status means no answer yet and shows the checking line; a status without offers is
    // an answer and gets the "not available" line further down.
    if (status.isEmpty()) {
        free_panel->add(DesktopKit::label(CHECKING, 15, DesktopKit::MUTED));
        free_panel->content()->addStretch(1);
        return;
    }
    const QList<FreePoints::Offer> offers = FreePoints::offers(status);
    for (const FreePoints::Offer& offer : offers) {
        const QString amount = Points::format(offer.amount_cents);
        // Any kind other than DAILY is worded as the low-balance top-up.
        if (offer.kind == FreePoints::DAILY)
            _free_section(offer, QStringLiteral("Daily bonus"), QStringLiteral("Get %1 points once every day.").arg(amount));
        else
            _free_section(offer, QStringLiteral("Low balance top-up"),
                          QStringLiteral("Get %1 points once a day when your balance is below %2.")
                              .arg(amount, Points::format(offer.below_cents)));
    }
    if (offers.isEmpty()) free_panel->add(wrapped(NOT_AVAILABLE, 15, DesktopKit::MUTED));
    free_panel->content()->addStretch(1);
}

// An eligible offer gets a claim button. Any other gets its reason, if there is one, and the next
// claim time when next_ms is above zero.
void DesktopWallet::_free_section(const FreePoints::Offer& offer, const QString& title, const QString& text) {
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    auto* left = new QVBoxLayout;
    left->setSpacing(3);
    left->addWidget(DesktopKit::label(title, 17, DesktopKit::GOLD_2, true));
    left->addWidget(wrapped(text, 14, DesktopKit::TEXT_SOFT));
    if (!offer.eligible) {
        if (!offer.reason.isEmpty()) left->addWidget(wrapped(offer.reason, 14, UiKit::WARNING));
        if (offer.next_ms > 0)
            left->addWidget(DesktopKit::label(
                QStringLiteral("Next claim from ") + IsoTime::format_local(offer.next_ms, true), 13, DesktopKit::MUTED));
    }
    row->addLayout(left, 1);
    if (offer.eligible) {
        QPushButton* claim =
            DesktopKit::gold_button(QStringLiteral("CLAIM %1").arg(Points::format(offer.amount_cents)), 44, 15);
        // The name is how _claim() finds the button now on show for this kind.
        claim->setObjectName(QStringLiteral("Claim_") + offer.kind);
        // A claim still running from an earlier render keeps its button shut.
        claim->setEnabled(!FreePoints::claiming(offer.kind));
        // Copied because the offer belongs to a list that is gone by the time of a click.
        const QString kind = offer.kind;
        connect(claim, &QPushButton::clicked, this, [this, claim, kind]() { _claim(claim, kind); });
        row->addWidget(claim, 0, Qt::AlignVCenter);
    }
    free_panel->content()->addLayout(row);
}

// The kind is taken by value: the coroutine needs it after the wait, when the button and the
// handler that held the string may be gone.
QCoro::Task<> DesktopWallet::_claim(QPushButton* button, QString kind) {
    QPointer<DesktopWallet> self(this);
    // Shut before the wait, so a second click can't start another claim.
    if (button) button->setEnabled(false);
    const FreePoints::Outcome r = co_await FreePoints::claim(kind);
    if (!self || r.skipped) co_return;
    Router* router = Router::instance();
    if (r.ok) {
        if (Sfx* sfx = Sfx::instance()) sfx->play(QStringLiteral("win"));
        if (router)
            router->toast(kind == FreePoints::DAILY ? QStringLiteral("Daily bonus added.")
                                                    : QStringLiteral("Free points added."),
                          QStringLiteral("success"));
        // Offers drawn while the claim ran kept their button shut.
        _render_free();
        // Starts the table again from the first page, where the newest entries are.
        load_transactions(true);
    } else {
        // Looked up by name because a redraw during the wait may have deleted the button passed
        // in.
        if (QPushButton* now = free_panel->findChild<QPushButton*>(QStringLiteral("Claim_") + kind))
            now->setEnabled(true);
        if (router) router->toast(r.error, QStringLiteral("error"));
    }
}
