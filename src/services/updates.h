#pragma once

#include "services/app_update_result.h"

#include <QImage>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class AppUpdater;
class AppUpdaterPlatform;
class ContentPacks;
class HttpTransport;
class QWidget;
class UpdateRequests;

// Keeps the app and the games' content packs up to date: asks the server for
// a newer build (holding start-up back for at most GATE_TIMEOUT), forces or
// offers it, downloads and starts the installer, and owns the content-pack
// half that serves pack files of the open game. Follows the router's route.
class Updates : public QObject {
    Q_OBJECT
public:
    static constexpr double GATE_TIMEOUT = 4.0;
    static constexpr double API_TIMEOUT = 10.0;
    static constexpr double RESUME_CHECK_INTERVAL = 30.0;
    static constexpr double DESKTOP_CHECK_INTERVAL = 900.0;
    // The Windows edition quits this long after the setup started.
    static constexpr qint64 QUIT_DELAY_MS = 1000;
    static inline const QString APP_UPDATE_ROUTE = QStringLiteral("app_update");
    static inline const QString NOT_INSTALLED = QStringLiteral(
        "The update was not installed. Tap Update Now to try again, and confirm Install when Android asks.");

    struct AppState {
        bool busy = false;
        QString error;
        bool operator==(const AppState&) const = default;
    };

    struct Options {
        // The system's when null.
        std::unique_ptr<AppUpdaterPlatform> platform;
        // The transport of Api when null.
        HttpTransport* transport = nullptr;
        // Reacts to the application's state and window focus (off in tests,
        // which call the handlers themselves).
        bool watch_platform = true;
    };

    // Makes, shows and returns the app-update dialog over the current screen;
    // the dialog deletes itself when closed. Installed by the interface layer.
    using DialogFactory = std::function<QObject*()>;
    static void install_dialog(DialogFactory make);

    explicit Updates(QObject* parent = nullptr);
    explicit Updates(Options options, QObject* parent = nullptr);
    ~Updates() override;
    static Updates* instance();

    // --- App updates ---

    // The last successful check's data object (update_available, force,
    // latest{version_code, version_name, url, sha256, size, notes}); empty
    // before one and whenever app updates are unsupported.
    QJsonObject app_update() const { return _app_update; }
    // latest of app_update(); empty when there is none.
    QJsonObject latest() const;
    // True when the stored answer offers a build newer than this one.
    bool offers_newer() const;
    // A true/false field of an answer, read leniently: a number counts as
    // true when it is not 0, anything else as false.
    static bool flag(const QJsonObject& answer, const QString& key);
    AppState app_state() const { return _app_state; }

    // Waits for the app-update check (at most GATE_TIMEOUT). True when the
    // forced-update screen was opened instead of going on.
    QCoro::Task<bool> startup_gate(QWidget* screen = nullptr);
    // One check; its answer, or an empty object when it failed or updates are
    // unsupported (the stored answer is kept on failure).
    QCoro::Task<QJsonObject> check_app_update(double timeout = API_TIMEOUT);
    // "screen", "dialog" or "" for the current route and stored answer.
    QString app_prompt() const;
    void show_app_update_screen();
    // Opens the dialog unless one is open or the offer is not newer.
    void show_app_update_dialog();
    QObject* app_update_dialog() const { return _dialog.data(); }
    // Puts off the offered version for the life of the process.
    void snooze_app_update();
    // Downloads and starts the offered build's installer.
    QCoro::Task<AppUpdateResult> start_app_update();
    // Stops a running installer download; its partial file is kept.
    void cancel_app_update();
    // Opens the offer's address in the browser.
    bool open_app_download();

    // The text shown for a failed download or install, by its kind.
    static QString _app_error(const AppUpdateResult& result, const QJsonObject& record);

    // Platform reports: the app came back to the foreground (phones); a
    // window got the focus (the Windows desktop edition).
    QCoro::Task<> handle_foreground_return();
    QCoro::Task<> handle_window_focus();

    // The Windows edition quits after the setup started (tests turn it off).
    bool quit_for_setup = true;
    // How the app quits for the setup; QCoreApplication::quit by default.
    std::function<void()> quit_app;

    // --- Route following ---

    // Notices a route change (also checked every frame).
    void follow_route();

    // --- Content packs ---

    ContentPacks* content_packs() const { return _packs; }
    // The game content lookups are for: the slug after "game:", else empty.
    QString current_game() const;
    // True while the open game has an active content pack.
    bool has_content() const;
    QString content_path(const QString& rel) const;
    QImage content_texture(const QString& rel);

    // --- Shared with the content half ---

    UpdateRequests* requests() const { return _requests.get(); }
    AppUpdater* app_updater() const { return _app_updater.get(); }
    // Engine milliseconds of the last app-update check.
    qint64 last_app_check_ms() const { return _last_app_check_ms; }

signals:
    void app_update_changed();
    void app_progress(double fraction);
    void app_state_changed();
    void offers_changed();
    void progress(const QString& code, double fraction);
    void content_activated(const QString& code);

private:
    void _set_app_state(const AppState& state);
    void _act_on_prompt();
    void _prompt_when_settled();
    void _watch_platform();
    qint64 _now_ms() const;

    std::unique_ptr<UpdateRequests> _requests;
    // A child of this service.
    ContentPacks* _packs = nullptr;
    std::unique_ptr<AppUpdater> _app_updater;
    QJsonObject _app_update;
    AppState _app_state;
    qint64 _last_app_check_ms = -1000000;
    qint64 _snoozed_code = 0;
    bool _installer_open = false;
    bool _prompt_scheduled = false;
    QPointer<QObject> _dialog;
    QString _router_current;
};
