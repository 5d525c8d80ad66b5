#pragma once

// The die is the interface kit's drawing, shared with the lobby.
#include "ui/components/die_3d.h"
