#pragma once

#include "core/points.h"
#include "services/fx.h"
