/*
 * Drives the desktop sign-in screen against canned server replies and checks what it shows, what
 * it sends and what it remembers. A test installs a reply handler, opens the screen through
 * open_login, fills its fields and submits with on_submit or a synthetic Return key. Replies and
 * screen changes come in while run lets time pass, so a check made straight after a submit sees
 * the busy state and one made after a run sees the outcome. The later tests put a controllable
 * credential store underneath, which has to be in place before the services start.
 */
#include "desktop_fixture.h"
#include "store_stand_in.h"

#include "services/models/account_actions.h"
#include "services/saved_login.h"
#include "ui/desktop/desktop_login_screen.h"
#include "ui/kit_check_box.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
const QJsonObject PLAYER{{"id", 7}, {"username", "ana"}, {"name", "Ana"}, {"role", "player"}};

class DesktopLoginTest : public DesktopFixture {
protected:
    // The result can be null, so callers assert on it before touching a field. The params stand
    // for what another screen hands over, such as the message that becomes a notice.
    DesktopLoginScreen* open_login(const QVariantMap& params = {}) {
        open(QStringLiteral("login"), params);
        return screen<DesktopLoginScreen>();
    }
    // Replaces the whole handler, so the last helper called decides how sign-in ends. Paths other
    // than /auth/login return nullopt, which means this handler has no reply for them.
    void accept_sign_in() {
        handler = [](const QString&, const QString& path) -> std::optional<Reply> {
            if (path == "/auth/login")
                return Reply::json(200, {{"token", "tok-1"}, {"expires_in", 3600}, {"user", PLAYER}});
            return std::nullopt;
        };
    }
    void refuse_sign_in() {
        handler = [](const QString&, const QString& path) -> std::optional<Reply> {
            if (path == "/auth/login") return Reply::json(401, {{"message", "These credentials do not match."}});
            return std::nullopt;
        };
    }
    // The "?" default tells a preference that was never written from one stored as an empty
    // string, which is what a forgotten username leaves.
    QString last_user() const { return config()->get_pref(DesktopLoginScreen::LAST_USER_KEY, "?").toString(); }
    // sendEvent delivers before it returns and does not take ownership, so the event can live on
    // the stack and the caller can check the result on the next line.
    static void enter(QWidget* w) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }
};
}  // namespace

TEST_F(DesktopLoginTest, BlankFieldsSendNothingAndTheFirstEnterMovesToThePassword) {
    DesktopLoginScreen* s = open_login();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(services->router()->current, "login");
    // Three spaces must count as blank: the password is filled in, so the username alone is what
    // stops this submit.
    s->user_field->setText("   ");
    s->pass_field->setText("secret-pass-1");
    s->on_submit();
    EXPECT_FALSE(s->error_box->isHidden());
    EXPECT_EQ(s->error_label->text(), DesktopLoginScreen::EMPTY_FIELDS);
    EXPECT_EQ(sent("/auth/login"), 0);

    // Hidden by hand, so that the check after Enter can tell whether the box was raised a second
    // time.
    s->error_box->hide();
    s->user_field->setText("ana");
    s->pass_field->clear();
    s->user_field->setFocus();
    enter(s->user_field);
    EXPECT_TRUE(s->error_box->isHidden()) << "no error for a password still to type";
    EXPECT_EQ(sent("/auth/login"), 0);
    EXPECT_EQ(s->user_field->maxLength(), 64);
    EXPECT_EQ(s->pass_field->maxLength(), 128);
}

TEST_F(DesktopLoginTest, ASuccessRemembersTheTrimmedUsernameOnlyWhileRememberIsTicked) {
    struct Case {
        bool remember;
        QString expected;
    };
    for (const Case& c : {Case{true, "ana"}, Case{false, ""}}) {
        // Each case gets newly made services with the desktop build switched on, so the second
        // does not run in the first one's signed-in shell.
        make_services([] {
            BuildFeatures f = dev_features();
            f.desktop = true;
            return f;
        }());
        show_desktop();
        // Counted after the rebuild and compared as before + 1, so the check holds whether or not
        // the count carries over between cases.
        const int before = sent("/auth/login");
        accept_sign_in();
        DesktopLoginScreen* s = open_login();
        ASSERT_NE(s, nullptr);
        s->remember->setChecked(c.remember);
        // Two spaces on either side: the ticked case expects "ana", so the name is trimmed before
        // it is stored.
        s->user_field->setText("  ana  ");
        s->pass_field->setText("ana-pass-0001");
        // Two quick Enters send one request.
        enter(s->pass_field);
        enter(s->pass_field);
        // No time has passed since the Enters, so the button must change its text in the submit
        // itself and not when the reply arrives.
        EXPECT_EQ(s->submit->text(), DesktopLoginScreen::SIGNING_IN);
        run(100);
        EXPECT_EQ(sent("/auth/login"), before + 1);
        EXPECT_EQ(last_user(), c.expected) << c.remember;
        // The reply is already in; this longer wait lets the change from sign-in to the shell
        // finish.
        run(600);
        EXPECT_NE(screen<DesktopShell>(), nullptr);
    }
}

