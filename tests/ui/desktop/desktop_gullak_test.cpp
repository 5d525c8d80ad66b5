/*
 * Tests the desktop Gullak page against scripted replies. The page loads the list of games, makes
 * tiles for the allowed ones and asks for their statuses one after another, in a pass that a timer
 * repeats. The tests answer each request by hand, so the page can be checked between replies, and
 * they read its traffic from the transport's list of started exchanges. The column count and the
 * tile's texts are tested without any traffic, and the last test reaches the page through the
 * shell's tabs.
 */
#include "screens/scripted_screen_fixture.h"

#include "ui/components/gullak_bar.h"
#include "ui/desktop/desktop_gullak.h"
#include "ui/desktop/desktop_gullak_tile.h"
#include "ui/desktop/desktop_kit.h"
#include "ui/elided_label.h"
#include "ui/kit_label.h"

#include <QCoreApplication>
#include <QPushButton>

namespace {
const QString GAMES = QStringLiteral("/player/games");
constexpr qint64 TICK_MS = qint64(DesktopGullak::REFRESH_S * 1000);

QJsonObject game(const QString& code, const QString& status = "active") {
    return QJsonObject{{"code", code}, {"status", status}};
}
QString status_path(const QString& slug) { return "/games/" + slug + "/gullak/status"; }

class DesktopGullakTest : public ScriptedScreenTest {
protected:
    void SetUp() override {
        ScriptedScreenTest::SetUp();
        services->router()->stage()->resize(Router::LANDSCAPE_SIZE);
        sign_in_locally();
    }
    // In the order they were started. The transport's list holds guarded pointers, so an exchange
    // already destroyed is skipped.
    QStringList status_paths() const {
        QStringList out;
        for (const QPointer<ScriptedExchange>& ex : transport.started)
            if (ex && path_of(*ex).endsWith("/gullak/status")) out << path_of(*ex);
        return out;
    }
    // Open means still alive, not aborted and with its result still at -1, the value before any
    // reply.
    int status_open() const {
        int n = 0;
        for (const QPointer<ScriptedExchange>& ex : transport.started)
            if (ex && !ex->aborted && ex->result == -1 && path_of(*ex).endsWith("/gullak/status")) ++n;
        return n;
    }
};
}  // namespace

TEST_F(DesktopGullakTest, ColumnsForAWidth) {
    const struct {
        // The steps fit tiles 300 wide with 16 between them: two need 616, and four would need
        // 1248, so 1208 gives three. Even a width of 0 gives one column, and five is the ceiling.
        double width;
        int columns;
    } cases[] = {{0, 1}, {299, 1}, {300, 1}, {615, 1}, {616, 2}, {1208, 3}, {1848, 5}, {10000, 5}};
    for (const auto& c : cases) EXPECT_EQ(DesktopGullak::columns_for(c.width), c.columns) << c.width;
}

TEST_F(DesktopGullakTest, TileStates) {
    const struct {
        QJsonObject status;
        // The percent is cut, not rounded: 89.9 reads 89% and still counts as collecting, while
        // the bar keeps the exact 0.899.
        QString pool, threshold, state, percent;
        QColor state_color;
        // Held between 0 and 1: 250 percent fills the bar and -4 leaves it empty.
        double bar;
        // True from 90 percent, or at a lower one when the state is armed, as the case with 12
        // shows. A status without "enabled" overrides both: armed at 100 still reads Off.
        bool hot;
    } cases[] = {
        {{{"enabled", true}, {"progress_percent", 89.9}, {"pool_balance", "899.00"}, {"threshold", "1000.00"}},
         "899.00", "/ 1,000.00 pts", "COLLECTING", "89%", DesktopKit::SUCCESS, 0.899, false},
        {{{"enabled", true}, {"progress_percent", 90}, {"pool_balance", "900"}, {"threshold", "1000"}},
         "900.00", "/ 1,000.00 pts", "ALMOST FULL", "90%", DesktopKit::GOLD, 0.9, true},
        {{{"enabled", true}, {"progress_percent", 12}, {"state", "armed"}}, "0.00", "/ 0.00 pts", "READY TO BURST", "12%",
         DesktopKit::GOLD, 0.12, true},
        {{{"enabled", true}, {"progress_percent", 250}}, "0.00", "/ 0.00 pts", "ALMOST FULL", "100%", DesktopKit::GOLD,
         1.0, true},
        {{{"enabled", true}, {"progress_percent", -4}}, "0.00", "/ 0.00 pts", "COLLECTING", "0%", DesktopKit::SUCCESS,
         0.0, false},
        {{{"progress_percent", 100}, {"state", "armed"}, {"pool_balance", "5.00"}}, "Off", "", "NOT ACTIVE", "",
         DesktopKit::MUTED, 0.0, false},
    };
    // One tile goes through the cases in turn, so each status must overwrite what the last one
    // left; the final case has to clear the threshold and the percent.
    DesktopGullak::Tile tile(QVariantMap{{"slug", "spin-wheel-12"}, {"name", "Spin Wheel 12"}, {"playable", true}});
    EXPECT_EQ(tile.state_label->text(), "…");
    EXPECT_EQ(tile.pool_label->text(), "—");
    for (const auto& c : cases) {
        tile.apply_status(c.status);
        EXPECT_EQ(tile.pool_label->text(), c.pool);
        EXPECT_EQ(tile.threshold_label->text(), c.threshold);
        EXPECT_EQ(tile.state_label->text(), c.state);
        EXPECT_EQ(tile.state_label->color(), c.state_color) << c.state.toStdString();
        EXPECT_EQ(tile.percent_label->text(), c.percent);
        EXPECT_DOUBLE_EQ(tile.bar->value, c.bar) << c.state.toStdString();
        EXPECT_EQ(tile.bar->hot, c.hot) << c.state.toStdString();
    }
}

