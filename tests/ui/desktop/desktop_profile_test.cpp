/*
 * Drives the profile page inside the desktop shell with scripted server replies. A test signs in a
 * user record, opens the route, then reads the page's widgets or clicks its buttons. The checks
 * cover how the record becomes text, how the balance follows the wallet, and what the password and
 * sign-out actions send and show.
 */
#include "desktop_fixture.h"

#include "services/wallet.h"
#include "ui/components/modal.h"
#include "ui/desktop/desktop_profile.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
class DesktopProfileTest : public DesktopFixture {
protected:
    // The user is signed in before the route opens, because the page takes its texts from that
    // record. The result is null when the screen is not a shell or its current page is of another
    // type, so callers assert on it first.
    DesktopProfile* open_profile(const QJsonObject& user) {
        sign_in_locally(user);
        open(QStringLiteral("profile"));
        auto* shell = screen<DesktopShell>();
        return shell ? qobject_cast<DesktopProfile*>(shell->current_page()) : nullptr;
    }
    static QStringList texts(const QWidget* root) {
        QStringList out;
        for (const KitLabel* l : root->findChildren<KitLabel*>()) out << l->text();
        return out;
    }
};
}  // namespace

TEST_F(DesktopProfileTest, DetailsFromTheUserRecord) {
    struct Case {
        QJsonObject user;
        QString initial;
        QString heading;
        bool last_row;
    };
    // A name wins over the username for heading and initial: zoe rao gives Z although the username
    // is ana. An unreadable time drops the Last sign-in row just as a missing one does, and an
    // empty record leaves the heading blank with P as the initial.
    const std::vector<Case> cases{
        {{{"username", "ana"}, {"status", "pending_review"}}, "A", "ana", false},
        {{{"username", "ana"}, {"name", "zoe rao"}, {"last_login_at", "2024-03-13T18:30:00Z"}}, "Z", "zoe rao", true},
        {{{"username", "ana"}, {"last_login_at", "not a time"}}, "A", "ana", false},
        {{}, "P", "", false},
    };
    for (const Case& c : cases) {
        DesktopProfile* p = open_profile(c.user);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->avatar->initial, c.initial);
        const QStringList t = texts(p->details);
        ASSERT_FALSE(t.isEmpty());
        EXPECT_EQ(t.first(), c.heading);
        EXPECT_EQ(t.contains("Last sign-in"), c.last_row) << c.heading.toStdString();
        if (c.user.contains("status")) EXPECT_TRUE(t.contains("Pending Review"));
        // Leaving for another page makes the next open_profile build a new one; otherwise it could
        // still show the previous case's user.
        open(QStringLiteral("settings"));
    }
}

TEST_F(DesktopProfileTest, TheBalanceFollowsTheWallet) {
    DesktopProfile* p = open_profile({{"username", "ana"}});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->balance_label->text(), "…");
    // Balances are held in hundredths of a point, so 250000 reads 2,500.
    services->wallet()->set_balance(250000);
    EXPECT_EQ(p->balance_label->text(), "2,500 pts");
}

TEST_F(DesktopProfileTest, MismatchedPasswordsNeverReachTheServer) {
    DesktopProfile* p = open_profile({{"username", "ana"}});
    ASSERT_NE(p, nullptr);
    p->change_button->click();
    ASSERT_TRUE(p->password_dialog);
    p->current_field->setText("Old-pass-0001!");
    p->new_field->setText("New-pass-0001!");
    p->confirm_field->setText("New-pass-0001?");
    p->update_button->click();
    // Gives a request time to start, so that the zero count below means something.
    run(100);
    EXPECT_EQ(p->password_error->text(), "The new passwords do not match.");
    EXPECT_EQ(sent("/auth/password"), 0);
}

TEST_F(DesktopProfileTest, AFailedSignOutEverywhereIsToldAfterTheLocalSignOut) {
    DesktopProfile* p = open_profile({{"username", "ana"}});
    ASSERT_NE(p, nullptr);
    handler = [](const QString&, const QString& path) -> std::optional<Reply> {
        if (path == "/auth/revoke") return Reply::json(503, {});
        return std::nullopt;
    };
    offered.clear();
    p->sign_out_all_button->click();
    run(800);
    EXPECT_FALSE(services->session()->is_signed_in());
    QStringList shown;
    for (QWidget* t : services->router()->toasts())
        for (KitLabel* l : t->findChildren<KitLabel*>()) shown << l->text();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith("Signed out on this device, but other devices may still be signed in"));
}
