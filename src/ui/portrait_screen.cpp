/*
 * Assembles the frame shared by phone-style screens and supplies two small label builders for
 * their content. build_layout() creates the widgets and fills the public pointers, which are null
 * until then, so a screen adds its content to body afterwards. The navigation key it stores also
 * decides what on_back() does.
 */
#include "ui/portrait_screen.h"

#include "services/app_config.h"
#include "services/router.h"
#include "services/session.h"
#include "ui/components/balance_chip.h"
#include "ui/components/bottom_nav.h"
#include "ui/desktop/desktop_kit.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"

#include <QScrollArea>
#include <QVBoxLayout>

PortraitScreen::PortraitScreen(QWidget* parent) : ScreenBase(parent) {}

// Meant for one call per screen: a second would add another column and repoint the fields to it.
// balance_chip stays null without show_balance, and nav stays null for an empty nav_key.
void PortraitScreen::build_layout(const QString& title_text, const QString& nav_key, bool show_balance) {
    nav_name = nav_key;
    // Inside the desktop window the frame takes the desktop edition's colours.
    const bool desktop = AppConfig::instance() && AppConfig::instance()->desktop_edition;
    setup_frame(desktop ? DesktopKit::BG_2 : UiKit::BG_2, desktop ? DesktopKit::BG : UiKit::BG, PAD);
    KitBox* column = UiKit::vbox(18);
    content_layout()->addWidget(column);

    header = UiKit::hbox(12);
    title_label = UiKit::title(title_text, 40);
    header->add(title_label, 1);
    if (show_balance) {
        balance_chip = new BalanceChip(24);
        header->add(balance_chip, 0, Qt::AlignVCenter);
    }
    column->add(header);

    scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setFrameShape(QFrame::NoFrame);
    body = UiKit::vbox(18);
    body->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* holder = new QWidget;
    auto* holder_layout = new QVBoxLayout(holder);
    holder_layout->setContentsMargins(0, 0, 0, 0);
    holder_layout->addWidget(body);
    // The stretch takes the spare height, so a short body stays at the top instead of being spread
    // over the viewport.
    holder_layout->addStretch(1);
    scroll->setWidget(holder);
    column->add(scroll, 1);
    UiKit::keep_scrollable(scroll);

    if (!nav_key.isEmpty()) {
        nav = new BottomNav(nav_key);
        column->add(nav);
    }
}

// Back leads to the lobby, except from the lobby itself or while nobody is signed in. A screen
// built with an empty key passes the first test and so can go back.
void PortraitScreen::on_back() {
    if (nav_name == QLatin1String("lobby")) return;
    Session* session = Session::instance();
    if (session && session->is_signed_in())
        if (Router* router = Router::instance()) router->go(QStringLiteral("lobby"));
}

// Both labels expand with equal stretch, so key and value share the row's width, and the value may
// break inside a word when it has no spaces.
KitBox* PortraitScreen::kv_row(const QString& key, const QString& value, const QColor& value_color) {
    KitBox* row = UiKit::hbox(8);
    KitLabel* k = UiKit::label(key, 22, UiKit::MUTED);
    k->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    KitLabel* v = UiKit::label(value, 22, value_color);
    v->setAlignment(Qt::AlignRight | Qt::AlignTop);
    v->set_break_anywhere(true);
    k->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    v->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->add(k, 1, Qt::AlignTop);
    row->add(v, 1);
    return row;
}

KitLabel* PortraitScreen::empty_state(const QString& text) {
    KitLabel* l = UiKit::label(text, 22, UiKit::MUTED);
    l->setAlignment(Qt::AlignCenter);
    l->set_break_anywhere(true);
    // Keeps the centred text from collapsing to a single line's height in an otherwise empty body.
    l->setMinimumHeight(120);
    return l;
}
