#include "scripted_screen_fixture.h"
#include "screens/profile/profile_screen.h"
#include "screens/screen_table.h"
#include "ui/components/modal.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
const QString PASSWORD = QStringLiteral("/auth/password");

class ProfileScreenTest : public ScriptedScreenTest {
protected:
    void SetUp() override {
        ScriptedScreenTest::SetUp();
        sign_in_locally();
    }
    void TearDown() override {
        ScreenTable::reset();
        ScriptedScreenTest::TearDown();
    }
    ProfileScreen* open_profile() { return show(new ProfileScreen); }
    void fill(ProfileScreen* s, const QString& current, const QString& fresh, const QString& confirmation) {
        s->current_field->setText(current);
        s->new_field->setText(fresh);
        s->confirm_field->setText(confirmation);
    }
    QStringList toast_texts() const {
        QStringList out;
        for (QWidget* t : services->router()->toasts()) out << texts(t);
        return out;
    }
};

TEST_F(ProfileScreenTest, AccountCardFromTheUserRecord) {
    services->session()->user = QJsonObject{{"username", "ana"}, {"status", "active"}};
    ProfileScreen* s = open_profile();
    const QStringList t = texts(s->body);
    EXPECT_EQ(t.first(), "ana") << "without a name the username is the title";
    EXPECT_TRUE(t.contains("Active"));
    EXPECT_TRUE(t.contains("Player"));
    EXPECT_FALSE(t.contains("Last sign-in"));
    EXPECT_EQ(sent("/me"), 1);

    services->session()->user = QJsonObject{{"username", "ana"}, {"name", "Ana Rao"}, {"last_login_at", "2024-03-13T18:30:00Z"}};
    s = open_profile();
    EXPECT_EQ(texts(s->body).first(), "Ana Rao");
    EXPECT_TRUE(texts(s->body).contains("Last sign-in"));
}

TEST_F(ProfileScreenTest, MismatchedPasswordsSendNothing) {
    ProfileScreen* s = open_profile();
    s->change_button->click();
    ASSERT_TRUE(s->password_dialog);
    fill(s, "Old-pass-0001", "New-pass-0001!", "New-pass-0001?");
    s->update_button->click();
    EXPECT_EQ(s->password_error->text(), ProfileScreen::MISMATCH);
    EXPECT_EQ(sent(PASSWORD), 0);
}

TEST_F(ProfileScreenTest, RefusedChangeKeepsTheDialogWithTheFieldError) {
    ProfileScreen* s = open_profile();
    s->change_button->click();
    // Empty entries match, so the server gets to say what is wrong.
    s->update_button->click();
    ScriptedExchange* ex = first_open(PASSWORD);
    ASSERT_NE(ex, nullptr);
    EXPECT_FALSE(s->update_button->isEnabled());
    const QJsonObject body = QJsonDocument::fromJson(ex->spec.payload).object();
    EXPECT_EQ(body, (QJsonObject{{"current_password", ""}, {"password", ""}, {"password_confirmation", ""}}));
    answer(ex, 422,
           QJsonObject{{"message", "Invalid."},
                       {"errors", QJsonObject{{"password", QJsonArray{"The password must be at least 12 characters."}}}}});
    ASSERT_TRUE(s->password_dialog);
    EXPECT_EQ(s->password_error->text(), "The password must be at least 12 characters.");
    EXPECT_TRUE(s->update_button->isEnabled());
    EXPECT_TRUE(services->session()->is_signed_in());
}

TEST_F(ProfileScreenTest, ChangedPasswordOpensSignInWithTheNotice) {
    ScreenTable::set("screens/login/login", []() -> QWidget* { return new QWidget; });
    ProfileScreen* s = open_profile();
    s->change_button->click();
    fill(s, "Old-pass-0001!", "New-pass-0002!", "New-pass-0002!");
    s->update_button->click();
    answer(first_open(PASSWORD), 200, QJsonObject{{"message", "Password changed."}});
    clock->advance(1000);
    EXPECT_EQ(services->router()->current, "login");
    EXPECT_EQ(services->router()->params.value("message").toString(), ProfileScreen::CHANGED_NOTICE);
    EXPECT_TRUE(toast_texts().contains(ProfileScreen::CHANGED_TOAST));
    EXPECT_FALSE(services->session()->is_signed_in());
}

TEST_F(ProfileScreenTest, FailedSignOutEverywhereStillEndsTheSessionAndSaysOthersMayRemain) {
    ProfileScreen* s = open_profile();
    s->sign_out_all_button->click();
    answer(first_open("/auth/revoke"), 500, QJsonObject{});
    clock->advance(1000);
    EXPECT_FALSE(services->session()->is_signed_in());
    EXPECT_TRUE(api()->token.isEmpty());
    const QStringList toasts = toast_texts();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_TRUE(toasts.first().contains("other devices may still be signed in")) << toasts.first().toStdString();
}
}  // namespace
