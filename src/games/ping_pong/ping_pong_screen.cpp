/*
 * Sets up the animal game's screen by handing a filled Values record to the shared screen classes
 * and overriding the hooks that make its parts. The base class builds the interface first, then
 * _build_game_ui joins the stage to the board, so both show the same animal while the medallion
 * runs.
 */
#include "games/ping_pong/ping_pong_screen.h"

#include "core/ping_pong_animals.h"
#include "games/ping_pong/jungle_backdrop.h"
#include "games/ping_pong/ping_pong_content.h"
#include "games/ping_pong/ping_pong_stage.h"
#include "games/wheels/spin_wheel_board.h"

PingPongScreen::PingPongScreen(QWidget* parent)
    : RulesScreen(PingPongAnimals::SLUG, ping_pong_values(), parent) {
    PingPongContent::install();
}

// Static because the constructor calls it for its base class's arguments, before this object
// exists.
StandardGameScreen::Values PingPongScreen::ping_pong_values() {
    Values v;
    v.title = QStringLiteral("PING PONG");
    v.palette = QStringLiteral("animal12");
    v.board_style = SpinWheelBoard::ANIMAL;
    v.view_share = VIEW_SHARE;
    v.bar_fill = QColor::fromRgbF(0.05f, 0.2f, 0.1f, 0.9f);
    v.top_border_alpha = 0.55;
    v.bottom_border_alpha = 0.5;
    v.strip_fill = QColor::fromRgbF(0.05f, 0.2f, 0.1f, 0.75f);
    v.strip_border_alpha = 0.35;
    v.normal_land_s = NORMAL_LAND_S;
    v.late_land_s = LATE_LAND_S;
    v.fresh_ms = FRESH_MS;
    v.drawing_caption = QStringLiteral("revealing");
    v.rules_title = QStringLiteral("Ping Pong rules");
    v.rules_rows = PingPongAnimals::RULES;
    v.rules_width = 820;
    // The places %1 to %4 stay open in this text, so a rewording has to keep their numbers and
    // meaning.
    v.rules_footer = QStringLiteral(
        "Payout (set by the server, stake included): %1. 12 animals with fixed numbers (1 Lion, 2 Sparrow, 3 Cat, "
        "4 Cuckoo, 5 Crow, 6 Goat, 7 Rooster, 8 Horse, 9 Dog, 10 Bull, 11 Monkey, 12 Elephant) \u2014 every animal "
        "has exactly the same chance (1 in 12). Limits %2 \u2013 %3 per bet. The animal is derived from the round's "
        "committed seed (%4); the fairness panel re-derives it on this device. Points are virtual and "
        "non-redeemable.");
    v.idle_status =
        QStringLiteral("Tap animals to place chips \u00b7 the winning animal pays %1 \u00b7 Rules for details");
    // Filled with the round, the number, the animal's name and the time: "Round #7  ·  4 · Cuckoo".
    v.history_detail = QStringLiteral("Round #%1  \u00b7  %2 \u00b7 %3%4");
    v.algorithm = PingPongAnimals::ALGORITHM;
    v.key_prefix = QStringLiteral("sw");
    // Each round's animal leaves the stage when the next round opens; the
    // strip tells the last ones.
    v.newest_at_rest = false;
    return v;
}

// The cast is unchecked and holds because _make_view creates a PingPongStage; a null view comes
// back as null.
PingPongStage* PingPongScreen::stage() const { return static_cast<PingPongStage*>(view()); }

void PingPongScreen::_build_game_ui() {
    // The base call comes first, since the stage and the board are looked up right after it; if
    // either is missing, no connection is made.
    StandardGameScreen::_build_game_ui();
    // Every animal the medallion shows flashes its box on the board.
    if (PingPongStage* s = stage())
        if (SpinWheelBoard* b = board()) connect(s, &PingPongStage::cycled, b, &SpinWheelBoard::flash);
}

GameView* PingPongScreen::_make_view() { return new PingPongStage; }

QWidget* PingPongScreen::_make_backdrop() { return new JungleBackdrop; }