TEST_F(DesktopLoginTest, AFailureEmptiesAndFocusesThePasswordAndWritesNothing) {
    config()->set_pref(DesktopLoginScreen::LAST_USER_KEY, "earlier");
    refuse_sign_in();
    DesktopLoginScreen* s = open_login();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->user_field->text(), "earlier") << "the remembered username comes back";
    s->user_field->setText("ana");
    s->pass_field->setText("wrong-pass-0001");
    s->on_submit();
    run(100);
    EXPECT_FALSE(s->error_box->isHidden());
    EXPECT_TRUE(s->pass_field->text().isEmpty());
    EXPECT_TRUE(s->pass_field->hasFocus());
    EXPECT_EQ(s->user_field->text(), "ana");
    EXPECT_TRUE(s->submit->isEnabled());
    // The typed "ana" was refused, so the older name stays. A name stored at submit time instead
    // of on success would show up here.
    EXPECT_EQ(last_user(), "earlier");
    EXPECT_FALSE(QFile::exists(SavedLogin::file_path()));
}

TEST_F(DesktopLoginTest, UntickingRememberForgetsTheUsernameAtOnce) {
    config()->set_pref(DesktopLoginScreen::LAST_USER_KEY, "ana");
    DesktopLoginScreen* s = open_login();
    ASSERT_NE(s, nullptr);
    // setChecked signals only a change, so this works because the box opens ticked. No submit
    // follows: the toggle itself has to clear the name.
    s->remember->setChecked(false);
    EXPECT_EQ(last_user(), "");
    // The fallback is true, so a missing key would fail here; false must really have been written.
    EXPECT_FALSE(config()->get_pref(DesktopLoginScreen::REMEMBER_KEY, true).toBool());
}

TEST_F(DesktopLoginTest, ANoticeShowsUntilTheNextSubmitThatPassesTheBlankTest) {
    refuse_sign_in();
    DesktopLoginScreen* s = open_login({{"message", "Your session has ended."}});
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->error_box->isHidden());
    EXPECT_EQ(s->error_label->text(), "Your session has ended.");
    s->user_field->setText("ana");
    s->pass_field->setText("pass-0001");
    // There is no run after this submit, so the 401 has not come back yet. The box is hidden by
    // the submit itself, before the refusal can use it for its own error.
    s->on_submit();
    EXPECT_TRUE(s->error_box->isHidden());
}

TEST_F(DesktopLoginTest, WithoutACredentialStoreSavingIsNotOffered) {
    DesktopLoginScreen* s = open_login();
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->save_password->isEnabled());
    EXPECT_FALSE(s->save_password->isChecked());
}

TEST_F(DesktopLoginTest, ShowAndHideFlipThePasswordAndKeepItsFocus) {
    DesktopLoginScreen* s = open_login();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pass_field->echoMode(), QLineEdit::Password);
    s->toggle_password();
    EXPECT_EQ(s->pass_field->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(s->show_button->text(), "Hide");
    s->toggle_password();
    EXPECT_EQ(s->show_button->text(), "Show");
    // With NoFocus a click on the button cannot take the focus out of the password field, so
    // typing can go on after the flip.
    EXPECT_EQ(s->show_button->focusPolicy(), Qt::NoFocus);
}

