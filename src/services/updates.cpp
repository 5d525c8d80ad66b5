#include "services/updates.h"

#include "core/j.h"
#include "engine/clock.h"
#include "services/app_config.h"
#include "services/app_updater.h"
#include "services/build_info.h"
#include "services/content_packs.h"
#include "services/router.h"
#include "services/update_requests.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {
Updates* g_updates = nullptr;
Updates::DialogFactory& dialog_factory() {
    static Updates::DialogFactory make;
    return make;
}

QString route_now() {
    const Router* router = Router::instance();
    return router ? router->current : QString();
}

bool is_game_route(const QString& route) { return route.startsWith(Router::GAME_PREFIX); }

const QString PAUSED = QStringLiteral("Download paused. Tap Update Now to continue where it stopped.");
const QString LOW_STORAGE =
    QStringLiteral("Not enough free storage for the update (%1 MB). Free some space and try again.");
const QString DAMAGED =
    QStringLiteral("The download was damaged and has been deleted. Tap Update Now to download it again.");
const QString UNAVAILABLE = QStringLiteral("The update is not available right now. Try again later.");
const QString NOT_STARTED = QStringLiteral("The update could not be started.");
const QString OPEN_STORE = QStringLiteral("Open Google Play to update %1.");
}  // namespace

void Updates::install_dialog(DialogFactory make) { dialog_factory() = std::move(make); }

Updates::Updates(QObject* parent) : Updates(Options{}, parent) {}

Updates::Updates(Options options, QObject* parent) : QObject(parent) {
    g_updates = this;
    quit_app = []() { QCoreApplication::quit(); };
    _requests = std::make_unique<UpdateRequests>();
    // The content half opens its store, makes its downloader and drops every
    // partial pack download of an earlier run (no offer exists yet).
    _packs = new ContentPacks(_requests.get(), QString(), options.transport, this);
    connect(_packs, &ContentPacks::offers_changed, this, &Updates::offers_changed);
    connect(_packs, &ContentPacks::progress, this, &Updates::progress);
    connect(_packs, &ContentPacks::content_activated, this, &Updates::content_activated);
    _app_updater = std::make_unique<AppUpdater>(std::move(options.platform), QString(), options.transport);
    connect(_app_updater.get(), &AppUpdater::progress, this, &Updates::app_progress);
    // Only installers of builds newer than this one are worth keeping.
    _app_updater->cleanup(BuildInfo::VERSION_CODE);

    if (Clock* clock = Clock::instance()) connect(clock, &Clock::frame, this, [this]() { follow_route(); });
    if (options.watch_platform) _watch_platform();
}

Updates::~Updates() {
    // The content half uses the request machinery: it goes first.
    delete _packs;
    _packs = nullptr;
    if (g_updates == this) g_updates = nullptr;
}

Updates* Updates::instance() { return g_updates; }

void Updates::_watch_platform() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return;
    connect(app, &QGuiApplication::applicationStateChanged, this,
            [this, last = app->applicationState()](Qt::ApplicationState state) mutable {
                const Qt::ApplicationState before = std::exchange(last, state);
                if (state != Qt::ApplicationActive) return;
                const AppConfig* config = AppConfig::instance();
                if (!config) return;
                if (config->windows_updates()) {
                    handle_window_focus();
                } else if (!config->desktop_edition &&
                           (before == Qt::ApplicationSuspended || before == Qt::ApplicationHidden)) {
                    // A phone app that was sent to the background is back.
                    handle_foreground_return();
                }
            });
}

qint64 Updates::_now_ms() const {
    const Clock* clock = Clock::instance();
    return clock ? clock->ticks_msec() : 0;
}

QJsonObject Updates::latest() const { return J::obj(_app_update, QStringLiteral("latest")); }

bool Updates::offers_newer() const {
    return flag(_app_update, QStringLiteral("update_available")) &&
           J::num(latest(), QStringLiteral("version_code")) > BuildInfo::VERSION_CODE;
}

void Updates::_set_app_state(const AppState& state) {
    _app_state = state;
    emit app_state_changed();
}

