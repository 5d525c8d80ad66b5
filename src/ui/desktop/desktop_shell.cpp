/*
 * Builds the frame around the desktop pages: a header with tabs, balance, name and Logout above a
 * host area that shows one page at a time. Tabs and the back action only ask the router to go
 * somewhere; show_page() does the actual swap, using a factory looked up by page key. The lobby is
 * built once and then hidden and shown, while other pages are deleted on leaving and built anew.
 * The page key, the router's params and current, and the tab styles change together there, so a
 * page should not be swapped anywhere else.
 */
#include "ui/desktop/desktop_shell.h"

#include "core/points.h"
#include "services/build_info.h"
#include "services/fx.h"
#include "services/router.h"
#include "services/session.h"
#include "services/wallet.h"
#include "ui/components/brand_mark.h"
#include "ui/desktop/desktop_kit.h"
#include "ui/desktop/desktop_lobby.h"
#include "ui/desktop/desktop_gullak.h"
#include "ui/desktop/desktop_history.h"
#include "ui/desktop/desktop_placeholder_page.h"
#include "ui/desktop/desktop_profile.h"
#include "ui/desktop/desktop_settings.h"
#include "ui/desktop/desktop_wallet.h"
#include "ui/kit_label.h"
#include "ui/ui_kit.h"
#include "ui/kit_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Gives each key in PAGES a placeholder first, then puts the real pages over them. QHash::insert()
// replaces the value of a key it already has, so the real pages must come second.
QHash<QString, DesktopShell::PageFactory> packaged_pages() {
    QHash<QString, DesktopShell::PageFactory> pages;
    for (const auto& [key, caption] : DesktopShell::PAGES) {
        // Copied into plain locals because the factory runs long after the loop, and a structured
        // binding cannot be captured by a lambda before C++20.
        const QString title = caption;
        const bool games = key == QLatin1String("lobby");
        pages.insert(key, [title, games]() -> QWidget* {
            auto* page = new DesktopPlaceholderPage(title);
            page->refreshes_wallet = games;
            return page;
        });
    }
    pages.insert(QStringLiteral("wallet"), []() -> QWidget* { return new DesktopWallet; });
    pages.insert(QStringLiteral("history"), []() -> QWidget* { return new DesktopHistory; });
    pages.insert(QStringLiteral("gullak"), []() -> QWidget* { return new DesktopGullak; });
    pages.insert(QStringLiteral("lobby"), []() -> QWidget* { return new DesktopLobby; });
    pages.insert(QStringLiteral("settings"), []() -> QWidget* { return new DesktopSettings; });
    pages.insert(QStringLiteral("profile"), []() -> QWidget* { return new DesktopProfile; });
    return pages;
}

// Filled on the first call and shared by all shells. It returns a reference so that setting and
// resetting factories change this one table.
QHash<QString, DesktopShell::PageFactory>& page_table() {
    static QHash<QString, DesktopShell::PageFactory> pages = packaged_pages();
    return pages;
}

// PAGES decides what counts as a page, not the factory table: a factory stored under a key outside
// PAGES is not reached through show_page().
bool is_page(const QString& key) {
    for (const auto& [k, caption] : DesktopShell::PAGES)
        if (k == key) return true;
    return false;
}

QString css(const QColor& c) { return StyleBox::css_color(c); }
}  // namespace

// A key without an entry gives an empty function, so test the result before calling it.
DesktopShell::PageFactory DesktopShell::page_factory(const QString& key) { return page_table().value(key); }

// Takes effect when the page is next built; a lobby that already exists is not replaced.
void DesktopShell::set_page_factory(const QString& key, PageFactory factory) {
    page_table().insert(key, std::move(factory));
}

void DesktopShell::reset_page_factories() { page_table() = packaged_pages(); }

// Negative means not known yet, while 0 is a real balance and is formatted as one.
QString DesktopShell::balance_text(qint64 cents) {
    return cents < 0 ? QStringLiteral("…") : Points::format(cents) + QStringLiteral(" pts");
}

// The ellipsis counts towards the limit: if the limit were 10, a name of 11 characters would show
// its first 9 and "…", and one of 10 would stay whole.
QString DesktopShell::short_name(const QString& name) {
    return name.size() > SHOWN_NAME_MAX ? name.left(SHOWN_NAME_MAX - 1) + QStringLiteral("…") : name;
}

