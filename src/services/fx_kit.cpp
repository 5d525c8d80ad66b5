/*
 * Keeps one replaceable factory; an Fx built before the first install() stays without a kit.
 */
#include "services/fx_kit.h"

namespace {
FxKit::Factory& factory() {
    static FxKit::Factory installed;
    return installed;
}
}  // namespace

void FxKit::install(Factory f) { factory() = std::move(f); }

std::unique_ptr<FxKit> FxKit::make(Fx& fx) { return factory() ? factory()(fx) : nullptr; }
