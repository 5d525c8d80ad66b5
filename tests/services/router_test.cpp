#include "engine/stage.h"
#include "screens/placeholder/placeholder_screen.h"
#include "screens/screen_table.h"
#include "service_fixture.h"
#include "services/game_registry.h"
#include "services/app_config.h"
#include "services/fx.h"
#include "services/router.h"
#include "services/session.h"
#include "services/wallet.h"
#include "ui/components/modal.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"
#include "ui/node_effect.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>

#include <vector>

namespace {
// What a screen saw of the router while it was being built.
struct Built {
    QString resource;
    qint64 at_ms;
    double fade;
    bool landscape;
    QString current;
    QVariantMap params;
    int cached_textures;
};

class RouterTest : public ServiceFixture {
protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        for (const QString& name : {QStringLiteral("screens/splash/splash"), QStringLiteral("screens/lobby/lobby"),
                                    QStringLiteral("screens/wallet/wallet"), QStringLiteral("screens/login/login")})
            stand_in(name);
        // The game's screen comes from its module.
        GameRegistry::set_screen(QStringLiteral("spin-wheel-12"), recorder(QStringLiteral("games/spin_wheel/spin_wheel")));
    }
    void TearDown() override {
        // Put the build's own screens back.
        for (auto it = saved.constBegin(); it != saved.constEnd(); ++it) {
            if (it.value())
                ScreenTable::set(it.key(), it.value());
            else
                ScreenTable::remove(it.key());
        }
        GameRegistry::reset();
        ServiceFixture::TearDown();
    }
    void save(const QString& name) {
        if (!saved.contains(name)) saved.insert(name, ScreenTable::factory(name));
    }
    void stand_in(const QString& name) {
        save(name);
        ScreenTable::set(name, recorder(name));
    }
    // A screen that records what it saw of the router, named name.
    std::function<QWidget*()> recorder(const QString& name) {
        return [this, name]() -> QWidget* {
            Router* r = router();
            built.push_back({name, clock->ticks_msec(), r->fade_alpha(), r->landscape, r->current, r->params,
                             services->fx()->cached_texture_count()});
            return new QWidget;
        };
    }
    Router* router() const { return services->router(); }
    void settle(qint64 ms = 1000) { clock->advance(ms); }

    QMap<QString, ScreenTable::Factory> saved;
    std::vector<Built> built;
};

// Stands in for the desktop shell: records the pages it is asked for.
class FakeShell : public QWidget {
    Q_OBJECT
public:
    QStringList pages;
    Q_INVOKABLE void show_page(const QString& key, const QVariantMap& with_params) {
        pages << key;
        Router::instance()->params = with_params;
        Router::instance()->current = key;
    }
};

// Notes the router's fade at each of its paints.
class PaintNoter : public QWidget {
public:
    std::vector<double> fades;

protected:
    void paintEvent(QPaintEvent*) override { fades.push_back(Router::instance()->fade_alpha()); }
};

QStringList toast_texts(Router* r) {
    QStringList out;
    for (QWidget* t : r->toasts())
        if (auto* l = t->findChild<KitLabel*>()) out << l->text();
    return out;
}
}  // namespace

TEST_F(RouterTest, SecondSwitchInTheSameFrameIsDroppedWithItsParams) {
    router()->go("lobby", {{"a", 1}});
    router()->go("wallet", {{"b", 2}});
    EXPECT_EQ(router()->params, (QVariantMap{{"a", 1}}));
    settle();
    ASSERT_EQ(built.size(), 1u);
    EXPECT_EQ(built[0].resource, "screens/lobby/lobby");
    EXPECT_EQ(router()->current, "lobby");
    EXPECT_EQ(router()->params, (QVariantMap{{"a", 1}}));
    EXPECT_FALSE(router()->switching());
}