DesktopShell::DesktopShell(QWidget* parent) : ScreenBase(parent) {
    Router* router = Router::instance();
    if (router) router->set_orientation(true);
    setup_frame(DesktopKit::BG_2, DesktopKit::BG, 0);
    content_layout()->setSpacing(0);
    // Must come before the wallet block and show_page(), because it creates _balance and the tabs
    // they work on.
    content_layout()->addWidget(_header());
    _host = new QWidget;
    auto* host_layout = new QVBoxLayout(_host);
    host_layout->setContentsMargins(0, 0, 0, 0);
    host_layout->setSpacing(0);
    content_layout()->addWidget(_host, 1);

    if (Wallet* wallet = Wallet::instance()) {
        connect(wallet, &Wallet::balance_changed, this, [this](qint64 cents) { _balance->setText(balance_text(cents)); });
        // The signal reports only later changes, so the amount known now is set by hand.
        _balance->setText(balance_text(wallet->balance_cents));
    }
    const QVariantMap params = router ? router->params : QVariantMap();
    const QString first = params.value(QStringLiteral("page")).toString();
    // A missing "page" entry reads as an empty string and opens the lobby.
    show_page(first.isEmpty() ? QStringLiteral("lobby") : first, params);
}

QWidget* DesktopShell::_header() {
    auto* header = new KitPanel(DesktopKit::box(QColor(0x120709), 0, Qt::transparent, 0, 0));
    header->setObjectName(QStringLiteral("shell_header"));
    header->setMinimumHeight(int(DesktopKit::HEADER_H));
    header->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(22, 0, 22, 0);
    row->setSpacing(0);
    // No margins here, so the gold rule spans the full width; the row above it keeps its own 22 px
    // at the sides.
    header->content()->setContentsMargins(0, 0, 0, 0);
    header->content()->addLayout(row, 1);
    // The gold rule under the header.
    auto* rule = new QWidget;
    rule->setFixedHeight(2);
    rule->setAttribute(Qt::WA_StyledBackground);
    rule->setStyleSheet(QStringLiteral("background: %1;").arg(css(UiKit::at(DesktopKit::GOLD, 45))));
    header->content()->addWidget(rule);

    auto* mark = new BrandMark;
    mark->setFixedSize(40, 40);
    row->addWidget(mark, 0, Qt::AlignVCenter);
    row->addSpacing(10);
    KitLabel* name = DesktopKit::heading(BuildInfo::APP_NAME.toUpper(), 21);
    name->set_color(DesktopKit::GOLD_2);
    row->addWidget(name, 0, Qt::AlignVCenter);
    // A gap is a fixed minimum plus one share of the spare width. The plain stretch after the tabs
    // has the same weight, so spare room is split evenly and a narrow window still keeps the
    // minimum.
    auto gap = [row](int at_least) {
        row->addSpacing(at_least);
        row->addStretch(1);
    };
    gap(18);
    for (const auto& [key, caption] : PAGES) {
        auto* tab = new QPushButton(caption);
        // Focus comes by the Tab key only, so a mouse click does not leave the focus border on a
        // tab.
        tab->setFocusPolicy(Qt::TabFocus);
        DesktopKit::press_on_enter(tab);
        tab->setCursor(Qt::PointingHandCursor);
        tab->setMinimumHeight(TAB_MIN_H);
        tab->setFont(UiKit::sized(UiKit::bold_font(), 15));
        const QString k = key;
        connect(tab, &QPushButton::clicked, this, [k]() {
            if (Router* router = Router::instance()) router->go(k);
        });
        _tabs.insert(key, tab);
        row->addWidget(tab, 0, Qt::AlignVCenter);
        row->addSpacing(4);
    }
    row->addStretch(1);
    const QImage coin = Fx::instance() ? Fx::instance()->tex(QStringLiteral("coin")) : QImage();
    // picture() can return null, and then both the icon and its spacing are left out.
    if (QLabel* icon = UiKit::picture(coin, QSize(24, 24))) {
        row->addWidget(icon, 0, Qt::AlignVCenter);
        row->addSpacing(6);
    }
    // Starts as "…", which stays if there is no wallet to fill it in.
    _balance = DesktopKit::label(balance_text(-1), 17, DesktopKit::GOLD_2, true);
    row->addWidget(_balance, 0, Qt::AlignVCenter);
    gap(12);
    const QString player = Session::instance() ? Session::instance()->display_name() : QString();
    _name = DesktopKit::label(short_name(player), 15, DesktopKit::TEXT_SOFT);
    // Carries the full name, since the label may show a shortened one.
    _name->setToolTip(KitLabel::plain_tip(player));
    row->addWidget(_name, 0, Qt::AlignVCenter);
    gap(8);
    _logout = DesktopKit::ghost_button(QStringLiteral("Logout"), 36, 14);
    _logout->setMinimumWidth(84);
    connect(_logout, &QPushButton::clicked, this, []() {
        if (Session* session = Session::instance()) session->sign_out(false);
    });
    row->addWidget(_logout, 0, Qt::AlignVCenter);
    return header;
}

