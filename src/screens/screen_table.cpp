/*
 * Maps screen names to functions that build the screens. The table is filled from the packaged
 * list on first use and then shared by every call, so a set() or remove() affects later lookups
 * until reset(). Access is not locked, so callers must stay on one thread, as Qt widgets require
 * anyway.
 */
#include "screens/screen_table.h"

#include "screens/app_update/app_update_screen.h"
#include "screens/lobby/lobby_screen.h"
#include "screens/login/login_screen.h"
#include "screens/splash/splash_screen.h"
#include "screens/gullak/gullak_screen.h"
#include "screens/history/history_screen.h"
#include "screens/profile/profile_screen.h"
#include "screens/settings/settings_screen.h"
#include "screens/wallet/wallet_screen.h"
#include "services/router.h"
#include "ui/desktop/desktop_login_screen.h"
#include "ui/desktop/desktop_shell.h"
#include "ui/desktop/desktop_splash_screen.h"

#include <QHash>

namespace {
// Returns a fresh map on each call, which is what lets reset() restore the list. Each factory
// makes its widget without a parent, so the caller of make() takes ownership.
QHash<QString, ScreenTable::Factory> packaged() {
    return {
        {QStringLiteral("screens/splash/splash"), []() -> QWidget* { return new SplashScreen; }},
        {QStringLiteral("screens/login/login"), []() -> QWidget* { return new LoginScreen; }},
        {QStringLiteral("screens/lobby/lobby"), []() -> QWidget* { return new LobbyScreen; }},
        {QStringLiteral("screens/wallet/wallet"), []() -> QWidget* { return new WalletScreen; }},
        {QStringLiteral("screens/history/history"), []() -> QWidget* { return new HistoryScreen; }},
        {QStringLiteral("screens/profile/profile"), []() -> QWidget* { return new ProfileScreen; }},
        {QStringLiteral("screens/settings/settings"), []() -> QWidget* { return new SettingsScreen; }},
        {QStringLiteral("screens/gullak/gullak"), []() -> QWidget* { return new GullakScreen; }},
        {QStringLiteral("screens/app_update/app_update"), []() -> QWidget* { return new AppUpdateScreen; }},
        {Router::DESKTOP_SPLASH, []() -> QWidget* { return new DesktopSplashScreen; }},
        {Router::DESKTOP_LOGIN, []() -> QWidget* { return new DesktopLoginScreen; }},
        {Router::DESKTOP_SHELL, []() -> QWidget* { return new DesktopShell; }},
    };
}

// The static is built at the first call, not at program start.
QHash<QString, ScreenTable::Factory>& table() {
    static QHash<QString, ScreenTable::Factory> screens = packaged();
    return screens;
}
}  // namespace

// An entry holding an empty factory also gives null, although has() reports true for it.
QWidget* ScreenTable::make(const QString& name) {
    const auto it = table().constFind(name);
    return it == table().constEnd() || !it.value() ? nullptr : it.value()();
}

bool ScreenTable::has(const QString& name) { return table().contains(name); }

ScreenTable::Factory ScreenTable::factory(const QString& name) { return table().value(name); }

// Inserting under a name already present replaces its factory; screens already built are
// unaffected.
void ScreenTable::set(const QString& name, Factory factory) { table().insert(name, std::move(factory)); }

void ScreenTable::remove(const QString& name) { table().remove(name); }

void ScreenTable::reset() { table() = packaged(); }
