#pragma once

#include "core/points.h"
#include "engine/crypto.h"
#include "ui/kit_label.h"
