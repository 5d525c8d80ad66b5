#include "games/spin_wheel/spin_wheel_screen.h"
#include "games/wheels/spin_wheel_board.h"
#include "games/wheels/standard_game_screen.h"
#include "ui/kit_label.h"
