#include "games/kit/pieces/gullak_meter.h"
#include "services/router.h"
#include "ui/kit_label.h"
