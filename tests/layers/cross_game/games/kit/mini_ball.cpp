#include "games/kit/screen/mini_ball.h"
#include "games/lucky_ball/ball_machine_view.h"
