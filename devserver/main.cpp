// mirovel-devserver [--port N] [--accounts FILE] [--control]
//
// The local game server for development runs, on 127.0.0.1 only. Accounts come
// from FILE; without --accounts the demo file devserver/accounts.json is used
// (see its "_comment" for the demo sign-ins). --control also serves the test
// control routes under "/control".

#include "devserver/dev_server.h"
#include "engine/clock.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

constexpr quint16 DEFAULT_PORT = 8765;

QString find_default_accounts() {
    const QString app_dir = QCoreApplication::applicationDirPath();
    const QStringList candidates = {
        app_dir + "/accounts.json",
        QDir::currentPath() + "/devserver/accounts.json",
        // <checkout>/<build folder>/devserver/mirovel-devserver
        app_dir + "/../../devserver/accounts.json",
    };
    for (const QString& c : candidates) {
        if (QFileInfo::exists(c)) return QFileInfo(c).canonicalFilePath();
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("mirovel-devserver");

    QCommandLineParser parser;
    parser.setApplicationDescription("Local game server (127.0.0.1 only).");
    parser.addHelpOption();
    QCommandLineOption port_opt("port", "Port to listen on (default 8765; 0 picks one).", "N",
                                QString::number(DEFAULT_PORT));
    QCommandLineOption accounts_opt("accounts", "Accounts file (JSON).", "FILE");
    QCommandLineOption control_opt("control", "Serve the test control routes under /control.");
    parser.addOptions({port_opt, accounts_opt, control_opt});
    parser.process(app);

    bool port_ok = false;
    const uint port = parser.value(port_opt).toUInt(&port_ok);
    if (!port_ok || port > 65535) {
        std::fprintf(stderr, "mirovel-devserver: bad --port value\n");
        return 2;
    }

    QString accounts_path = parser.value(accounts_opt);
    if (accounts_path.isEmpty()) accounts_path = find_default_accounts();
    if (accounts_path.isEmpty()) {
        std::fprintf(stderr, "mirovel-devserver: no accounts file; pass --accounts FILE\n");
        return 2;
    }
    DevServerConfig config;
    QString error;
    if (!DevServerConfig::load_accounts(accounts_path, &config.accounts, &error)) {
        std::fprintf(stderr, "mirovel-devserver: %s\n", qPrintable(error));
        return 2;
    }
    config.control_route = parser.isSet(control_opt);

    Clock clock(Clock::Mode::Real);
    DevServer server(config, &clock);
    if (!server.listen(quint16(port))) {
        std::fprintf(stderr, "mirovel-devserver: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("mirovel-devserver listening on %s/api/v1 (%lld accounts from %s)\n",
                qPrintable(server.base_url()), qlonglong(config.accounts.size()),
                qPrintable(accounts_path));
    std::fflush(stdout);
    return app.exec();
}
