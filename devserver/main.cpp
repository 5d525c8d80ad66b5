// mirovel-devserver [--port N] [--accounts FILE] [--control]
//                   [--signing-key FILE] [--public-key-out FILE]
//                   [--app-update none|optional|forced] [--app-update-code N]
//
// The local game server for development runs, on 127.0.0.1 only. Accounts come
// from FILE; without --accounts the demo file devserver/accounts.json is used
// (see its "_comment" for the demo sign-ins). --control also serves the test
// control routes under "/control". Content packs are signed with the PEM
// private key of --signing-key, or with a key pair made at start; the public
// half is written to --public-key-out for an app build to trust. --app-update
// offers build N (8 unless --app-update-code says otherwise) with an installer
// served here; the control route POST /control/app-update changes the offer.

#include "devserver/dev_pack_signer.h"
#include "devserver/dev_server.h"
#include "engine/clock.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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
    QCommandLineOption key_opt("signing-key", "PEM private key that signs content packs.", "FILE");
    QCommandLineOption demo_packs_opt("demo-packs",
                                      "Publish signed demo content packs (the app installs them only when it trusts the key).");
    QCommandLineOption public_key_opt("public-key-out", "Writes the content-signing public key (PEM) here.", "FILE");
    QCommandLineOption app_update_opt("app-update", "App-update offer: none, optional or forced (default none).",
                                      "OFFER", "none");
    QCommandLineOption app_code_opt("app-update-code", "Build number the app-update offer names (default 8).", "N",
                                    QString::number(DevAppUpdate::DEFAULT_VERSION_CODE));
    parser.addOptions({port_opt, accounts_opt, control_opt, key_opt, demo_packs_opt, public_key_opt, app_update_opt, app_code_opt});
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

    std::shared_ptr<DevPackSigner> signer;
    if (parser.isSet(key_opt)) {
        QFile key_file(parser.value(key_opt));
        signer = key_file.open(QIODevice::ReadOnly) ? DevPackSigner::from_pem(key_file.readAll()) : nullptr;
        if (!signer) {
            std::fprintf(stderr, "mirovel-devserver: --signing-key is not a readable RSA private key\n");
            return 2;
        }
    } else {
        signer = DevPackSigner::generate();
    }
    if (!signer) {
        std::fprintf(stderr, "mirovel-devserver: could not make a content-signing key\n");
        return 1;
    }
    config.content_signing_key = signer->private_pem();
    // Off by default: an app that does not trust this run's key would list
    // every demo pack as refused.
    config.content_demo_packs = parser.isSet(demo_packs_opt);
    if (parser.isSet(public_key_opt)) {
        QSaveFile out(parser.value(public_key_opt));
        if (!out.open(QIODevice::WriteOnly) || out.write(signer->public_pem()) < 0 || !out.commit()) {
            std::fprintf(stderr, "mirovel-devserver: cannot write --public-key-out\n");
            return 2;
        }
    }

    DevAppUpdate::Offer offer;
    bool code_ok = false;
    const int app_code = parser.value(app_code_opt).toInt(&code_ok);
    if (!DevAppUpdate::parse_offer(parser.value(app_update_opt), &offer) || !code_ok || app_code < 1) {
        std::fprintf(stderr, "mirovel-devserver: bad --app-update or --app-update-code value\n");
        return 2;
    }

    Clock clock(Clock::Mode::Real);
    DevServer server(config, &clock);
    server.app_update().set_offer(offer, app_code);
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