TEST_F(RouterTest, LeavingAGameFadesReleasesArtTurnsPortraitThenBuilds) {
    services->fx()->set_quality(Fx::LOW);
    router()->open_game("spin-wheel-12");
    settle();
    ASSERT_EQ(router()->current, "game:spin-wheel-12");
    EXPECT_TRUE(router()->landscape);
    EXPECT_EQ(built.back().params, (QVariantMap{{"slug", "spin-wheel-12"}}));
    services->fx()->tex("coin");
    ASSERT_EQ(services->fx()->cached_texture_count(), 1);

    // Note the frame on which the orientation flips.
    qint64 portrait_at = -1;
    QObject::connect(clock.get(), &Clock::frame, router(), [&]() {
        if (portrait_at < 0 && !router()->landscape) portrait_at = clock->ticks_msec();
    });
    const qint64 start = clock->ticks_msec();
    router()->go("lobby");
    EXPECT_TRUE(router()->switching());
    settle();

    ASSERT_EQ(built.size(), 2u);
    const Built& lobby = built[1];
    EXPECT_DOUBLE_EQ(lobby.fade, 1.0);                                   // faded out first
    EXPECT_GE(lobby.at_ms - start, qint64(Router::FADE_OUT_SECONDS * 1000));
    EXPECT_EQ(lobby.cached_textures, 0);                                 // game art released
    EXPECT_FALSE(lobby.landscape);                                       // portrait before building
    ASSERT_GE(portrait_at, 0);
    EXPECT_GE(lobby.at_ms - portrait_at, 2 * Clock::FRAME_MS - 1);       // two frames to settle
    EXPECT_EQ(lobby.current, "game:spin-wheel-12");                      // route set after building
    EXPECT_EQ(router()->current, "lobby");
    EXPECT_DOUBLE_EQ(router()->fade_alpha(), 0.0);                       // faded back in
    EXPECT_FALSE(router()->switching());
}

TEST_F(RouterTest, SwitchEndsOneFrameAfterTheScreenWithoutWaitingForTheFadeIn) {
    router()->go("lobby");
    while (built.empty()) clock->advance(Clock::FRAME_MS);
    EXPECT_TRUE(router()->switching());
    clock->advance(Clock::FRAME_MS);
    EXPECT_FALSE(router()->switching());
    EXPECT_GT(router()->fade_alpha(), 0.5);
}

TEST_F(RouterTest, GamesThatCannotOpenToastAndStay) {
    router()->go("lobby");
    settle();
    // Every game of the catalog has a screen now: take one away, as a build
    // without that game's module would have it.
    GameRegistry::set_screen(QStringLiteral("horse-race"), {});
    // Not in the catalog, and in the catalog without a screen in this build.
    for (const QString& slug : {QStringLiteral("no-such-game"), QStringLiteral("horse-race")}) {
        router()->open_game(slug);
        EXPECT_FALSE(router()->switching()) << slug.toStdString();
        settle();
        EXPECT_EQ(router()->current, "lobby");
    }
    EXPECT_EQ(built.size(), 1u);
    EXPECT_EQ(toast_texts(router()).count(Router::GAME_UNAVAILABLE), 2);
}

TEST_F(RouterTest, UnknownRouteChangesNothing) {
    router()->go("lobby");
    settle();
    router()->go("nowhere", {{"x", 1}});
    EXPECT_FALSE(router()->switching());
    settle();
    EXPECT_EQ(router()->current, "lobby");
    EXPECT_TRUE(router()->params.isEmpty());
}

TEST_F(RouterTest, RoutesWithoutAScreenShowThePlaceholder) {
    // Every route has a screen now: take one away, as a build without it would.
    const QString route = QStringLiteral("app_update");
    save(Router::SCREENS().value(route));
    ScreenTable::remove(Router::SCREENS().value(route));
    router()->go(route);
    settle();
    auto* screen = qobject_cast<PlaceholderScreen*>(router()->current_screen());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->route(), route);
    EXPECT_EQ(router()->current, route);
}

TEST_F(RouterTest, AtMostThreeToastsOldestGoesFirst) {
    EXPECT_EQ(router()->toast(""), nullptr);
    EXPECT_TRUE(router()->toasts().isEmpty());
    for (const char* text : {"one", "two", "three", "four"}) router()->toast(text);
    EXPECT_EQ(toast_texts(router()), (QStringList{"two", "three", "four"}));
    clock->advance(qint64((Router::TOAST_FADE_IN + 2.6 + Router::TOAST_FADE_OUT) * 1000) + 20);
    EXPECT_TRUE(router()->toasts().isEmpty());
}

