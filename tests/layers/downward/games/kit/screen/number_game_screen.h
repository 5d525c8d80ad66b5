#pragma once

#include "games/kit/screen/game_scene_base.h"
#include "ui/kit_label.h"
