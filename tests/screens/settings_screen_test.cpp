/*
 * Checks the settings screen against the real router, session and config services, with bare
 * widgets in place of the login and lobby screens. Each test puts the screen on the stage
 * directly, works its controls and then reads the result from the services or from the requests
 * sent. Changes of server address involve a sign-out request, so those tests must answer it before
 * the session and the route can be checked.
 */
#include "scripted_screen_fixture.h"
#include "screens/screen_table.h"
#include "screens/settings/settings_screen.h"
#include "services/app_config.h"
#include "services/fx.h"
#include "services/sfx.h"
#include "ui/components/bottom_nav.h"
#include "ui/components/gloss_button.h"
#include "ui/kit_switch.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>

namespace {
class SettingsScreenTest : public ScriptedScreenTest {
protected:
    void SetUp() override {
        ScriptedScreenTest::SetUp();
        // Bare widgets are enough here, since the tests check only the router's current route
        // after leaving settings. They also keep the real screens from sending requests of their
        // own.
        ScreenTable::set("screens/login/login", []() -> QWidget* { return new QWidget; });
        ScreenTable::set("screens/lobby/lobby", []() -> QWidget* { return new QWidget; });
    }
    void TearDown() override {
        // The table is shared by the whole test binary, so the replacements must not outlive the
        // test.
        ScreenTable::reset();
        ScriptedScreenTest::TearDown();
    }
    SettingsScreen* open_settings(const QVariantMap& params = {}) {
        // No navigation takes place, so the params are put on the router by hand, before the
        // screen is built and can read them. The default empty map also clears those of an earlier
        // call.
        services->router()->params = params;
        return show(new SettingsScreen);
    }
    QVariant pref(const QString& key) const { return config()->get_pref(key); }
};

TEST_F(SettingsScreenTest, FromSignInThereIsNoChipNoTabsAndBackGoesToSignIn) {
    sign_in_locally();
    // Two ways to count as coming from sign-in: the param says so although a session exists, or
    // there is no session and no param. The signed-in case has to run first, because the second
    // one clears the token and expiry for good.
    for (const QVariantMap& params : {QVariantMap{{"from", "login"}}, QVariantMap{}}) {
        if (params.isEmpty()) {
            api()->token.clear();
            services->session()->expires_at = 0;
        }
        SettingsScreen* s = open_settings(params);
        EXPECT_TRUE(s->from_login());
        EXPECT_EQ(s->balance_chip, nullptr);
        EXPECT_EQ(s->nav, nullptr);
        ASSERT_NE(s->back_to_login, nullptr);
        EXPECT_EQ(s->body->box()->itemAt(0)->widget(), s->back_to_login);
        s->on_back();
        // Leaves the router time to finish its switch before the route is read.
        clock->advance(1000);
        EXPECT_EQ(services->router()->current, "login");
    }
}

TEST_F(SettingsScreenTest, SignedInItHasTheChipAndTabsAndBackGoesToTheLobby) {
    sign_in_locally();
    SettingsScreen* s = open_settings();
    EXPECT_FALSE(s->from_login());
    EXPECT_NE(s->balance_chip, nullptr);
    ASSERT_NE(s->nav, nullptr);
    EXPECT_EQ(s->nav->active(), "settings");
    EXPECT_EQ(s->back_to_login, nullptr);
    s->on_back();
    clock->advance(1000);
    EXPECT_EQ(services->router()->current, "lobby");
}

TEST_F(SettingsScreenTest, SwitchesStoreEachChangeAndSlidersOnlyWhenLetGo) {
    sign_in_locally();
    SettingsScreen* s = open_settings();
    KitSwitch* music = s->switch_for("music");
    ASSERT_NE(music, nullptr);
    EXPECT_FALSE(music->isChecked());
    music->click();
    EXPECT_EQ(pref("music").toBool(), true);
    EXPECT_TRUE(services->sfx()->music_on());
    s->switch_for("sound")->click();
    EXPECT_EQ(pref("sound").toBool(), false);
    EXPECT_FALSE(services->sfx()->sound_on());

    QSlider* volume = s->slider_for("music_volume");
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->value(), 10);
    // Created after the switch clicks, which store settings too, so it counts only what the slider
    // does.
    QSignalSpy saved(config(), &AppConfig::settings_changed);
    // Stands in for a finger holding the handle: setValue() then still changes the value, but Qt
    // emits sliderReleased only when the slider is set up again.
    volume->setSliderDown(true);
    for (int v : {12, 15, 17}) volume->setValue(v);
    EXPECT_EQ(saved.count(), 0) << "moving without letting go stores nothing";
    // An invalid value means nothing is stored yet, so the 10 shown at first was a default.
    EXPECT_FALSE(pref("music_volume").isValid());
    volume->setSliderDown(false);
    EXPECT_EQ(saved.count(), 1);
    // The position is stored as a fraction of 20: 17 / 20 = 0.85.
    EXPECT_DOUBLE_EQ(pref("music_volume").toDouble(), 0.85);
}

