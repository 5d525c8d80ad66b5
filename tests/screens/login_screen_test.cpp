#include "screen_fixture.h"

#include "screens/login/login_screen.h"
#include "services/api.h"
#include "services/session.h"
#include "ui/kit_check_box.h"
#include "ui/kit_label.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace {
const QJsonObject PLAYER{{"id", 7}, {"username", "ana"}, {"name", "Ana"}, {"role", "player"}};

class LoginTest : public ScreenFixture {
protected:
    LoginScreen* open_login(const QVariantMap& params = {}) {
        open(QStringLiteral("login"), params);
        return screen<LoginScreen>();
    }
    void type(LoginScreen* s, const QString& user, const QString& pass) {
        s->username_field()->setText(user);
        s->password_field()->setText(pass);
    }
};
}  // namespace

TEST_F(LoginTest, BlankUsernameSendsNothingButSpacesInThePasswordAreSent) {
    LoginScreen* s = open_login();
    ASSERT_NE(s, nullptr);
    type(s, "   ", "secret");
    s->_on_submit();
    EXPECT_EQ(s->error_line()->text(), LoginScreen::EMPTY_FIELDS);
    EXPECT_FALSE(s->error_line()->isHidden());
    EXPECT_EQ(sent("/auth/login"), 0);

    type(s, "ana", "   ");
    s->_on_submit();
    run(50);
    ASSERT_EQ(sent("/auth/login"), 1);
    const QJsonObject body = QJsonDocument::fromJson(transport.last()->spec.payload).object();
    EXPECT_EQ(body["password"].toString(), "   ");
}

TEST_F(LoginTest, NoticeShowsAtOnceAndGoesAtTheNextSubmit) {
    QVariantMap params;
    params["message"] = Session::SESSION_ENDED;
    LoginScreen* s = open_login(params);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->error_line()->text(), Session::SESSION_ENDED);
    EXPECT_FALSE(s->error_line()->isHidden());
    type(s, "ana", "pw");
    s->_on_submit();
    EXPECT_TRUE(s->error_line()->isHidden());
    EXPECT_EQ(s->sign_in_button()->text(), LoginScreen::SIGNING_IN);
    EXPECT_FALSE(s->sign_in_button()->isEnabled());
}

TEST_F(LoginTest, RejectedSignInShowsTheFieldErrorAndKeepsTheUsername) {
    handler = [](const QString&, const QString& path) -> std::optional<Reply> {
        if (path != "/auth/login") return std::nullopt;
        return Reply::json(422, {{"message", "The given data was invalid."},
                                 {"errors", QJsonObject{{"username", QJsonArray{"These credentials do not match."}}}}});
    };
    LoginScreen* s = open_login();
    type(s, "ana", "wrong");
    s->_on_submit();
    run(100);
    EXPECT_EQ(s->error_line()->text(), "These credentials do not match.");
    EXPECT_EQ(s->username_field()->text(), "ana");
    EXPECT_TRUE(s->password_field()->text().isEmpty());
    EXPECT_TRUE(s->sign_in_button()->isEnabled());
    EXPECT_EQ(s->sign_in_button()->text(), LoginScreen::SIGN_IN);
    EXPECT_EQ(services->router()->current, "login");
}

TEST_F(LoginTest, EnterWhileSigningInSendsNoSecondRequestAndSuccessOpensTheLobby) {
    bool answer = false;
    handler = [&](const QString&, const QString& path) -> std::optional<Reply> {
        if (path == "/auth/login" && answer)
            return Reply::json(200, {{"token", "tok-1"}, {"expires_in", 3600}, {"user", PLAYER}});
        return std::nullopt;
    };
    LoginScreen* s = open_login();
    type(s, "ana", "ana-pass-0001");
    emit s->password_field()->returnPressed();
    run(50);
    s->password_field()->setText("again");
    emit s->password_field()->returnPressed();
    run(50);
    EXPECT_EQ(sent("/auth/login"), 1);
    // The pending request was never offered again, so answer it by hand.
    answer = true;
    offered.clear();
    run(800);
    EXPECT_TRUE(services->session()->is_signed_in());
    EXPECT_EQ(services->router()->current, "lobby");
}

TEST_F(LoginTest, FieldsStopAtTheirLimits) {
    LoginScreen* s = open_login();
    EXPECT_EQ(s->username_field()->maxLength(), 64);
    EXPECT_EQ(s->password_field()->maxLength(), 128);
    EXPECT_EQ(s->password_field()->echoMode(), QLineEdit::Password);
}

TEST_F(LoginTest, ServerLineOnlyInDeveloperBuilds) {
    LoginScreen* s = open_login();
    ASSERT_NE(s->change_button(), nullptr);
    EXPECT_TRUE(s->server_line()->text().startsWith("Server: "));

    BuildFeatures release;
    make_services(release);
    show_stage();
    s = open_login();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->change_button(), nullptr);
    EXPECT_EQ(s->server_line(), nullptr);
}

TEST_F(LoginTest, ALateSavedLoginFillsOnlyTheFieldsThePlayerHasNotTypedIn) {
    const QJsonObject saved{{"username", "ana"}, {"password", "ana-pass-0001"}};
    // Keys as the player presses them, so the field sees an edit.
    auto press_keys = [](QLineEdit* field, const QString& text) {
        for (QChar c : text) {
            QKeyEvent down(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &down);
        }
    };
    const struct {
        const char* typed_user;
        const char* typed_pass;
        const char* user;
        const char* pass;
    } cases[] = {
        {"", "", "ana", "ana-pass-0001"},   // untouched: both filled
        {"ben", "", "ben", ""},             // another player: neither, and no password of ana's
        {"", "mine", "ana", "mine"},        // the typed password stays
        {"ana", "", "ana", "ana-pass-0001"},  // the saved username typed by hand
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed_user) + " / " + c.typed_pass);
        LoginScreen* s = open_login();
        ASSERT_NE(s, nullptr);
        press_keys(s->username_field(), c.typed_user);
        press_keys(s->password_field(), c.typed_pass);
        s->_fill_saved(saved);
        EXPECT_EQ(s->username_field()->text(), c.user);
        EXPECT_EQ(s->password_field()->text(), c.pass);
    }
}
