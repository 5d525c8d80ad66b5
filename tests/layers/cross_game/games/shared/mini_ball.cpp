#include "games/lucky_ball/ball_machine_view.h"
#include "games/shared/mini_ball.h"
