/*
 * Exercises the desktop shell's page switching, Esc handling and header texts. The fixture
 * replaces the page factories with plain widgets and counts how often a key is built, so the tests
 * can tell a page shown again from one made anew. Routes are opened through the router, and
 * QPointers show when a page or the shell itself has been freed.
 */
#include "desktop_fixture.h"

#include "services/wallet.h"
#include "ui/components/modal.h"
#include "ui/kit_label.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace {
class DesktopShellTest : public DesktopFixture {
protected:
    void SetUp() override {
        DesktopFixture::SetUp();
        sign_in_locally();
        // Counts the pages made per key.
        for (const auto& [key, caption] : DesktopShell::PAGES) {
            // A copy captured by value, because the factory runs long after this loop has ended.
            const QString k = key;
            DesktopShell::set_page_factory(k, [this, k]() -> QWidget* {
                ++made[k];
                auto* page = new QWidget;
                page->setObjectName(k);
                return page;
            });
        }
    }
    DesktopShell* shell() const { return screen<DesktopShell>(); }
    void go(const QString& route) { open(route); }
    void press_escape() {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(shell(), &esc);
        run(100);
    }

    QHash<QString, int> made;
};
}  // namespace

TEST_F(DesktopShellTest, TheGamesPageLivesOnHiddenAndTheOthersAreMadeOnEachVisit) {
    go("lobby");
    DesktopShell* s = shell();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->page, "lobby");
    // Becomes null by itself when the widget is deleted, so the later checks can tell a hidden
    // page from a freed one.
    QPointer<QWidget> games = s->games();
    ASSERT_TRUE(games);
    EXPECT_EQ(s->current_page(), games.data());

    go("wallet");
    EXPECT_EQ(shell(), s) << "a page changes in place";
    EXPECT_EQ(services->router()->current, "wallet");
    QPointer<QWidget> first_wallet = s->current_page();
    ASSERT_TRUE(games) << "the games page is only hidden";
    EXPECT_TRUE(games->isHidden());

    go("lobby");
    EXPECT_EQ(s->current_page(), games.data());
    EXPECT_FALSE(games->isHidden());
    EXPECT_FALSE(first_wallet) << "a page left is freed";

    go("history");
    // The second visit to wallet, with other pages in between, so its count reaches 2 while lobby
    // stays at 1.
    go("wallet");
    EXPECT_NE(s->current_page(), nullptr);
    EXPECT_EQ(made.value("wallet"), 2);
    EXPECT_EQ(made.value("lobby"), 1);

    // The tab of the page shown does nothing.
    QWidget* wallet = s->current_page();
    s->tab("wallet")->click();
    run(100);
    EXPECT_EQ(s->current_page(), wallet);
    EXPECT_EQ(made.value("wallet"), 2);

    // An unknown key shows the games page.
    s->show_page("casino");
    EXPECT_EQ(s->page, "lobby");
    EXPECT_EQ(s->current_page(), games.data());
}

TEST_F(DesktopShellTest, LeavingForAGameAndBackBuildsAFreshShellAndGamesPage) {
    go("lobby");
    QPointer<DesktopShell> first = shell();
    QPointer<QWidget> games = first->games();
    go("login");
    EXPECT_FALSE(first) << "another scene frees the shell";
    EXPECT_FALSE(games);
    go("lobby");
    ASSERT_NE(shell(), nullptr);
    // The count is 2 because the games page lives as long as its shell, not as long as the app.
    EXPECT_EQ(made.value("lobby"), 2);
}

TEST_F(DesktopShellTest, EscapeLeadsToGamesThenAsksOnceBeforeQuitting) {
    go("settings");
    press_escape();
    EXPECT_EQ(shell()->page, "lobby");
    EXPECT_EQ(services->router()->quit_dialog(), nullptr);
    press_escape();
    ASSERT_NE(services->router()->quit_dialog(), nullptr);
    Modal* dialog = services->router()->quit_dialog();
    // A second Esc closes that dialog rather than opening another.
    shell()->on_back();
    // Comparing the pointer is what shows that the router did not replace the first dialog with a
    // second one.
    EXPECT_EQ(services->router()->quit_dialog(), dialog);
}

TEST_F(DesktopShellTest, HeaderTextsFollowTheWalletAndTheName) {
    // Amounts are hundredths: 123456 gives 1,234.56, while a whole number of points such as 100000
    // drops its decimals. -1 shows the same mark as a balance not yet loaded; 0 is a real balance
    // and is written out.
    const std::vector<std::pair<qint64, QString>> balances{
        {123456, "1,234.56 pts"}, {100000, "1,000 pts"}, {-1, "…"}, {0, "0 pts"}};
    for (const auto& [cents, text] : balances) EXPECT_EQ(DesktopShell::balance_text(cents), text) << cents;
    // Eighteen characters fit: 19 become 17 plus the ellipsis, while 18 stay whole.
    EXPECT_EQ(DesktopShell::short_name(QString(19, 'a')), QString(17, 'a') + "…");
    EXPECT_EQ(DesktopShell::short_name(QString(18, 'a')), QString(18, 'a'));

    go("lobby");
    EXPECT_EQ(shell()->balance_label()->text(), "…");
    services->wallet()->set_balance(100000);
    EXPECT_EQ(shell()->balance_label()->text(), "1,000 pts");
    EXPECT_EQ(shell()->name_label()->text(), "Ana");
}
