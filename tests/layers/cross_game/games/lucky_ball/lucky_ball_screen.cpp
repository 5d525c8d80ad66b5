#include "games/kit/screen/mini_ball.h"
#include "games/lucky_ball/lucky_ball_screen.h"
#include "games/spin_wheel/spin_wheel_board.h"
#include "games/wheels/standard_game_screen.h"
