// JhandiMunda played end to end against the local game server through
// the lobby's route: stake two symbols, place, the dice land on the server's
// faces, the settlement is credited and the round verifies on the device.

#include "core/jhandi_munda_rules.h"
#include "games/dice/bowl/dice_live_fixture.h"
#include "games/jhandi_munda/jhandi_munda_screen.h"

#include <gtest/gtest.h>

namespace {

class JhandiMundaLiveTest : public DiceLiveFixture<JhandiMundaScreen> {
protected:
    JhandiMundaLiveTest() : DiceLiveFixture(JhandiMundaRules::SLUG) {}
};

}  // namespace

TEST_F(JhandiMundaLiveTest, ARoundPlayedThroughToAVerifiedSettlement) { play_a_round({"hukum", "pan"}); }
