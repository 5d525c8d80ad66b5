#include "services/app_updater_platform.h"

#include "services/app_config.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace {
// The desktop and test builds: programs start as processes, files and
// addresses open through the desktop. Store detection needs the Android
// runtime bridge, which these builds don't have, so it knows no store.
class SystemPlatform : public AppUpdaterPlatform {
public:
    bool is_android() const override {
#ifdef Q_OS_ANDROID
        return true;
#else
        return false;
#endif
    }
    qint64 launch(const QString& path, const QStringList& args) override {
        qint64 pid = -1;
        if (!QProcess::startDetached(path, args, QString(), &pid)) return -1;
        return pid;
    }
    bool open_file(const QString& path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
    bool open_url(const QString& url) override { return QDesktopServices::openUrl(QUrl(url)); }
    QString installer_package() const override { return {}; }
    QString package_id() const override {
        const AppConfig* config = AppConfig::instance();
        return config ? config->environment_text(QStringLiteral("client"), QStringLiteral("package")) : QString();
    }
};
}  // namespace

std::unique_ptr<AppUpdaterPlatform> AppUpdaterPlatform::system() { return std::make_unique<SystemPlatform>(); }
