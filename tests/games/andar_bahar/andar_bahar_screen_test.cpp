// The Andar Bahar screen over a scripted game server: which joker the felt
// shows between rounds, which results are dealt, held and shown at once, and
// when a late result stops holding the next joker back; the deal's banner,
// the token's landing sound and how long a history detail stays.
#include "games/kit/screen/number_screen_fixture.h"

#include "core/andar_bahar_rules.h"
#include "games/andar_bahar/andar_bahar_screen.h"
#include "games/andar_bahar/andar_bahar_table.h"
#include "games/kit/pieces/process_pictures.h"
#include "games/kit/round/history_entry.h"
#include "games/kit/screen/result_reveal.h"
#include "services/sfx.h"

#include <QImage>

namespace {

class ProbeScreen : public AndarBaharScreen {
public:
    void _on_result(const QJsonObject& row, bool live) { AndarBaharScreen::_on_result(ResultRecord::parse(row), live); }
};

QJsonObject with_joker(QJsonObject round, const QString& joker) {
    round["details"] = QJsonObject{
        {"andar_bahar", QJsonObject{{"joker", joker}, {"multipliers", QJsonObject{{"andar", "1.90"}, {"bahar", 2}}}}}};
    return round;
}

class AndarBaharScreenTest : public NumberScreenFixture<ProbeScreen> {
protected:
    void SetUp() override {
        NumberScreenFixture::SetUp();
        r1 = with_joker(r1, "7C");
        r2 = with_joker(r2, "2D");
        set_round(r1, r2);
    }
    void to_round_2() {
        set_round(r2, {}, r1);
        QJsonObject p = current["previous_round"].toObject();
        p["result_status"] = "pending";
        current["previous_round"] = p;
    }
    AndarBaharTable* table() const { return screen->table(); }
    // A result row dealing `cards` alternately from andar; the last one matches.
    static QJsonObject deal_row(const QString& round_uuid, qint64 number, const QString& joker, int cards,
                                qint64 generated) {
        QJsonArray list;
        for (int k = 1; k <= cards; ++k)
            list.append(QJsonObject{{"card", k == cards ? "7H" : QString("%1S").arg(k % 5 + 2)},
                                    {"side", k % 2 ? "andar" : "bahar"}});
        QJsonObject row = result_row(round_uuid, number, cards % 2 ? "andar" : "bahar", generated);
        row["details"] = QJsonObject{{"andar_bahar", QJsonObject{{"joker", joker},
                                                                 {"cards", list},
                                                                 {"winning_card", "7H"},
                                                                 {"cards_dealt", cards}}}};
        return row;
    }
};

}  // namespace

