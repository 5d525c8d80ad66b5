#pragma once

#include "core/points.h"
#include "engine/crypto.h"

#include <QString>
