#include "core/spin_wheel_rules.h"

QColor SpinWheelRules::color(int n) { return is_number(n) ? COLORS[size_t((n - 1) % 4)] : NEUTRAL; }

QString SpinWheelRules::color_name(int n) { return is_number(n) ? COLOR_NAMES[size_t((n - 1) % 4)] : QString(); }
