/*
 * Builds the game description on the first call and shares it afterwards.
 */
#include "core/bau_cua_rules.h"

const DiceBowl::Game& BauCuaRules::game() {
    static const DiceBowl::Game g{DETAILS_KEY, GAME_WORD, SYMBOLS, LABELS, DICE, MIN_MATCH};
    return g;
}
