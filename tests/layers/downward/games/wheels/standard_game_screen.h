#pragma once

#include "games/kit/screen/number_game_screen.h"