// Opened again, the screen copies the table's picture the last opening
// ended on, its card atlas coming ready included; only the picture before
// the answers came (another size, no pays) is painted again.
TEST_F(AndarBaharScreenTest, OpenedAgainTheTableCopiesThePictureTheLastOpeningEndedOn) {
    ProcessPictures::let_go_all();
    auto shown = [&] {
        QImage img(table()->size(), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        table()->render(&img);
        return img;
    };
    open_screen();
    const QImage first = shown();
    const int painted = table()->static_renders();
    ASSERT_EQ(painted, 2);  // before the answers and after them
    screen.reset();
    open_screen();
    EXPECT_EQ(shown(), first);
    EXPECT_EQ(table()->static_renders(), 1);
}

TEST_F(AndarBaharScreenTest, AFreshDealIsHeldOnViewBeforeTheNextJoker) {
    open_screen();
    ASSERT_TRUE(run_until([&] { return table()->joker_round() == "r1"; }, 3000));
    EXPECT_EQ(table()->joker(), "7C");
    EXPECT_EQ(table()->multipliers().value("bahar"), "2");
    EXPECT_TRUE(screen->idle_status().contains("Andar pays 1.90\u00d7, Bahar pays 2\u00d7"));

    run_until([&] { return clock->ticks_msec() >= END_1; });
    to_round_2();
    screen->_on_result(deal_row("r1", 1, "7C", 4, server_now()), true);
    EXPECT_TRUE(table()->dealing());
    EXPECT_EQ(screen->deals_started, 1);
    // Round 2 is open, but the felt keeps round 1 while it deals and holds.
    ASSERT_TRUE(run_until([&] { return screen->deals_matched == 1; }, 5000));
    EXPECT_EQ(table()->winning_side, "bahar");
    const qint64 matched_at = clock->ticks_msec();
    run_until([&] { return table()->joker_round() == "r2"; }, 8000);
    EXPECT_GE(clock->ticks_msec() - matched_at, AndarBaharScreen::HOLD_AFTER_MATCH_MS);
    EXPECT_LT(clock->ticks_msec() - matched_at, AndarBaharScreen::HOLD_AFTER_MATCH_MS + 1000);
    EXPECT_EQ(table()->joker(), "2D");
    EXPECT_TRUE(table()->cards().isEmpty());
}

TEST_F(AndarBaharScreenTest, StaleAndUnmatchedResultsAreNotDealt) {
    open_screen();
    ASSERT_TRUE(run_until([&] { return table()->joker_round() == "r1"; }, 3000));
    // Generated 12 s before it is seen: no deal and no banner.
    screen->_on_result(deal_row("r1", 1, "7C", 3, server_now() - 12000), true);
    EXPECT_FALSE(table()->dealing());
    EXPECT_TRUE(table()->cards().isEmpty());
    EXPECT_FALSE(screen->banner()->isVisible());
    // A code that is no side is ignored.
    QJsonObject odd = deal_row("r1", 1, "7C", 3, server_now());
    odd["winning_outcome"] = QJsonObject{{"code", "ANDAR"}};
    screen->_on_result(odd, true);
    EXPECT_FALSE(table()->dealing());
    EXPECT_EQ(screen->deals_started, 0);
}

TEST_F(AndarBaharScreenTest, AResultForAJokerNeverShownIsPresentedAtOnce) {
    r1 = with_joker(r1, "not-a-card");
    set_round(r1, r2);
    open_screen();
    run(500);
    // No valid joker: the felt stays as it is.
    EXPECT_TRUE(table()->joker().isEmpty());
    screen->_on_result(deal_row("r1", 1, "7C", 3, server_now()), true);
    EXPECT_FALSE(table()->dealing());
    EXPECT_EQ(screen->deals_started, 0);
    EXPECT_TRUE(screen->banner()->isVisible());
    EXPECT_TRUE(table()->winning_side.isEmpty());
}

TEST_F(AndarBaharScreenTest, AMissingResultHoldsThePreviousJokerForSixSecondsAtMost) {
    open_screen();
    ASSERT_TRUE(run_until([&] { return table()->joker_round() == "r1"; }, 3000));
    run_until([&] { return clock->ticks_msec() >= END_1; });
    to_round_2();
    run(2000);
    // Round 2 is open, round 1's result has not come: the felt waits for it.
    EXPECT_EQ(table()->joker_round(), "r1");
    ASSERT_TRUE(run_until([&] { return table()->joker_round() == "r2"; }, 8000));
    EXPECT_GE(server_now() - (T0 + END_1), AndarBaharScreen::STALE_DEAL_MS);
    EXPECT_TRUE(table()->pending_text.isEmpty());
    // The late result is shown without a deal.
    screen->_on_result(deal_row("r1", 1, "7C", 3, server_now()), true);
    EXPECT_FALSE(table()->dealing());
    EXPECT_EQ(table()->joker(), "2D");
}

// A dealt result is not one the banner may hide: it says the cards are
// being dealt from the first card on, and names the winner at the match.
TEST_F(AndarBaharScreenTest, TheBannerTellsTheDealWhileItRuns) {
    open_screen();
    ASSERT_TRUE(run_until([&] { return table()->joker_round() == "r1"; }, 3000));
    run_until([&] { return clock->ticks_msec() >= END_1; });
    to_round_2();
    screen->_on_result(deal_row("r1", 1, "7C", 6, server_now()), true);
    ASSERT_TRUE(table()->dealing());
    run(400);
    ASSERT_TRUE(table()->dealing());
    EXPECT_TRUE(screen->banner()->isVisible());
    EXPECT_DOUBLE_EQ(screen->banner()->opacity(), 1.0);
    EXPECT_EQ(screen->banner()->title_text(), "ROUND #1 \u00b7 DEALING");
    EXPECT_EQ(screen->banner()->sub_text(), "Cards are being dealt\u2026");
    ASSERT_TRUE(run_until([&] { return screen->deals_matched == 1; }, 8000));
    EXPECT_EQ(screen->banner()->title_text(), "ROUND #1 \u00b7 RESULT");
}

// The result token is a card's letter: it lands in the history with a
// card's sound, not a chip's.
TEST_F(AndarBaharScreenTest, TheResultTokenLandsWithACardsSound) {
    r1 = with_joker(r1, "not-a-card");
    set_round(r1, r2);
    open_screen();
    Sfx* sfx = Sfx::instance();
    ASSERT_TRUE(sfx && sfx->sound_on());
    QStringList played;
    sfx->content_source.has_content = [] { return true; };
    sfx->content_source.content_stream = [&played](const QString& rel) {
        played << rel;
        return std::shared_ptr<const AudioClip>();
    };
    sfx->clear_cache();
    // No joker on the felt: the side is presented at once and its token flies.
    screen->_on_result(deal_row("r1", 1, "7C", 3, server_now()), true);
    ASSERT_FALSE(table()->dealing());
    ASSERT_EQ(screen->flights_started, 1);
    sfx->clear_cache();
    played.clear();
    run_until([&] { return played.contains("sfx/card_land") || played.contains("sfx/chip_land"); }, 4000);
    EXPECT_TRUE(played.contains("sfx/card_land")) << played.join(", ").toStdString();
    EXPECT_FALSE(played.contains("sfx/chip_land")) << played.join(", ").toStdString();
    sfx->content_source = {};
    sfx->clear_cache();
}

TEST_F(AndarBaharScreenTest, AHistoryDetailStaysFourSecondsAfterTheLastTap) {
    open_screen();
    HistoryEntry e;
    e.round_number = 7;
    e.number = 2;
    screen->show_history_detail(e);
    EXPECT_EQ(screen->detail_text(), "Round #7  \u00b7  BAHAR");
    run(3800);
    EXPECT_EQ(screen->detail_text(), "Round #7  \u00b7  BAHAR");
    run(400);
    EXPECT_EQ(screen->detail_text(), "Tap a result for its round");
}
