#include "core/lucky_ball_rules.h"

QColor LuckyBallRules::color(int n) { return is_number(n) ? COLORS[size_t(n - 1)] : NEUTRAL; }

QString LuckyBallRules::color_name(int n) { return is_number(n) ? COLOR_NAMES[size_t(n - 1)] : QString(); }
