/*
 * Keeps the requested quality level within LOW to HIGH.
 */
#include "games/seven_up_down/sud_null_stage.h"

#include <algorithm>

void SudNullStage::apply_quality(int level) { _quality = std::clamp(level, int(LOW), int(HIGH)); }
