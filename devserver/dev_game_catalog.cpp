#include "devserver/dev_game_catalog.h"

#include "devserver/dev_andar_bahar_game.h"
#include "devserver/dev_dice_bowl_game.h"
#include "devserver/dev_horse_race_game.h"
#include "devserver/dev_lucky_card_game.h"
#include "devserver/dev_lucky_dice_game.h"
#include "devserver/dev_number_game.h"
#include "devserver/dev_roulette_game.h"
#include "devserver/dev_seven_up_down_game.h"
#include "devserver/dev_titli_sorat_game.h"

namespace {

// The draw comes a second into the lock, so the app sees betting lock (and
// starts its wheel, shaker or race gates) before the result is there.
constexpr qint64 DRAW_LEAD_MS = 1000;

// The lock holds the lead, the game's whole draw on the app (a 5 s landing,
// a race show of up to 26 s), the result banner with the player's
// settlement, and a margin, so the next round opens on a clear table.
DevGameInfo game(const char* slug, const char* name, qint64 betting_s, qint64 lock_s) {
    DevGameInfo g;
    g.slug = slug;
    g.name = name;
    g.schedule.betting_ms = betting_s * 1000;
    g.schedule.lock_ms = lock_s * 1000;
    g.schedule.draw_lead_ms = DRAW_LEAD_MS;
    return g;
}

}  // namespace

QList<DevGameInfo> DevGameCatalog::games() {
    return {
        game("10-ka-dam", "10 Ka Dam", 50, 10),
        game("european-roulette", "European Roulette", 40, 10),
        game("american-roulette", "American Roulette", 40, 10),
        game("horse-race", "Horse Race", 60, 30),
        game("jhandi-munda", "Jhandi Munda", 30, 10),
        game("bau-cua-ca-cop", "Bau Cua Ca Cop", 30, 10),
        game("spin-wheel-12", "Spin Wheel 12", 40, 10),
        game("andar-bahar", "Andar Bahar", 30, 20),
        game("7-up-7-down", "7 Up 7 Down", 30, 10),
        game("lucky-3-dice", "Lucky 3 Dice", 30, 10),
        game("lucky-12-ball", "Zediz 12 Eduv", 40, 10),
        game("titli-sorat-12", "Titli Sorat", 40, 10),
        game("lucky-card-12", "Duziv Uver 12", 40, 10),
        game("ping-pong", "Ping Pong", 40, 10),
    };
}

std::unique_ptr<DevGameRules> DevGameCatalog::rules_for(const QString& slug, const DevSchedule& schedule) {
    if (slug == "horse-race") return std::make_unique<DevHorseRaceGame>(schedule);
    if (slug == "bau-cua-ca-cop") return std::make_unique<DevDiceBowlGame>(DevDiceBowlGame::bau_cua_ca_cop());
    if (slug == "jhandi-munda") return std::make_unique<DevDiceBowlGame>(DevDiceBowlGame::jhandi_munda());
    if (slug == "7-up-7-down") return std::make_unique<DevSevenUpDownGame>();
    if (slug == "andar-bahar") return std::make_unique<DevAndarBaharGame>();
    if (slug == "titli-sorat-12") return std::make_unique<DevTitliSoratGame>();
    if (slug == "lucky-3-dice") return std::make_unique<DevLuckyDiceGame>();
    if (slug == "lucky-card-12") return std::make_unique<DevLuckyCardGame>();
    if (slug == "european-roulette") return std::make_unique<DevRouletteGame>(false);
    if (slug == "american-roulette") return std::make_unique<DevRouletteGame>(true);
    DevNumberGame::Params p;
    if (slug == "spin-wheel-12") {
        p.game_word = "wheel";
        p.details_key = "spin_wheel";
        p.algorithm = "SW12-RS32-v1";
        p.labels = QStringList{"red", "blue", "green", "purple"};
        for (int i = 4; i < 12; ++i) p.labels.append(p.labels.at(i % 4));
        p.label_member = "color";
    } else if (slug == "lucky-12-ball") {
        p.game_word = "ball";
        p.details_key = "lucky_ball";
        p.algorithm = "LB12-RS32-v1";
        p.labels = QStringList{"yellow", "blue", "red", "purple", "orange", "green",
                               "maroon", "black", "pink", "teal", "lime", "sky"};
        p.label_member = "color";
    } else if (slug == "ping-pong") {
        p.game_word = "animal";
        p.details_key = "ping_pong";
        p.algorithm = "PP12-RS32-v1";
        p.labels = QStringList{"Lion", "Sparrow", "Cat", "Cuckoo", "Crow", "Goat",
                               "Rooster", "Horse", "Dog", "Bull", "Monkey", "Elephant"};
        p.label_member = "animal";
        p.named_outcomes = true;
    } else if (slug == "10-ka-dam") {
        // No derivation of its own: the app checks it against the outcome list.
        p.count = 10;
        p.details_key = "ten_ka_dam";
        p.multiplier = "9.00";
        p.algorithm = "TKD10-LIST-v1";
    } else {
        return nullptr;
    }
    return std::make_unique<DevNumberGame>(p);
}