TEST_F(DesktopLoginTest, TabThroughTheWindowGoesUsernamePasswordSignInAndRound) {
    DesktopLoginScreen* s = open_login();
    ASSERT_NE(s, nullptr);
    run(50);
    s->user_field->setFocus();
    // The key goes to the stage and not to a field, so it takes the same way in as a key pressed
    // in the window.
    auto tab = [&](Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, mods);
        QApplication::sendEvent(services->router()->stage(), &press);
        // Inside the stage the focus is the screen's own.
        return s->focusWidget();
    };
    // Three Tabs come back to the username, so the check boxes and the show button are not stops.
    // Shift+Tab from there steps backwards to the sign-in button.
    EXPECT_EQ(tab(), s->pass_field);
    EXPECT_EQ(tab(), s->submit);
    EXPECT_EQ(tab(), s->user_field);
    EXPECT_EQ(tab(Qt::ShiftModifier), s->submit);
}

// Ticking either box with the mouse leaves Enter signing in.
TEST_F(DesktopLoginTest, EnterStillSignsInAfterAClickOnACheckBox) {
    for (const bool remember_box : {true, false}) {
        const int before = sent("/auth/login");
        accept_sign_in();
        DesktopLoginScreen* s = open_login();
        ASSERT_NE(s, nullptr);
        run(50);
        s->user_field->setText("ana");
        s->pass_field->setText("ana-pass-0001");
        s->pass_field->setFocus();
        Stage* stage = services->router()->stage();
        // The casts give both branches one type. Saving is disabled without a store, so the box is
        // enabled by force below; otherwise the second round's click would do nothing.
        QCheckBox* box = remember_box ? static_cast<QCheckBox*>(s->remember) : static_cast<QCheckBox*>(s->save_password);
        // Through the window, as the mouse comes.
        box->setEnabled(true);
        // The point lies 8 pixels in from the box's left edge and halfway down. It goes from box
        // to screen coordinates, which serve as scene coordinates, and then to the viewport that
        // receives the click.
        const QPoint at = stage->mapFromScene(QPointF(box->mapTo(s, QPoint(8, box->height() / 2))));
        const bool was = box->isChecked();
        QTest::mouseClick(stage->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        run(50);
        // Proves that the click landed. If it had missed, the focus would not have been disturbed
        // and the Enter check would say nothing.
        ASSERT_NE(box->isChecked(), was) << remember_box;
        // Sent to the stage, so whatever the click left focused decides what Enter does.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(stage, &press);
        run(100);
        EXPECT_EQ(sent("/auth/login"), before + 1) << remember_box;
        run(600);
        // Sign-in succeeded and left this screen, so the next round needs the router back on it
        // and the change finished.
        services->router()->go("login");
        run(600);
    }
}

// A notice that is good news is not dressed as an error.
TEST_F(DesktopLoginTest, APasswordChangeNoticeShowsAsGoodNewsAndAReasonAsAnError) {
    // The flag error says which box must show. With message_kind "success" it is the notice box;
    // without a kind it is the error box.
    struct Case {
        QVariantMap params;
        bool error;
    };
    const std::vector<Case> cases{
        {{{"message", AccountActions::CHANGED_NOTICE}, {"message_kind", "success"}}, false},
        {{{"message", "Your session has ended."}}, true},
    };
    for (const Case& c : cases) {
        DesktopLoginScreen* s = open_login(c.params);
        ASSERT_NE(s, nullptr);
        const QString text = c.params.value("message").toString();
        // The two checks are opposites, so exactly one box may show. For error = false, error_box
        // must be hidden and notice_box must not be.
        EXPECT_EQ(s->error_box->isHidden(), !c.error) << text.toStdString();
        ASSERT_NE(s->notice_box, nullptr);
        EXPECT_EQ(s->notice_box->isHidden(), c.error) << text.toStdString();
        EXPECT_EQ((c.error ? s->error_label : s->notice_label)->text(), text);
        // Either goes with the next submit that passes the blank test.
        s->user_field->setText("ana");
        s->pass_field->setText("pass-0001");
        s->on_submit();
        // Checked before any time passes, so it is the submit that clears both boxes and not its
        // reply.
        EXPECT_TRUE(s->error_box->isHidden());
        EXPECT_TRUE(s->notice_box->isHidden());
        run(600);
        services->router()->go("login");
        run(600);
    }
}

// The profile's password change hands sign-in its notice as good news.
TEST_F(DesktopLoginTest, AfterAPasswordChangeSignInShowsTheNoticeAsGoodNews) {
    AccountActions::after_password_change();
    run(600);
    // Fetched with screen and not open_login, because the password change has to bring the router
    // here by itself.
    DesktopLoginScreen* s = screen<DesktopLoginScreen>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->error_box->isHidden());
    EXPECT_FALSE(s->notice_box->isHidden());
    EXPECT_EQ(s->notice_label->text(), AccountActions::CHANGED_NOTICE);
}

