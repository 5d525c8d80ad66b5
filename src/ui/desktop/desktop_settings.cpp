/*
 * Lays out the settings as cards in a two-column grid with the About card below, and wires the
 * controls to the services that apply them. Quality goes to Fx, table music to Sfx, and full
 * screen and window size to the Router, while the DesktopKit toggles and sliders are tied to named
 * preference keys. The full-screen state, the usable screen area and the account names are read
 * once, while the page is built. The service singletons may be null, and each use allows for that.
 */
#include "ui/desktop/desktop_settings.h"

#include "core/j.h"
#include "engine/stage.h"
#include "services/app_config.h"
#include "services/build_info.h"
#include "services/fx.h"
#include "services/router.h"
#include "services/session.h"
#include "services/sfx.h"
#include "services/wallet.h"
#include "ui/desktop/desktop_kit.h"
#include "ui/elided_label.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"
#include "ui/kit_switch.h"
#include "ui/ui_kit.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QWindow>

namespace {
// True where there is no real screen to measure. The null check alone is not enough: the offscreen
// platform does report a screen, but a made-up one whose size would wrongly decide which window
// sizes are offered.
bool headless() {
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal") || !QGuiApplication::primaryScreen();
}

// The panel comes back without a parent and with its title in place; the caller adds the rows and
// puts it in a layout.
KitPanel* card(const QString& title, const QString& note = QString()) {
    KitPanel* panel = DesktopKit::panel();
    panel->content()->setSpacing(12);
    panel->add(DesktopKit::section_title(title, note));
    return panel;
}

// qVersion() names the Qt library loaded at run time, which can differ from the one compiled
// against.
QString engine_text() {
    return QStringLiteral("Qt %1 · %2").arg(QString::fromLatin1(qVersion()), QGuiApplication::platformName());
}
}  // namespace

// Empty by default, and an empty std::function tests false, so the screen itself is measured.
// Being static, a probe stays in force for every later page until it is cleared.
std::function<QRect()> DesktopSettings::usable_area_probe;

// Tries the sources in order: the probe, the fixed area when headless, the screen holding the
// window, then the primary screen. The fixed area is also the last resort, so the caller gets a
// rectangle in each case.
QRect DesktopSettings::usable_area() {
    if (usable_area_probe) return usable_area_probe();
    if (headless()) return QRect(QPoint(0, 0), HEADLESS_AREA);
    QScreen* screen = nullptr;
    // windowHandle() is null until the native window exists; screen then stays null and the
    // primary screen is used below.
    if (Router* router = Router::instance())
        if (QWidget* window = router->stage())
            if (window->windowHandle()) screen = window->windowHandle()->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(QPoint(0, 0), HEADLESS_AREA);
}

// The row has no parent until the caller's layout takes it. The profile page builds its rows with
// this too, so a change of font or width shows there as well.
QWidget* DesktopSettings::_kv(const QString& key, const QString& value) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    KitLabel* k = DesktopKit::label(key, 15, DesktopKit::MUTED);
    k->setFixedWidth(KEY_WIDTH);
    layout->addWidget(k);
    auto* v = new ElidedLabel(value);
    v->setFont(UiKit::default_font(15));
    v->set_color(DesktopKit::TEXT);
    // The value takes what the key and the gap leave: in a row of 400 px that is 400 - 110 - 10 =
    // 280.
    layout->addWidget(v, 1);
    return row;
}

