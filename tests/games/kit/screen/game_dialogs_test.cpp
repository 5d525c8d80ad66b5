// A game screen's dialogs as a player meets them: the Fairness panel names
// the round it verifies and its result as the game's screen names it; a
// result banner arriving while the panel is open stays under it; back or
// cancel closes the panel and leaves the game and its staged chips alone.

#include "games/kit/screen/shown_game_fixture.h"

#include "engine/stage.h"
#include "games/kit/screen/number_game_screen.h"
#include "games/kit/screen/result_reveal.h"
#include "services/game_registry.h"
#include "services/router.h"
#include "ui/components/modal.h"
#include "ui/kit_label.h"

#include <QApplication>
#include <QKeyEvent>

namespace {

using Rows = QList<QPair<QString, QString>>;

class GameDialogsTest : public ShownGameFixture {
protected:
    qint64 base = T0;

    void open(const QString& slug) {
        base = server_now();
        set_round(round_json("r1", 1, "open", base - 2000, base + 20000, base + 22000),
                  round_json("r2", 2, "open", base + 22000, base + 40000, base + 42000));
        Stage* stage = services->router()->stage();
        stage->resize(1280, 720);
        stage->show();
        services->router()->open_game(slug);
        ASSERT_TRUE(run_until([&] { return game() && game()->slug == slug && game()->isVisible(); }, 5000));
        live(600);
        ASSERT_EQ(game()->round.uuid.toStdString(), "r1");
    }

    // The fairness reply for any round: `record`, as the server sends it.
    void answer_fairness(const QJsonObject& record) {
        override_reply = [record](const SeenRequest& r) -> std::optional<ScriptedReply> {
            if (!r.path.endsWith("/fairness")) return as_usual();
            return ScriptedReply{200, record};
        };
    }

    // The panel's key/value rows, top to bottom.
    static Rows rows_of(Modal* dialog) {
        Rows out;
        for (QWidget* row : dialog->findChildren<QWidget*>(QStringLiteral("fairness_row"))) {
            const QList<KitLabel*> labels = row->findChildren<KitLabel*>();
            if (labels.size() == 2) out.append({labels[0]->text(), labels[1]->text()});
        }
        return out;
    }

    static QString value_of(const Rows& rows, const QString& key) {
        for (const auto& [k, v] : rows)
            if (k == key) return v;
        return QStringLiteral("<no %1 row>").arg(key);
    }

    static void key(QWidget* to, Qt::Key k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(to, &e);
    }
};

struct NamedResult {
    const char* slug;
    const char* code;
    const char* shown;
};

class FairnessNames : public GameDialogsTest, public ::testing::WithParamInterface<NamedResult> {};

// The server's codes against the names each game's own screen uses (a
// game's module names them; one without names keeps the code).
const NamedResult NAMED[] = {
    {"bau-cua-ca-cop", "000030", "Crab \u00d73"},
    {"jhandi-munda", "300111", "Hukum \u00d73"},
    {"titli-sorat-12", "kite", "Patang"},
    {"lucky-card-12", "QS", "Queen of Spades"},
    {"7-up-7-down", "down", "7 DOWN"},
    {"lucky-3-dice", "2-3-6", "2 \u00b7 3 \u00b7 6 = 11  \u00b7  BIG ODD"},
    {"andar-bahar", "bahar", "BAHAR"},
    {"horse-race", "4", "Horse 4"},
    {"spin-wheel-12", "7", "Number 7 (green)"},
    {"european-roulette", "17", "17 black"},
    {"european-roulette", "not-a-pocket", "not-a-pocket"},
};

}  // namespace

