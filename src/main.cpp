/*
 * Starts the Qt application, clock and services in that order, opens the first screen and runs the
 * event loop.
 */
#include "engine/clock.h"
#include "services/build_info.h"
#include "services/router.h"
#include "services/services.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Must precede the writableLocation call, since Qt derives AppDataLocation from this name.
    QApplication::setApplicationName("mirovel");
    QApplication::setApplicationDisplayName(BuildInfo::APP_NAME);

    Clock clock(Clock::Mode::Real);
    Services::Options options;
    options.config.data_dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // mid(1) drops the program's own name.
    options.config.args = QApplication::arguments().mid(1);
    Services services(options);

    Router* router = services.router();
    // The first screen needs no switch: there is nothing to fade from.
    router->open_first(QStringLiteral("splash"));
    router->show_window();
    return app.exec();
}