// What the settings' reading had to tell is shown over the first screen, once.
TEST_F(RouterTest, TheStartNoticeIsToastedOnceOverTheFirstScreen) {
    {
        QFile settings(dir.filePath(AppConfig::SETTINGS_NAME));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        ASSERT_TRUE(settings.write(QByteArray(SettingsFile::MAX_FILE_BYTES + 1, '#')) > 0);
    }
    make_services();
    router()->open_first(QStringLiteral("splash"));
    EXPECT_EQ(toast_texts(router()), QStringList{AppConfig::SETTINGS_RESET_NOTICE});
    settle(qint64(Router::START_NOTICE_SECONDS * 1000) + 1000);
    EXPECT_TRUE(router()->toasts().isEmpty());
    router()->open_first(QStringLiteral("lobby"));
    settle();
    EXPECT_TRUE(toast_texts(router()).isEmpty());

    make_services();
    router()->open_first(QStringLiteral("splash"));
    EXPECT_TRUE(router()->toasts().isEmpty());
}

// A toast gone from view is shown again for the next one; the timers of its
// last showing neither fade nor take away the new one.
TEST_F(RouterTest, AReusedToastLivesItsOwnTime) {
    for (const char* text : {"one", "two", "three", "four"}) router()->toast(text);
    clock->advance(1000);
    QWidget* five = router()->toast("five", "warn");
    ASSERT_NE(five, nullptr);
    const auto* panel = qobject_cast<KitPanel*>(five);
    ASSERT_NE(panel, nullptr);
    const qint64 life = qint64((Router::TOAST_FADE_IN + 2.6 + Router::TOAST_FADE_OUT) * 1000);
    auto opacity = [five] {
        const NodeEffect* e = NodeEffect::find(five);
        return e ? e->opacity() : 1.0;
    };
    // Past the first four's fade and end.
    clock->advance(life - 1000 + 20);
    EXPECT_EQ(toast_texts(router()), QStringList{"five"});
    EXPECT_FALSE(five->isHidden());
    EXPECT_DOUBLE_EQ(opacity(), 1.0);
    // Styled and sized as a new warning toast would be.
    KitPanel* fresh = Router::build_toast("five", "warn", router()->stage()->content_size().width() - 96);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(panel->style_box().bg, fresh->style_box().bg);
    EXPECT_EQ(five->size(), fresh->size());
    delete fresh;
    // Then its own end.
    clock->advance(1000);
    EXPECT_TRUE(router()->toasts().isEmpty());
}

// Each showing takes the toast of the one before, gone from view by then,
// also with the same words again: it reads, looks and measures as new.
TEST_F(RouterTest, AToastShownAgainIsSizedAndStyledAsAFreshOne) {
    struct Case {
        const char* text;
        const char* kind;
    };
    const int room = router()->stage()->content_size().width() - 96;
    const qint64 life = qint64((Router::TOAST_FADE_IN + 2.6 + Router::TOAST_FADE_OUT) * 1000);
    const char* LONG = "A much longer message that has to wrap over more than one line of its toast, as refusals do.";
    for (const Case c : {Case{"Bet placed.", "success"}, Case{"Bet placed.", "success"}, Case{"Bet placed.", "error"},
                         Case{LONG, "error"}, Case{"Bet placed.", "error"}, Case{LONG, "warn"}}) {
        const QString name = QStringLiteral("%1 (%2)").arg(c.text, c.kind);
        auto* shown = qobject_cast<KitPanel*>(router()->toast(c.text, c.kind));
        ASSERT_NE(shown, nullptr) << name.toStdString();
        EXPECT_EQ(toast_texts(router()), QStringList{c.text}) << name.toStdString();
        KitPanel* fresh = Router::build_toast(c.text, c.kind, room);
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(shown->size(), fresh->size()) << name.toStdString();
        EXPECT_EQ(shown->style_box().bg, fresh->style_box().bg) << name.toStdString();
        delete fresh;
        clock->advance(life + 20);
        EXPECT_TRUE(router()->toasts().isEmpty()) << name.toStdString();
    }
}

