#pragma once

#include "services/app_updater_platform.h"

#include <QFile>
#include <QList>
#include <QPair>

// Records what the updater asks of the system and answers as told.
class FakeAppUpdaterPlatform : public AppUpdaterPlatform {
public:
    bool android = false;
    qint64 launch_pid = 4242;  // negative: the program does not start
    bool open_file_ok = true;
    QList<QString> open_url_accepts;  // prefixes of addresses that open
    QString installer;
    QString package = QStringLiteral("com.example.app");

    QList<QPair<QString, QStringList>> launched;
    // What each launched program's file held when it was started.
    QList<QByteArray> launched_bytes;
    QStringList opened_files;
    QStringList opened_urls;

    bool is_android() const override { return android; }
    qint64 launch(const QString& path, const QStringList& args) override {
        launched.append({path, args});
        QFile f(path);
        launched_bytes.append(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray());
        return launch_pid;
    }
    bool open_file(const QString& path) override {
        opened_files.append(path);
        return open_file_ok;
    }
    bool open_url(const QString& url) override {
        opened_urls.append(url);
        for (const QString& prefix : open_url_accepts)
            if (url.startsWith(prefix)) return true;
        return false;
    }
    QString installer_package() const override { return installer; }
    QString package_id() const override { return package; }
};
