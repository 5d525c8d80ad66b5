#include "games/kit/pieces/chip_art.h"
#include "games/spin_wheel/spin_wheel_screen.h"
#include "games/wheels/spin_wheel_board.h"