DesktopSettings::DesktopSettings(QWidget* parent) : QWidget(parent) {
    QVBoxLayout* column = DesktopKit::scroll_page(this, 36);
    column->setSpacing(16);
    column->addWidget(DesktopKit::heading(QStringLiteral("Settings")));

    auto* grid = new QGridLayout;
    grid->setSpacing(16);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    // Graphics.
    KitPanel* graphics = card(QStringLiteral("Graphics"),
                              QStringLiteral("Low: fewer effects, lower resolution — for 4 GB PCs with Intel graphics. "
                                             "Medium: sharp tables, balanced. High: every effect — for stronger PCs."));
    auto* levels = new QHBoxLayout;
    levels->setSpacing(10);
    const QStringList names{QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")};
    // The index is both the button's place and the level given to Fx, and _style_quality()
    // compares the two, so the names must keep the order of Fx's levels. level is captured by
    // value, as the loop variable is gone when a click arrives.
    for (int level = 0; level < names.size(); ++level) {
        QPushButton* b = DesktopKit::ghost_button(names[level], 40, 15);
        connect(b, &QPushButton::clicked, this, [this, level]() { _set_quality(level); });
        levels->addWidget(b, 1);
        quality_buttons << b;
    }
    graphics->content()->addLayout(levels);
    graphics->add(DesktopKit::pref_toggle(QStringLiteral("Reduce motion"), QStringLiteral("reduced_motion"), false));
    graphics->content()->addStretch(1);
    // Needs quality_buttons filled, so it comes after the loop.
    _style_quality();
    grid->addWidget(graphics, 0, 0);

    // Sound.
    KitPanel* sound = card(QStringLiteral("Sound"));
    sound->add(DesktopKit::pref_toggle(QStringLiteral("Sound effects"), QStringLiteral("sound"), true));
    sound->add(DesktopKit::pref_slider(QStringLiteral("Effects volume"), QStringLiteral("sfx_volume"), 0.9));
    // Besides its key this toggle gets a callback, which starts or stops the ambience at the
    // moment of switching.
    sound->add(DesktopKit::pref_toggle(QStringLiteral("Table music"), QStringLiteral("music"), false, [](bool on) {
        if (Sfx* sfx = Sfx::instance()) on ? sfx->start_ambience() : sfx->stop_ambience();
    }));
    sound->add(DesktopKit::pref_slider(QStringLiteral("Music volume"), QStringLiteral("music_volume"), 0.5));
    sound->content()->addStretch(1);
    grid->addWidget(sound, 0, 1);

    // Display.
    KitPanel* display = card(QStringLiteral("Display"), QStringLiteral("F11 or Alt+Enter switches full screen at any time."));
    AppConfig* config = AppConfig::instance();
    Router* router = Router::instance();
    // The switch starts on if either the stored preference or the window says full screen; the
    // window is asked only when the router has a display.
    bool full = config && config->get_pref(QStringLiteral("fullscreen"), false).toBool();
    if (router && router->stage() && router->has_display())
        full = full || router->stage()->isFullScreen();
    // The state is given here, before toggled is connected, so building the page neither changes
    // the window nor plays the click.
    fullscreen_switch = new KitSwitch(QStringLiteral("Full screen"), full, 16);
    fullscreen_switch->setFocusPolicy(Qt::StrongFocus);
    fullscreen_switch->setCursor(Qt::PointingHandCursor);
    DesktopKit::press_on_enter(fullscreen_switch);
    connect(fullscreen_switch, &QAbstractButton::toggled, this, [](bool on) {
        if (Router* r = Router::instance()) r->set_fullscreen(on);
        if (Sfx* sfx = Sfx::instance()) sfx->play(QStringLiteral("click"));
    });
    display->add(fullscreen_switch);
    display->add(DesktopKit::label(QStringLiteral("Window size"), 15, DesktopKit::MUTED));
    auto* sizes = new QHBoxLayout;
    sizes->setSpacing(8);
    // Measured once per page: after a move to another screen the buttons keep their state until
    // the page is built again.
    const QRect usable = usable_area();
    for (const QSize& size : WINDOW_SIZES) {
        QPushButton* b =
            DesktopKit::ghost_button(QStringLiteral("%1 × %2").arg(size.width()).arg(size.height()), 38, 14);
        // One side too large is enough, and an exact fit is allowed. In a usable area of 1920 by
        // 1040, 1920 × 1080 is disabled because 1080 > 1040, while 1600 × 900 stays enabled.
        if (size.width() > usable.width() || size.height() > usable.height()) {
            b->setEnabled(false);
            b->setToolTip(TOO_LARGE);
        }
        connect(b, &QPushButton::clicked, this, [this, size]() { _choose_size(size); });
        sizes->addWidget(b, 1);
        size_buttons << b;
    }
    maximise_button = DesktopKit::ghost_button(QStringLiteral("Maximise"), 38, 14);
    // A default QSize is invalid (-1 by -1), so it cannot be confused with a listed size; it is
    // how this button asks for maximising.
    connect(maximise_button, &QPushButton::clicked, this, [this]() { _choose_size(QSize()); });
    sizes->addWidget(maximise_button, 1);
    display->content()->addLayout(sizes);
    display->content()->addStretch(1);
    grid->addWidget(display, 1, 0);

    // Account.
    KitPanel* account = card(QStringLiteral("Account"));
    Session* session = Session::instance();
    account->add(_kv(QStringLiteral("Player"), session ? session->display_name() : QString()));
    account->add(_kv(QStringLiteral("Username"), session ? J::text(session->user, QStringLiteral("username")) : QString()));
    auto* account_buttons = new QHBoxLayout;
    account_buttons->setSpacing(10);
    // Qt takes a single & in a button's text as a shortcut mark, so it is doubled to show one.
    profile_button = DesktopKit::ghost_button(QStringLiteral("Profile && password"), 40, 15);
    connect(profile_button, &QPushButton::clicked, this, []() {
        if (Router* r = Router::instance()) r->go(QStringLiteral("profile"));
    });
    sign_out_button = DesktopKit::red_button(QStringLiteral("Sign out"), 40, 15);
    connect(sign_out_button, &QPushButton::clicked, this, []() {
        if (Session* s = Session::instance()) s->sign_out(false);
    });
    account_buttons->addWidget(profile_button, 1);
    account_buttons->addWidget(sign_out_button, 1);
    account->content()->addLayout(account_buttons);
    account->content()->addStretch(1);
    grid->addWidget(account, 1, 1);

    // About.
    KitPanel* about = card(QStringLiteral("About"));
    about->add(_kv(QStringLiteral("Version"),
                   QStringLiteral("%1 (build %2)").arg(BuildInfo::version_name()).arg(BuildInfo::VERSION_CODE)));
    about->add(_kv(QStringLiteral("Edition"), QStringLiteral("Windows desktop")));
    about->add(_kv(QStringLiteral("Engine"), engine_text()));
    Wallet* wallet = Wallet::instance();
    KitLabel* disclaimer =
        DesktopKit::label(wallet ? wallet->disclaimer : Wallet::DEFAULT_DISCLAIMER, 14, DesktopKit::MUTED);
    disclaimer->setWordWrap(true);
    about->add(disclaimer);
    column->addWidget(about);
    column->addStretch(1);
}

// Fx must get the level before the buttons are styled, because _style_quality() reads it back from
// Fx.
void DesktopSettings::_set_quality(int level) {
    if (Fx* fx = Fx::instance()) fx->set_quality(level);
    if (Sfx* sfx = Sfx::instance()) sfx->play(QStringLiteral("click"));
    _style_quality();
}

// Restyles every button, so the one chosen before loses its gold. Without an Fx, Medium is marked;
// a level outside 0 to 2 would mark none.
void DesktopSettings::_style_quality() {
    const int current = Fx::instance() ? Fx::instance()->quality : int(Fx::MEDIUM);
    for (int i = 0; i < quality_buttons.size(); ++i)
        quality_buttons[i]->setStyleSheet(i == current ? DesktopKit::filled_qss(DesktopKit::GOLD, DesktopKit::GOLD_2,
                                                                                DesktopKit::GOLD_PRESSED,
                                                                                DesktopKit::GOLD_INK)
                                                       : DesktopKit::ghost_qss());
}

void DesktopSettings::_choose_size(QSize size) {
    {
        // The switch follows without asking for full screen again.
        const QSignalBlocker quiet(fullscreen_switch);
        // Unblocked, a change from on to off would run the toggled handler, which calls
        // set_fullscreen(false) and plays the click before the new size is set.
        fullscreen_switch->setChecked(false);
    }
    if (Router* router = Router::instance()) router->set_window_size(size);
}
