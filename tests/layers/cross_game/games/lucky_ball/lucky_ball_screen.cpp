#include "games/lucky_ball/lucky_ball_screen.h"
#include "games/shared/mini_ball.h"
#include "games/spin_wheel/spin_wheel_board.h"
#include "games/standard/standard_game_screen.h"
