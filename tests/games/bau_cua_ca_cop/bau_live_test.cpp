// BauCua played end to end against the local game server through
// the lobby's route: stake two symbols, place, the dice land on the server's
// faces, the settlement is credited and the round verifies on the device.

#include "core/bau_cua_rules.h"
#include "games/bau_cua_ca_cop/bau_cua_screen.h"
#include "games/dice/bowl/dice_live_fixture.h"

#include <gtest/gtest.h>

namespace {

class BauCuaLiveTest : public DiceLiveFixture<BauCuaScreen> {
protected:
    BauCuaLiveTest() : DiceLiveFixture(BauCuaRules::SLUG) {}
};

}  // namespace

TEST_F(BauCuaLiveTest, ARoundPlayedThroughToAVerifiedSettlement) { play_a_round({"deer", "fish"}); }
