#pragma once

// Tinted painting is the interface kit's, shared with the lobby.
#include "ui/components/tint_paint.h"
