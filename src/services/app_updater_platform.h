#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// What the app updater asks of the operating system. The system one answers
// for the platform the app was built for; tests give a fake.
class AppUpdaterPlatform {
public:
    virtual ~AppUpdaterPlatform() = default;

    virtual bool is_android() const = 0;
    // Starts a program; its process id, negative when it could not start.
    virtual qint64 launch(const QString& path, const QStringList& args) = 0;
    // Hands a file to the system (on Android: to the package installer).
    virtual bool open_file(const QString& path) = 0;
    // Opens an address in the browser or the app that handles it.
    virtual bool open_url(const QString& url) = 0;
    // Package name of the store that installed this app; empty when unknown.
    virtual QString installer_package() const = 0;
    // The app's package id, for its store listing.
    virtual QString package_id() const = 0;

    static std::unique_ptr<AppUpdaterPlatform> system();
};
