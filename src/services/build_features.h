#pragma once

#include <QString>

// Named switches a build has or lacks, plus the platform's debug-build flag.
struct BuildFeatures {
    bool desktop = false;
    bool windows = false;
    bool mobile = false;
    bool editor = false;
    bool dev_server = false;
    bool debug_build = false;

    // What this binary was compiled with.
    static BuildFeatures compiled();
};
