/*
 * Turns the compile definitions into a BuildFeatures value. The switches are independent, and one
 * without its definition keeps the default of false.
 */
#include "services/build_features.h"

BuildFeatures BuildFeatures::compiled() {
    BuildFeatures f;
#ifdef MIROVEL_FEATURE_DESKTOP
    f.desktop = true;
#endif
#ifdef MIROVEL_FEATURE_WINDOWS
    f.windows = true;
#endif
#ifdef MIROVEL_FEATURE_MOBILE
    f.mobile = true;
#endif
#ifdef MIROVEL_FEATURE_EDITOR
    f.editor = true;
#endif
#ifdef MIROVEL_FEATURE_DEV_SERVER
    f.dev_server = true;
#endif
#ifdef MIROVEL_DEBUG_BUILD
    f.debug_build = true;
#endif
    return f;
}
