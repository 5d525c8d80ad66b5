#pragma once

#include "games/shared/number_game_screen.h"
