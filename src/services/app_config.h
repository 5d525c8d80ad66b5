#pragma once

#include "engine/settings_file.h"
#include "services/build_features.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

// Packaged environment, the player's settings file and the edition flags.
// The first service to start; every other one reads it.
class AppConfig : public QObject {
    Q_OBJECT
public:
    static inline const QString BUILTIN_BASE_URL = QStringLiteral("http://127.0.0.1:8765");
    static inline const QString ENVIRONMENT_PATH = QStringLiteral(":/config/environment.cfg");
    static inline const QString SETTINGS_NAME = QStringLiteral("settings.cfg");
    // Where a settings file too big to read is kept, replacing the last one.
    static inline const QString SET_ASIDE_SUFFIX = QStringLiteral(".corrupt");
    static inline const QString SETTINGS_RESET_NOTICE =
        QStringLiteral("Your settings could not be read and were reset to their defaults.");

    struct Options {
        QString data_dir;
        QString environment_path = ENVIRONMENT_PATH;
        QStringList args;  // user arguments of the command line
        BuildFeatures features = BuildFeatures::compiled();
    };

    explicit AppConfig(const Options& options, QObject* parent = nullptr);
    ~AppConfig() override;
    static AppConfig* instance();

    QString default_base_url = BUILTIN_BASE_URL;
    double timeout_seconds = 15.0;
    QString client_id = QStringLiteral("android");
    bool allow_server_override = false;
    bool desktop_edition = false;
    bool windows_platform = false;

    QString base_url() const;
    QString validate_base_url(const QString& url) const;
    QString set_base_url(const QString& url);
    void reset_base_url();
    bool uses_insecure_transport() const;

    // A text of the packaged environment file, or def when it has none.
    QString environment_text(const QString& section, const QString& key, const QString& def = {}) const;

    QVariant get_pref(const QString& key, const QVariant& def = {}) const;
    void set_pref(const QString& key, const QVariant& value);

    bool can_override_server() const { return allow_server_override; }
    bool is_developer_build() const { return allow_server_override; }
    bool dev_games_enabled() const;
    bool windows_updates() const { return desktop_edition && windows_platform; }
    bool app_updates_supported() const { return windows_updates() || (!desktop_edition && !windows_platform); }

    const BuildFeatures& features() const { return _features; }
    const QStringList& args() const { return _args; }
    bool has_arg(const QString& arg) const { return _args.contains(arg); }
    QString data_dir() const { return _data_dir; }
    QString data_path(const QString& name) const;
    // What the player should hear about how the settings were read at start;
    // empty once taken, so it is told once.
    QString take_start_notice();

signals:
    void settings_changed();

private:
    static QString _trim_url(const QString& url);
    void _save();
    void _set_aside_settings(const QString& path);

    BuildFeatures _features;
    QStringList _args;
    QString _data_dir;
    SettingsFile _settings;
    SettingsFile _environment;
    QString _start_notice;
};
