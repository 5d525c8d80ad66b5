#include "games/kit/pieces/chip_art.h"
