/*
 * Builds one shared game description from the class constants at the first call.
 */
#include "core/jhandi_munda_rules.h"

const DiceBowl::Game& JhandiMundaRules::game() {
    static const DiceBowl::Game g{DETAILS_KEY, GAME_WORD, SYMBOLS, LABELS, DICE, MIN_MATCH};
    return g;
}
