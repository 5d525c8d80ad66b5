#pragma once

// TitleCase lives with the other value helpers; screens still reach it here.
#include "core/title_case.h"