QCoro::Task<bool> Updates::startup_gate(QWidget*) {
    QPointer<Updates> self(this);
    co_await check_app_update(GATE_TIMEOUT);
    if (!self) co_return false;
    // Only an offer of a newer build can replace start-up: a forced answer
    // naming this build or an older one would lock the player out.
    if (!flag(_app_update, QStringLiteral("force")) || !offers_newer()) co_return false;
    show_app_update_screen();
    co_return true;
}

QCoro::Task<QJsonObject> Updates::check_app_update(double timeout) {
    _last_app_check_ms = _now_ms();
    const AppConfig* config = AppConfig::instance();
    if (!config || !config->app_updates_supported()) {
        _app_update = QJsonObject();
        co_return QJsonObject();
    }
    QueryMap query{{QStringLiteral("build"), BuildInfo::VERSION_CODE}};
    if (config->windows_updates()) query.append({QStringLiteral("platform"), QStringLiteral("windows")});

    QPointer<Updates> self(this);
    const QString method = QStringLiteral("GET");
    const QString path = QStringLiteral("/client/app-update");
    const QJsonValue no_body(QJsonValue::Undefined);
    const ApiResult result = co_await _requests->_request(method, path, query, no_body, false, timeout);
    if (!self || !result.ok) co_return QJsonObject();

    const QJsonValue data = result.data.isObject() ? result.data.toObject().value(QStringLiteral("data")) : QJsonValue();
    _app_update = data.isObject() ? data.toObject() : QJsonObject();
    emit app_update_changed();
    // A copy: GCC 12 moves from a member named in co_return.
    const QJsonObject answer = _app_update;
    co_return answer;
}

QString Updates::app_prompt() const {
    const QString route = route_now();
    if (route.isEmpty() || route == QLatin1String("splash") || route == APP_UPDATE_ROUTE || is_game_route(route))
        return {};
    if (!offers_newer()) return {};
    if (flag(_app_update, QStringLiteral("force"))) return QStringLiteral("screen");
    if (_dialog || J::num(latest(), QStringLiteral("version_code")) == _snoozed_code) return {};
    return QStringLiteral("dialog");
}

void Updates::_act_on_prompt() {
    const QString prompt = app_prompt();
    if (prompt == QLatin1String("screen"))
        show_app_update_screen();
    else if (prompt == QLatin1String("dialog"))
        show_app_update_dialog();
}

void Updates::show_app_update_screen() {
    if (Router* router = Router::instance()) router->go(APP_UPDATE_ROUTE);
}

void Updates::show_app_update_dialog() {
    if (_dialog || !offers_newer() || !dialog_factory()) return;
    _dialog = dialog_factory()();
}

void Updates::snooze_app_update() {
    _snoozed_code = J::num(latest(), QStringLiteral("version_code"));
}

QString Updates::_app_error(const AppUpdateResult& result, const QJsonObject& record) {
    const QString& kind = result.kind;
    if (kind == QLatin1String("network") || kind == QLatin1String("incomplete") || kind == QLatin1String("cancelled"))
        return PAUSED;
    if (kind == QLatin1String("low_storage")) {
        const double mb = static_cast<double>(J::num(record, QStringLiteral("size"))) / 1048576.0;
        return LOW_STORAGE.arg(QString::number(mb, 'f', 0));
    }
    if (kind == QLatin1String("integrity")) return DAMAGED;
    if (kind == QLatin1String("expired") || kind == QLatin1String("http")) return UNAVAILABLE;
    return result.error.isEmpty() ? NOT_STARTED : result.error;
}

