#pragma once

#include "services/app_update_result.h"
#include "services/app_updater_platform.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

#include <qcoro/qcorotask.h>

class ContentDownloader;
class HttpTransport;

// Fetches and starts the installer of a newer build: checks the server's
// record first, keeps the installer in a folder of its own so a finished or
// partial download is reused, takes a Windows installer only from the game
// server's origin, proves it against the record's SHA-256 and hands it to
// the system. Also tells whether the app came from the store.
class AppUpdater : public QObject {
    Q_OBJECT
public:
    static inline const QString DIR_NAME = QStringLiteral("updates");
    // The installer is copied here and proven again right before it starts.
    static inline const QString LAUNCH_DIR_NAME = QStringLiteral("launch");
    static inline const QString PLAY_STORE = QStringLiteral("com.android.vending");
    static constexpr bool SILENT_WINDOWS_SETUP = false;

    static inline const QString INCOMPLETE = QStringLiteral("The update information from the server is incomplete.");
    static inline const QString OTHER_ORIGIN = QStringLiteral("The update address is not this game server.");
    static inline const QString SAVE_FAILED = QStringLiteral("Could not save the update (storage full?).");
    static inline const QString MISSING = QStringLiteral("The downloaded update is missing. Download it again.");
    static inline const QString DAMAGED =
        QStringLiteral("The download was damaged and has been deleted. Download it again.");
    static inline const QString SETUP_FAILED = QStringLiteral("Windows could not start the Mirovel setup.");
    static inline const QString ANDROID_ONLY = QStringLiteral("Updates are installed on Android only.");
    static inline const QString OPEN_FAILED = QStringLiteral("Android could not open the installer.");

    // dir: the installers' folder; "updates" in the user data folder when empty.
    // The system platform and the transport of Api when not given.
    explicit AppUpdater(std::unique_ptr<AppUpdaterPlatform> platform = {}, QString dir = {},
                        HttpTransport* transport = nullptr, QObject* parent = nullptr);
    ~AppUpdater() override;

    bool silent_setup = SILENT_WINDOWS_SETUP;

    QString dir() const { return _dir; }
    static QString apk_name(qint64 code);
    static QString setup_name(qint64 code);
    // The installer's path in dir() for this edition.
    QString download_path(qint64 code) const;

    // Validates the record, reuses or fetches the installer; path on success.
    QCoro::Task<AppUpdateResult> download(QJsonObject latest, QStringList headers);
    void cancel();
    // Hands the installer to the system.
    AppUpdateResult install(const QString& path, const QJsonObject& latest = {});

    static bool same_host(const QString& url, const QString& base);
    // "scheme://host:port" with the default port written; empty when it doesn't parse.
    static QString origin_of(const QString& url);

    QString installer_package() const;
    bool play_store() const;
    bool open_play_store();

    // Removes from dir() everything but installers of builds newer than
    // installed_code.
    void cleanup(int installed_code);

    AppUpdaterPlatform* platform() const { return _platform.get(); }
    void set_platform(std::unique_ptr<AppUpdaterPlatform> platform) { _platform = std::move(platform); }
    ContentDownloader* downloader() const { return _downloader.get(); }

signals:
    void progress(double fraction);

private:
    AppUpdateResult _install_windows(const QString& path, const QJsonObject& latest);
    AppUpdateResult _install_android(const QString& path);

    std::unique_ptr<AppUpdaterPlatform> _platform;
    std::unique_ptr<ContentDownloader> _downloader;
    QString _dir;
};
