// Hands the lower layers what the upper ones provide: the router's screens
// and visuals and the shared effects (the games register themselves, from
// their own modules). Linked whole into every program that links the app, so
// this runs before main().
#include "screens/placeholder/placeholder_screen.h"
#include "screens/screen_table.h"
#include "services/fx_kit.h"
#include "services/router_kit.h"
#include "services/screen_source.h"
#include "services/updates.h"
#include "ui/components/app_update_dialog.h"
#include "ui/kit_fx.h"
#include "ui/kit_router.h"

namespace {
const bool wired = [] {
    ScreenSource::install([](const QString& resource) { return ScreenTable::has(resource); },
                          [](const QString& resource, const QString& route_name) -> QWidget* {
                              if (QWidget* screen = ScreenTable::make(resource)) return screen;
                              return new PlaceholderScreen(route_name);
                          });
    RouterKit::install(std::make_unique<KitRouter>());
    Updates::install_dialog([]() -> QObject* {
        auto* dialog = new AppUpdateDialog;
        dialog->open_on_stage();
        return dialog;
    });
    FxKit::install([](Fx& fx) -> std::unique_ptr<FxKit> { return std::make_unique<KitFx>(fx); });
    return true;
}();
}  // namespace
