/*
 * Combines two stores: an environment file that is only read and supplies defaults, and a settings
 * file in the data directory that holds preferences and debug overrides. The constructor reads the
 * environment, corrects its values and then loads the settings. Setters change the settings in
 * memory and go through _save, which writes the file and announces the change. Stored debug values
 * count only while allow_server_override is set.
 */
#include "services/app_config.h"

#include <QDir>
#include <QFile>

#include <utility>

namespace {
AppConfig* g_config = nullptr;
}

AppConfig::AppConfig(const Options& options, QObject* parent)
    : QObject(parent), _features(options.features), _args(options.args), _data_dir(options.data_dir) {
    g_config = this;
    SettingsFile& env = _environment;
    // Each lookup passes the current value as its default, so a missing key or file leaves the
    // built-in value standing.
    if (env.load(options.environment_path)) {
        default_base_url = env.get("api", "base_url", default_base_url).toString();
        timeout_seconds = env.get("api", "timeout_seconds", timeout_seconds).toDouble();
        client_id = env.get("client", "id", client_id).toString();
    }
    if (timeout_seconds <= 0) timeout_seconds = 15.0;
    if (client_id == "game") client_id = QStringLiteral("android");
    // Comes last so that the Windows feature wins over any configured id.
    if (_features.windows) client_id = QStringLiteral("windows");

    // An empty data directory keeps the settings in memory only; _save makes the same check.
    if (!_data_dir.isEmpty()) {
        QDir().mkpath(_data_dir);
        const QString path = data_path(SETTINGS_NAME);
        // Only an oversized file is moved; after any other failed load it stays where it is.
        if (!_settings.load(path) && _settings.was_too_large()) _set_aside_settings(path);
    }
    allow_server_override = _features.editor || _features.dev_server;
    desktop_edition = _features.desktop || has_arg("--desktop");
    windows_platform = _features.windows;
}

AppConfig::~AppConfig() {
    // A config created later may have taken the slot, and it must stay registered.
    if (g_config == this) g_config = nullptr;
}

AppConfig* AppConfig::instance() { return g_config; }

QString AppConfig::data_path(const QString& name) const { return QDir(_data_dir).filePath(name); }

// Hands the notice over once: the exchange empties it, so a second call returns an empty string.
QString AppConfig::take_start_notice() { return std::exchange(_start_notice, QString()); }

void AppConfig::_set_aside_settings(const QString& path) {
    // Kept for a look, out of the way of the next start; when it cannot be
    // moved, the next save replaces it.
    const QString aside = path + SET_ASIDE_SUFFIX;
    // QFile::rename does not overwrite, so an earlier copy must go first. At most one is kept.
    QFile::remove(aside);
    if (!QFile::rename(path, aside)) qWarning("[config] %s is too big to read and could not be set aside", qPrintable(path));
    _start_notice = SETTINGS_RESET_NOTICE;
}

// Drops one trailing slash, because Api appends a prefix that starts with one: " a/ " becomes "a".
QString AppConfig::_trim_url(const QString& url) {
    QString u = url.trimmed();
    if (u.endsWith('/')) u.chop(1);
    return u;
}

// Worked out on each call, so Api's next request uses a changed override without a restart.
QString AppConfig::base_url() const {
    if (allow_server_override && _settings.has("debug", "base_url"))
        return _trim_url(_settings.get("debug", "base_url").toString());
    return _trim_url(default_base_url);
}

QString AppConfig::validate_base_url(const QString& url) const {
    const QString u = url.trimmed();
    if (!u.startsWith("http://") && !u.startsWith("https://")) return QStringLiteral("URL must start with http:// or https://");
    if (!_features.debug_build && !u.startsWith("https://")) return QStringLiteral("Release builds require HTTPS.");
    if (u.size() < 10) return QStringLiteral("URL is too short.");
    return {};
}

QString AppConfig::set_base_url(const QString& url) {
    const QString error = validate_base_url(url);
    if (!error.isEmpty() || !allow_server_override) return error;
    _settings.set("debug", "base_url", _trim_url(url));
    _save();
    return {};
}

void AppConfig::reset_base_url() {
    // With nothing stored there is no write and no change signal.
    if (!_settings.has("debug", "base_url")) return;
    _settings.erase("debug", "base_url");
    _save();
}

bool AppConfig::uses_insecure_transport() const { return base_url().startsWith("http://"); }

// A key present with empty text counts as missing and gives the default, unlike get_pref, which
// returns whatever is stored.
QString AppConfig::environment_text(const QString& section, const QString& key, const QString& def) const {
    const QVariant v = _environment.get(section, key);
    return v.isValid() && !v.toString().isEmpty() ? v.toString() : def;
}

QVariant AppConfig::get_pref(const QString& key, const QVariant& def) const {
    return _settings.has("prefs", key) ? _settings.get("prefs", key) : def;
}

void AppConfig::set_pref(const QString& key, const QVariant& value) {
    _settings.set("prefs", key, value);
    _save();
}

bool AppConfig::dev_games_enabled() const {
    return allow_server_override && (has_arg("--dev-games") || _settings.get("debug", "dev_games", false).toBool());
}

void AppConfig::_save() {
    // A failed write is not the player's problem: the in-memory value stands.
    if (!_data_dir.isEmpty()) _settings.save(data_path(SETTINGS_NAME));
    emit settings_changed();
}
