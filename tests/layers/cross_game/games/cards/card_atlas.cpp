#include "games/cards/card_atlas.h"
#include "games/dice/stage/felt_art.h"
#include "games/kit/pieces/chip_art.h"