// Styles all the tabs from page, so page must be set before the call. The tab left behind loses
// its underline in the same pass.
void DesktopShell::_style_tabs() {
    for (auto it = _tabs.cbegin(); it != _tabs.cend(); ++it) {
        const bool active = it.key() == page;
        const QString normal =
            active ? QStringLiteral("background: %1; border: none; border-bottom: 3px solid %2; color: %3;")
                         .arg(css(UiKit::at(DesktopKit::RED, 35)), css(DesktopKit::GOLD), css(DesktopKit::GOLD_2))
                   : QStringLiteral("background: transparent; border: none; color: %1;").arg(css(DesktopKit::TEXT_SOFT));
        const QString focus_text = css(active ? DesktopKit::GOLD_2 : DesktopKit::TEXT);
        // The rules are equally specific, so a later one wins: a focused tab keeps its focus text
        // colour even under the mouse. The pressed rule repeats the normal look.
        it.value()->setStyleSheet(
            QStringLiteral("QPushButton { %1 border-radius: 8px; padding: 0 14px; }"
                           "QPushButton:pressed { %1 }"
                           "QPushButton:hover { background: %2; color: %3; }"
                           "QPushButton:focus { color: %4; outline: none; border: 2px solid %5; }")
                .arg(normal, css(UiKit::at(DesktopKit::RED, 55)), css(DesktopKit::TEXT), focus_text,
                     css(DesktopKit::GOLD_2)));
    }
}

void DesktopShell::show_page(const QString& wanted, const QVariantMap& with_params) {
    // An unknown key falls back to the lobby instead of failing.
    const QString key = is_page(wanted) ? wanted : QStringLiteral("lobby");
    // Asking for the page already on show changes nothing, and with_params is not stored. The test
    // of _current lets the first call through, when no page exists yet.
    if (key == page && _current) return;
    Router* router = Router::instance();

    if (_current) {
        // The lobby is only hidden, so it keeps its state; any other page is deleted at once,
        // before the next one is built.
        if (_current == _games)
            _games->hide();
        else
            delete _current.data();
    }
    page = key;
    // Set before the factory runs, so a page can read its params in its constructor.
    if (router) router->params = with_params;

    auto* host_layout = static_cast<QVBoxLayout*>(_host->layout());
    if (key == QLatin1String("lobby")) {
        // The lobby's factory is called only while there is no lobby; later visits show the same
        // widget again.
        if (!_games) {
            const PageFactory make = page_factory(key);
            _games = make ? make() : new DesktopPlaceholderPage(QStringLiteral("Games"));
            host_layout->addWidget(_games, 1);
        }
        _games->show();
        _current = _games;
    } else {
        const PageFactory make = page_factory(key);
        // A page with no factory still opens, as a placeholder titled with its key.
        QWidget* next = make ? make() : new DesktopPlaceholderPage(key);
        host_layout->addWidget(next, 1);
        next->show();
        _current = next;
    }
    // Set only after the new page is built and shown, unlike params.
    if (router) router->current = key;
    _style_tabs();
}

// Back leads from any other page to the lobby, and from the lobby to the quit question. Without a
// router it does nothing.
void DesktopShell::on_back() {
    Router* router = Router::instance();
    if (!router) return;
    if (page != QLatin1String("lobby"))
        router->go(QStringLiteral("lobby"));
    else
        router->confirm_quit();
}