TEST_F(DesktopGullakTest, OneStatusAtATimeAndOnePassAtATime) {
    DesktopGullak* p = show(new DesktopGullak);
    EXPECT_EQ(p->status_line->text(), "Loading…");
    answer(first_open(GAMES), 200,
           QJsonObject{{"data", QJsonArray{game("spin-wheel-12"), game("ping-pong", "maintenance"),
                                           game("ten-ka-dam", "disabled"), game("lucky-ball"), game("mystery-game")}}});
    QStringList slugs;
    for (DesktopGullak::Tile* t : p->tiles()) slugs << t->row.value("slug").toString();
    // Three of the five games in the reply are active, and three tiles are expected.
    ASSERT_EQ(slugs.size(), 3) << slugs.join(",").toStdString();
    EXPECT_FALSE(p->status_line->isVisibleTo(p));
    ASSERT_NE(p->tile("mystery-game"), nullptr);
    EXPECT_EQ(p->tile("mystery-game")->play_button, nullptr) << "allowed but not playable: no PLAY";
    for (DesktopGullak::Tile* t : p->tiles())
        EXPECT_EQ(t->play_button != nullptr, t->row.value("playable").toBool()) << t->row.value("slug").toString().toStdString();

    for (int i = 0; i < slugs.size(); ++i) {
        EXPECT_EQ(status_open(), 1) << "one request in flight";
        // The clock does not move between a reply and this check, so the next request must start
        // from the reply itself and not from a timer.
        ASSERT_EQ(status_paths().size(), i + 1);
        EXPECT_EQ(status_paths().last(), status_path(slugs[i]));
        if (i == 0) {
            // More than a full refresh period passes while the first status is still unanswered.
            clock->advance(TICK_MS + 100);
            EXPECT_EQ(status_paths().size(), 1) << "a tick during a pass starts nothing";
        }
        // A failed status leaves its tile as it was; the pass goes on.
        answer(first_open(status_path(slugs[i])), i == 1 ? 503 : 200,
               QJsonObject{{"data", QJsonObject{{"enabled", true}, {"progress_percent", 40}}}});
    }
    EXPECT_FALSE(p->busy());
    EXPECT_EQ(p->tile(slugs[0])->state_label->text(), "COLLECTING");
    EXPECT_EQ(p->tile(slugs[1])->state_label->text(), "…");
    clock->advance(TICK_MS);
    // Three requests from the first pass and the first one of the next.
    EXPECT_EQ(status_paths().size(), 4) << "the next tick starts the next pass";
}

TEST_F(DesktopGullakTest, APageFreedDuringAPassEndsIt) {
    // A guarded pointer, since the stage frees the page when another screen takes its place.
    QPointer<DesktopGullak> p = show(new DesktopGullak);
    answer(first_open(GAMES), 200, QJsonObject{{"data", QJsonArray{game("spin-wheel-12"), game("lucky-ball")}}});
    ASSERT_EQ(status_paths().size(), 1);
    ScriptedExchange* out = first_open(status_path("spin-wheel-12"));
    services->router()->stage()->set_screen(new QWidget);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    clock->advance(100);
    ASSERT_TRUE(p.isNull());
    if (out && out->result == -1 && !out->aborted) answer(out, 200, QJsonObject{{"data", QJsonObject{}}});
    // Two more refresh periods: neither the rest of the pass nor the timer may outlive the page,
    // so lucky-ball is never asked for.
    clock->advance(TICK_MS * 2);
    EXPECT_EQ(status_paths().size(), 1);
}

TEST_F(DesktopGullakTest, NoAllowedGameOrAFailedList) {
    DesktopGullak* p = show(new DesktopGullak);
    answer(first_open(GAMES), 200, QJsonObject{{"data", QJsonArray{game("spin-wheel-12", "disabled")}}});
    EXPECT_TRUE(p->tiles().isEmpty());
    EXPECT_EQ(p->status_line->text(), DesktopGullak::NO_GAMES);
    // With no tiles there is nothing to ask for, however many ticks go by.
    clock->advance(TICK_MS * 3);
    EXPECT_TRUE(status_paths().isEmpty());

    p = show(new DesktopGullak);
    answer(first_open(GAMES), 503, QJsonObject{});
    // A failed list shows the error and not the text for having no games, though both leave the
    // page without tiles.
    EXPECT_EQ(p->status_line->text(), "The server is having trouble. Please try again.");
    EXPECT_TRUE(p->tiles().isEmpty());
}

#include "desktop_fixture.h"
#include "ui/desktop/desktop_history.h"
#include "ui/desktop/desktop_wallet.h"

namespace {
class DesktopShellPagesTest : public DesktopFixture {};
}  // namespace

TEST_F(DesktopShellPagesTest, TheTabsShowTheWalletHistoryAndGullakPages) {
    sign_in_locally();
    // In the desktop edition this route opens the shell with the wallet as its page, so the screen
    // to look for is the shell.
    open(QStringLiteral("wallet"));
    auto* shell = screen<DesktopShell>();
    ASSERT_NE(shell, nullptr);
    EXPECT_NE(qobject_cast<DesktopWallet*>(shell->current_page()), nullptr);
    // The tabs change the page inside the same shell, so the pointer stays good through both
    // clicks.
    shell->tab("history")->click();
    run(600);
    EXPECT_NE(qobject_cast<DesktopHistory*>(shell->current_page()), nullptr);
    shell->tab("gullak")->click();
    run(600);
    EXPECT_NE(qobject_cast<DesktopGullak*>(shell->current_page()), nullptr);
}