namespace {

// The sign-in screen over a credential store that answers when let.
class DesktopLoginStoreTest : public DesktopLoginTest {
protected:
    void SetUp() override {
        Keychain::set_stand_in(&store);
        DesktopLoginTest::SetUp();
    }
    // The reverse of SetUp: the services go first, while the store they may still call is in
    // place. The store is a member and outlives both steps.
    void TearDown() override {
        DesktopLoginTest::TearDown();
        Keychain::set_stand_in(nullptr);
    }
    // Leaves the store answering and saving enabled, so a test that wants a silent store must
    // switch answering off afterwards.
    void save_login(const QString& user, const QString& pass) {
        store.answering = true;
        SavedLogin::set_enabled(true);
        bool done = false;
        // The coroutine takes parameters and captures nothing. Parameters are copied into its
        // frame, while captures would die with the temporary lambda at the first suspension.
        [](QString u, QString p, bool* out) -> QCoro::Task<> {
            co_await SavedLogin::save(u, p);
            *out = true;
        }(user, pass, &done);
        for (int i = 0; i < 100 && !done; ++i) run(Clock::FRAME_MS);
        ASSERT_TRUE(done);
    }
    // Reads through SavedLogin and not from the screen's fields. If no answer comes within 100
    // frames the object stays empty, and the callers' comparisons then fail on empty strings.
    QJsonObject saved() {
        QJsonObject out;
        bool done = false;
        [](QJsonObject* o, bool* d) -> QCoro::Task<> {
            *o = co_await SavedLogin::read();
            *d = true;
        }(&out, &done);
        for (int i = 0; i < 100 && !done; ++i) run(Clock::FRAME_MS);
        return out;
    }
    StoreStandIn store;
};

}  // namespace

// A wrong password leaves the saved login as it was.
TEST_F(DesktopLoginStoreTest, AFailedSignInLeavesTheSavedLoginAsItIs) {
    save_login("ana", "saved-pass-0001");
    refuse_sign_in();
    DesktopLoginScreen* s = open_login();
    ASSERT_NE(s, nullptr);
    run(200);
    // Shows that the saved login had reached the screen before it is overtyped; a late fill could
    // otherwise replace the wrong password.
    ASSERT_EQ(s->pass_field->text(), "saved-pass-0001");
    s->pass_field->setText("wrong-pass-0001");
    s->on_submit();
    run(300);
    EXPECT_FALSE(s->error_box->isHidden());
    const QJsonObject kept = saved();
    EXPECT_EQ(kept.value("username").toString(), "ana");
    EXPECT_EQ(kept.value("password").toString(), "saved-pass-0001");
}

// While the password is being saved the sign-in is still under way: Enter
// sends no second sign-in.
TEST_F(DesktopLoginStoreTest, SignInStaysBusyWhileThePasswordIsSaved) {
    accept_sign_in();
    DesktopLoginScreen* s = open_login();
    ASSERT_NE(s, nullptr);
    store.answering = true;
    s->save_password->setChecked(true);
    run(100);
    // The store answered while the box was being ticked. Holding it back from here makes the save
    // after sign-in hang.
    store.answering = false;
    s->user_field->setText("ana");
    s->pass_field->setText("good-pass-0001");
    s->on_submit();
    run(300);
    // By now the sign-in reply has arrived, so what keeps the button disabled is the waiting save.
    EXPECT_FALSE(s->submit->isEnabled());
    // Filled again so that the blank test cannot be what stops the second Enter; only the busy
    // state may.
    s->pass_field->setText("good-pass-0001");
    s->pass_field->setFocus();
    enter(s->pass_field);
    run(300);
    EXPECT_EQ(sent("/auth/login"), 1);
    // Letting the store answer ends the save, and only then does the screen move on to the lobby.
    store.answering = true;
    run(500);
    EXPECT_EQ(services->router()->current, "lobby");
    EXPECT_EQ(sent("/auth/login"), 1);
}