TEST_P(FairnessNames, ThePanelNamesTheRoundAndTheResultAsTheScreenDoes) {
    const NamedResult& c = GetParam();
    ASSERT_TRUE(GameRegistry::has_screen(c.slug));
    open(c.slug);
    if (HasFatalFailure()) return;
    NumberGameScreen* s = game();
    answer_fairness({{"round_uuid", "r-30"}, {"round_number", 30}, {"winner_mode", "fair"},
                     {"winning_outcome", c.code}, {"server_seed_hash", "ab"}, {"client_seed", "c"}, {"nonce", 1}});
    s->show_fairness("r-30");
    ASSERT_NE(s->fairness_dialog(), nullptr);
    live(300);
    const Rows rows = rows_of(s->fairness_dialog());
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first(), qMakePair(QStringLiteral("Round"), QStringLiteral("#30")));
    EXPECT_EQ(value_of(rows, "Result").toStdString(), QString::fromUtf8(c.shown).toStdString());
}

INSTANTIATE_TEST_SUITE_P(GameDialogs, FairnessNames, ::testing::ValuesIn(NAMED),
                         [](const ::testing::TestParamInfo<NamedResult>& info) {
                             QString name = QString::fromLatin1(info.param.slug);
                             name.replace(QLatin1Char('-'), QLatin1Char('_'));
                             return name.toStdString() + "_" + std::to_string(info.index);
                         });

// A reply that does not say its round: the panel names it from the rounds
// the screen has seen; a round it never saw gets no Round row.
TEST_F(GameDialogsTest, ThePanelNamesARoundTheReplyLeavesOut) {
    open("spin-wheel-12");
    if (HasFatalFailure()) return;
    NumberGameScreen* s = game();
    answer_fairness({{"winner_mode", "fair"}, {"winning_outcome", "3"}, {"server_seed_hash", "ab"}});
    s->show_fairness("r1");
    live(300);
    EXPECT_EQ(rows_of(s->fairness_dialog()).first(), qMakePair(QStringLiteral("Round"), QStringLiteral("#1")));
    s->fairness_dialog()->close();
    s->show_fairness("unknown");
    live(300);
    EXPECT_EQ(rows_of(s->fairness_dialog()).first().first, "Mode");
}

// The round's result is revealed while the player reads the Fairness panel:
// the banner comes up under the dialog. Back then closes the dialog only.
TEST_F(GameDialogsTest, ABannerStaysUnderTheOpenPanelAndBackClosesThePanelOnly) {
    open("spin-wheel-12");
    if (HasFatalFailure()) return;
    NumberGameScreen* s = game();
    ASSERT_FALSE(s->chip_list().isEmpty());
    s->choose_chip(s->chip_list().first());
    s->stage_number(5);
    s->stage_number(9);
    const qint64 staged = s->slip->total();
    ASSERT_GT(staged, 0);

    answer_fairness({{"round_number", 1}, {"winner_mode", "fair"}, {"server_seed_hash", "ab"}});
    s->show_fairness("r1");
    live(300);
    Modal* dialog = s->fairness_dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());

    // The banner shows as a round's result is revealed.
    ResultReveal* banner = s->banner();
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(banner->isHidden());
    banner->begin(1, true);
    live(100);
    ASSERT_TRUE(banner->isVisible());
    const QObjectList& layers = s->children();
    EXPECT_LT(layers.indexOf(banner), layers.indexOf(dialog)) << "the banner is drawn over the dialog";

    // Back and cancel reach the dialog, which has the keyboard.
    for (const Qt::Key k : {Qt::Key_Back, Qt::Key_Escape}) {
        SCOPED_TRACE(k);
        if (!s->fairness_dialog()) {
            s->show_fairness("r1");
            live(300);
        }
        ASSERT_NE(s->fairness_dialog(), nullptr);
        key(s->fairness_dialog(), k);
        live(300);
        EXPECT_EQ(s->fairness_dialog(), nullptr);
        EXPECT_EQ(game(), s) << "the game was left";
        EXPECT_EQ(services->router()->current.toStdString(), "game:spin-wheel-12");
        EXPECT_EQ(s->slip->total(), staged);
    }
    // With no dialog open, back leaves the game as before.
    key(s, Qt::Key_Back);
    for (int i = 0; i < 50 && game() == s; ++i) live(100);
    EXPECT_NE(game(), s);
}