QCoro::Task<AppUpdateResult> Updates::start_app_update() {
    const AppConfig* config = AppConfig::instance();
    if (!config || !config->app_updates_supported()) co_return AppUpdateResult::failure({}, QStringLiteral("unsupported"));
    if (_app_state.busy) co_return AppUpdateResult::failure({}, QStringLiteral("busy"));

    if (!config->desktop_edition && _app_updater->play_store()) {
        if (_app_updater->open_play_store()) co_return AppUpdateResult::success();
        const QString text = OPEN_STORE.arg(BuildInfo::APP_NAME);
        _set_app_state({false, text});
        co_return AppUpdateResult::failure(text, QStringLiteral("install"));
    }

    // The record that is downloaded is the one installed, whatever a check
    // stores meanwhile.
    const QJsonObject record = latest();
    const bool windows = config->windows_updates();
    _set_app_state({true, {}});
    QPointer<Updates> self(this);
    const QStringList headers = _requests->_headers(false);
    AppUpdateResult result = co_await _app_updater->download(record, headers);
    if (!self) co_return result;
    if (result.ok) {
        result = _app_updater->install(result.path, record);
        if (result.ok && !windows) _installer_open = true;
    }
    _set_app_state({false, result.ok ? QString() : _app_error(result, record)});
    if (result.ok && windows && quit_for_setup) {
        if (Clock* clock = Clock::instance())
            clock->call_after(QUIT_DELAY_MS, this, [this]() {
                if (quit_app) quit_app();
            });
    }
    co_return result;
}

void Updates::cancel_app_update() { _app_updater->cancel(); }

bool Updates::open_app_download() {
    const QJsonObject record = latest();
    if (record.isEmpty()) return false;
    const QString url = J::text(record, QStringLiteral("url"));
    const AppConfig* config = AppConfig::instance();
    const bool allowed = url.startsWith(QStringLiteral("https://")) ||
                         (url.startsWith(QStringLiteral("http://")) && config && config->can_override_server());
    return allowed && _app_updater->platform()->open_url(url);
}

QCoro::Task<> Updates::handle_foreground_return() {
    if (_installer_open) {
        // Back in the app after the hand-over: the install did not happen.
        _installer_open = false;
        _set_app_state({false, NOT_INSTALLED});
    } else if (_now_ms() - _last_app_check_ms < static_cast<qint64>(RESUME_CHECK_INTERVAL * 1000.0)) {
        co_return;
    }
    QPointer<Updates> self(this);
    co_await check_app_update(API_TIMEOUT);
    if (self) _act_on_prompt();
}

QCoro::Task<> Updates::handle_window_focus() {
    const AppConfig* config = AppConfig::instance();
    if (!config || !config->windows_updates() || is_game_route(route_now()) || _app_state.busy) co_return;
    // The window's first focus comes with start-up, whose gate checks anyway.
    const QString route = route_now();
    if (route.isEmpty() || route == QLatin1String("splash")) co_return;
    if (_now_ms() - _last_app_check_ms < static_cast<qint64>(DESKTOP_CHECK_INTERVAL * 1000.0)) co_return;
    QPointer<Updates> self(this);
    co_await check_app_update(API_TIMEOUT);
    if (self) _act_on_prompt();
}

void Updates::follow_route() {
    const QString route = route_now();
    if (route == _router_current) return;
    _router_current = route;
    const QString code = is_game_route(route) ? route.mid(Router::GAME_PREFIX.size()) : QString();
    _packs->set_current_game(code);
    if (!code.isEmpty()) return;
    _packs->apply_safe_offers();
    // Once per route change, after the new screen had its frame.
    if (_prompt_scheduled) return;
    _prompt_scheduled = true;
    if (Clock* clock = Clock::instance())
        clock->call_after(0, this, [this]() { _prompt_when_settled(); });
}

void Updates::_prompt_when_settled() {
    // The router drops a switch asked for while one runs: the forced screen
    // would be lost to the switch that scheduled this prompt.
    const Router* router = Router::instance();
    Clock* clock = Clock::instance();
    if (router && router->switching() && clock) {
        clock->call_after(Clock::FRAME_MS, this, [this]() { _prompt_when_settled(); });
        return;
    }
    _prompt_scheduled = false;
    _act_on_prompt();
}

QString Updates::current_game() const { return _packs->current_game(); }

bool Updates::has_content() const { return _packs->has_content(); }

QString Updates::content_path(const QString& rel) const { return _packs->content_path(rel); }

QImage Updates::content_texture(const QString& rel) { return _packs->content_texture(rel); }

bool Updates::flag(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    if (v.isBool()) return v.toBool();
    if (v.isDouble()) return v.toDouble() != 0.0;
    return false;
}
