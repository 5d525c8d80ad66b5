#include "engine/clock.h"
#include "engine/stage.h"
#include "screens/start/start_screen.h"
#include "services/build_info.h"
#include "services/services.h"

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("mirovel");
    QApplication::setApplicationDisplayName(BuildInfo::APP_NAME);

    Clock clock(Clock::Mode::Real);
    Services::Options options;
    options.config.data_dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    options.config.args = QApplication::arguments().mid(1);
    Services services(options);

    Stage stage;
    stage.setWindowTitle(BuildInfo::APP_NAME);
    stage.set_base_size(QSize(1280, 720));
    auto* start = new StartScreen;
    stage.set_screen(start);
    stage.resize(1280, 720);
    stage.show();
    if (!qEnvironmentVariableIsEmpty("MIROVEL_DEMO_USER")) start->sign_in();
    return app.exec();
}