TEST_F(RouterTest, ConfirmQuitOpensOneDialogThatASwitchRemoves) {
    router()->go("lobby");
    settle();
    router()->confirm_quit();
    router()->confirm_quit();
    QWidget* screen = router()->current_screen();
    EXPECT_EQ(screen->findChildren<Modal*>().size(), 1);
    ASSERT_NE(router()->quit_dialog(), nullptr);
    EXPECT_EQ(router()->quit_dialog()->max_width(), Router::QUIT_WIDTH);
    router()->go("wallet");
    settle();
    EXPECT_EQ(router()->quit_dialog(), nullptr);
}

TEST_F(RouterTest, ForcedSignOutDuringASwitchRedirectsWhenItEnds) {
    router()->go("lobby");
    settle();
    services->wallet()->set_balance(5000);
    router()->go("wallet");
    clock->advance(50);
    ASSERT_TRUE(router()->switching());
    emit services->session()->signed_out("Your session has ended. Please sign in again.");
    EXPECT_EQ(services->wallet()->balance_cents, -1);
    settle(2000);
    EXPECT_EQ(router()->current, "login");
    EXPECT_EQ(router()->params.value("message").toString(), "Your session has ended. Please sign in again.");
    ASSERT_EQ(built.size(), 3u);
    EXPECT_EQ(built[1].resource, "screens/wallet/wallet");
    EXPECT_EQ(built[2].resource, "screens/login/login");
}

TEST_F(RouterTest, SignOutOnSplashOrLoginOnlyResetsTheWallet) {
    for (const char* route : {"splash", "login"}) {
        router()->go(route);
        settle();
        const size_t before = built.size();
        services->wallet()->set_balance(5000);
        emit services->session()->signed_out("");
        EXPECT_EQ(services->wallet()->balance_cents, -1);
        settle();
        EXPECT_EQ(router()->current, route);
        EXPECT_EQ(built.size(), before);
    }
}

TEST_F(RouterTest, PlayerSignOutRedirectsWithNoNotice) {
    router()->go("lobby");
    settle();
    emit services->session()->signed_out("");
    settle();
    EXPECT_EQ(router()->current, "login");
    EXPECT_EQ(router()->params.value("message").toString(), "");
}

TEST_F(RouterTest, F11TogglesFullScreenOnlyOnTheDesktop) {
    auto press_f11 = [&]() {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier);
        QApplication::sendEvent(router()->stage(), &press);
    };
    press_f11();
    EXPECT_FALSE(config()->get_pref("fullscreen").isValid());

    BuildFeatures desktop = dev_features();
    desktop.desktop = true;
    make_services(desktop);
    ASSERT_TRUE(config()->desktop_edition);
    EXPECT_TRUE(router()->landscape);
    press_f11();
    EXPECT_TRUE(config()->get_pref("fullscreen").toBool());
    press_f11();
    EXPECT_FALSE(config()->get_pref("fullscreen").toBool());
    QKeyEvent alt_enter(QEvent::KeyPress, Qt::Key_Return, Qt::AltModifier);
    QApplication::sendEvent(router()->stage(), &alt_enter);
    EXPECT_TRUE(config()->get_pref("fullscreen").toBool());
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(router()->stage(), &repeat);
    EXPECT_TRUE(config()->get_pref("fullscreen").toBool());
}

