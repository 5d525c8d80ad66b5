#include "games/cards/card_atlas.h"
#include "games/spin_wheel/spin_wheel_screen.h"
#include "games/wheels/standard_game_screen.h"
