#include "games/shared/spin_wheel_board.h"
#include "games/spin_wheel/spin_wheel_screen.h"
#include "games/standard/standard_game_screen.h"
#include "ui/kit_label.h"