TEST_F(RouterTest, DesktopRoutesGoToTheDesktopScreens) {
    BuildFeatures desktop = dev_features();
    desktop.desktop = true;
    make_services(desktop);
    EXPECT_EQ(router()->desktop_scene_for("login"), Router::DESKTOP_LOGIN);
    EXPECT_EQ(router()->desktop_scene_for("wallet"), Router::DESKTOP_SHELL);
    EXPECT_EQ(router()->desktop_scene_for("splash"), "");
    router()->go("wallet", {{"page", "lobby"}, {"x", 1}});
    settle();
    EXPECT_EQ(router()->current_resource(), Router::DESKTOP_SHELL);
    EXPECT_EQ(router()->current, "wallet");
    EXPECT_EQ(router()->params, (QVariantMap{{"page", "wallet"}, {"x", 1}}));
    router()->go("splash");
    settle();
    EXPECT_FALSE(router()->landscape);
    EXPECT_EQ(router()->stage()->base_size(), Router::DESKTOP_PORTRAIT_SIZE);
}

TEST_F(RouterTest, DesktopShellPagesChangeInPlaceWithoutAFade) {
    BuildFeatures desktop = dev_features();
    desktop.desktop = true;
    make_services(desktop);
    FakeShell* shell = nullptr;
    save(Router::DESKTOP_SHELL);
    ScreenTable::set(Router::DESKTOP_SHELL, [&shell]() -> QWidget* { return shell = new FakeShell; });
    router()->go("lobby");
    settle();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(router()->params.value("page").toString(), "lobby");
    FakeShell* first = shell;
    router()->go("wallet", {{"x", 1}});
    EXPECT_FALSE(router()->switching());
    EXPECT_DOUBLE_EQ(router()->fade_alpha(), 0.0);
    EXPECT_EQ(shell, first);
    EXPECT_EQ(first->pages, QStringList{"wallet"});
    EXPECT_EQ(router()->current, "wallet");
    EXPECT_EQ(router()->params, (QVariantMap{{"x", 1}}));
}

// The phone window turns about its centre and stays on the screen: a window
// that kept its corner went off the right edge when a game turned it wide.
TEST(RouterWindow, ATurnedWindowKeepsItsCentreAndStaysOnTheScreen) {
    const QRect screen(0, 0, 1280, 1280);
    struct Case {
        QRect frame;
        QRect expected;
    };
    const std::vector<Case> cases = {
        {{315, 64, 648, 1152}, {63, 316, 1152, 648}},      // centred: the centre holds
        {{0, 0, 648, 1152}, {0, 252, 1152, 648}},          // at the left edge: pushed back in
        {{632, 64, 648, 1152}, {128, 316, 1152, 648}},     // at the right edge: pushed back in
        {{63, 316, 1152, 648}, {315, 64, 648, 1152}},      // and back to portrait
        {{0, 0, 720, 1400}, {0, 340, 1400, 720}},          // wider than the screen: from its edge
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Router::turned_window(c.frame, screen), c.expected) << c.frame.x() << "," << c.frame.y();
    }
    // Without a known screen only the turn about the centre is made.
    EXPECT_EQ(Router::turned_window({0, 0, 648, 1152}, QRect()), QRect(-252, 252, 1152, 648));
}

#include "router_test.moc"

// What the fully opaque fade hides is never painted: the new screen's first
// paint is the one its first frame shows, as the fade begins to lift.
TEST_F(RouterTest, TheScreenUnderTheOpaqueFadeIsNotPainted) {
    router()->stage()->resize(Router::LANDSCAPE_SIZE);
    router()->stage()->show();
    QPointer<PaintNoter> game;
    GameRegistry::set_screen(QStringLiteral("spin-wheel-12"), [&game]() -> QWidget* {
        game = new PaintNoter;
        return game.data();
    });
    router()->open_game("spin-wheel-12");
    int opaque_frames = 0;
    for (int f = 0; f < 60 && router()->switching(); ++f) {
        clock->advance(Clock::FRAME_MS);
        QApplication::processEvents();
        if (game && router()->fade_alpha() >= 1.0) ++opaque_frames;
    }
    settle(300);
    QApplication::processEvents();
    ASSERT_TRUE(game);
    ASSERT_GE(opaque_frames, 1) << "the screen was in place under the opaque fade";
    ASSERT_FALSE(game->fades.empty());
    for (const double fade : game->fades) EXPECT_LT(fade, 1.0);
    EXPECT_GT(game->fades.front(), 0.0) << "first painted while the fade lifts";
}
