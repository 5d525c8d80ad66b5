#include "services/router_kit.h"

namespace {
std::unique_ptr<RouterKit>& slot() {
    static std::unique_ptr<RouterKit> kit;
    return kit;
}
}  // namespace

RouterKit* RouterKit::installed() { return slot().get(); }

void RouterKit::install(std::unique_ptr<RouterKit> kit) { slot() = std::move(kit); }