TEST_F(SettingsScreenTest, QualityButtonsSetTheLevelAndTheGoldLook) {
    sign_in_locally();
    SettingsScreen* s = open_settings();
    ASSERT_EQ(s->quality_buttons.size(), 3);
    // Index 0 is the lowest level. The other two buttons are checked as well, because picking one
    // must leave just that one gold.
    s->quality_buttons[0]->click();
    EXPECT_EQ(services->fx()->quality, int(Fx::LOW));
    EXPECT_EQ(pref("quality").toInt(), 0);
    EXPECT_EQ(s->quality_buttons[0]->look, GlossButton::Look::GOLD);
    EXPECT_EQ(s->quality_buttons[1]->look, GlossButton::Look::DARK);
    EXPECT_EQ(s->quality_buttons[2]->look, GlossButton::Look::DARK);
}

TEST_F(SettingsScreenTest, SavingTheSameAddressKeepsThePlayerSignedIn) {
    sign_in_locally();
    SettingsScreen* s = open_settings();
    // The added slash and spaces must be dropped before comparing, or the unchanged address would
    // count as new and sign the player out.
    s->url_field->setText(config()->base_url() + "/  ");
    s->save_button->click();
    clock->advance(100);
    EXPECT_EQ(sent("/auth/logout"), 0);
    EXPECT_TRUE(services->session()->is_signed_in());
    EXPECT_EQ(s->url_message->text(), "");
}

TEST_F(SettingsScreenTest, ANewAddressSignsOutAgainstTheOldServerBeforeItIsStored) {
    sign_in_locally();
    // Kept as a copy, because base_url() gives the new address once the change is stored.
    const QString old_url = config()->base_url();
    SettingsScreen* s = open_settings();
    s->url_field->setText("http://10.0.0.9:8000/");
    s->save_button->click();
    ScriptedExchange* logout = first_open("/auth/logout");
    // The order matters: the token belongs to the old server, so the logout must go there with it
    // while the old address is still in place. Only the answer lets the new address be stored,
    // without its trailing slash, and the session end.
    ASSERT_NE(logout, nullptr);
    EXPECT_TRUE(logout->spec.url.startsWith(old_url + "/api/v1"));
    EXPECT_EQ(logout->header("Authorization"), "Bearer test-token");
    EXPECT_EQ(config()->base_url(), old_url) << "not stored while the old server is asked";
    answer(logout, 200, QJsonObject{});
    EXPECT_EQ(config()->base_url(), "http://10.0.0.9:8000");
    EXPECT_FALSE(services->session()->is_signed_in());
    clock->advance(1000);
    EXPECT_EQ(services->router()->current, "login");
    // Nothing after the change carried the old token.
    for (const QPointer<ScriptedExchange>& ex : transport.started)
        if (ex && ex->spec.url.startsWith("http://10.0.0.9:8000")) {
            EXPECT_FALSE(ex->has_header("Authorization"));
        }
}

TEST_F(SettingsScreenTest, InvalidAddressesAreRefusedInOrder) {
    SettingsScreen* s = open_settings();
    const QString before = config()->base_url();
    // The first text fails on its scheme. The second has a valid scheme and so reaches the length
    // check, which shows that each refusal gives its own message. Neither changes the stored
    // address.
    for (const auto& [text, message] : {std::pair{"games.example.com", "URL must start with http:// or https://"},
                                        std::pair{"http://a", "URL is too short."}}) {
        s->url_field->setText(text);
        s->save_button->click();
        EXPECT_EQ(s->url_message->text(), message);
        EXPECT_EQ(config()->base_url(), before);
    }
}

TEST_F(SettingsScreenTest, DefaultSignsOutEvenWhenTheAddressWasTheDefault) {
    sign_in_locally();
    SettingsScreen* s = open_settings();
    s->default_button->click();
    // Saving an unchanged address sends no logout, but this button does. answer() fails on a null
    // exchange, so it also checks that the request went out.
    answer(first_open("/auth/logout"), 200, QJsonObject{});
    EXPECT_FALSE(services->session()->is_signed_in());
    clock->advance(1000);
    EXPECT_EQ(services->router()->current, "login");
}

TEST_F(SettingsScreenTest, TestConnectionAsksTheStoredAddressWithoutAToken) {
    sign_in_locally();
    SettingsScreen* s = open_settings();
    // Typed but never saved, so a request to this host would show that the test button reads the
    // field instead of the config.
    s->url_field->setText("https://unsaved.example.com");
    s->test_button->click();
    EXPECT_EQ(s->url_message->text(), SettingsScreen::TESTING);
    ScriptedExchange* ex = first_open("/games");
    ASSERT_NE(ex, nullptr);
    EXPECT_TRUE(ex->spec.url.startsWith(config()->base_url()));
    EXPECT_FALSE(ex->has_header("Authorization"));
    // Three empty objects suffice: the number in the message is the count of rows, whatever they
    // contain.
    answer(ex, 200, QJsonObject{{"data", QJsonArray{QJsonObject{}, QJsonObject{}, QJsonObject{}}}});
    EXPECT_EQ(s->url_message->text(), "Connected · 3 active game(s)");
    EXPECT_EQ(s->url_message->color(), UiKit::SUCCESS);
}

TEST_F(SettingsScreenTest, ReleaseBuildsHaveNoServerCardAndNoOverlaySwitch) {
    BuildFeatures release;
    // Replaces the services made in SetUp, so it has to come before the screen is built, which
    // takes its features from them.
    make_services(release);
    SettingsScreen* s = open_settings();
    EXPECT_EQ(s->server_card, nullptr);
    EXPECT_EQ(s->switch_for("perf_overlay"), nullptr);
    EXPECT_NE(s->switch_for("reduced_motion"), nullptr);
}
}  // namespace
