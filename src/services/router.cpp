/*
 * Owns the application's window and moves it from screen to screen. go, restart and open_game turn
 * a name into a resource for _switch, a coroutine that fades to opaque, reshapes the stage,
 * replaces its screen and starts the fade back. _switching keeps switches from overlapping; a
 * sign-out that arrives meanwhile is stored and picked up by _after_switch. open_first puts up the
 * first screen without a fade, and show_window sizes and shows the window. Toasts share the
 * overlay with the fade and reuse their panels.
 */
#include "services/router.h"

#include "engine/clock.h"
#include "engine/stage.h"
#include "services/app_config.h"
#include "services/build_info.h"
#include "services/fx.h"
#include "services/game_catalog.h"
#include "services/game_registry.h"
#include "services/router_kit.h"
#include "services/screen_source.h"
#include "services/session.h"
#include "services/wallet.h"
#include "services/updates.h"

#include <QApplication>
#include <QGraphicsProxyWidget>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {
// The router constructed last. The destructor clears it only if it still points to that router.
Router* g_router = nullptr;

bool is_headless_platform() {
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}
}  // namespace

// Games are not in this table; open_game works out their resource from the slug.
const QMap<QString, QString>& Router::SCREENS() {
    static const QMap<QString, QString> table{
        {"splash", "screens/splash/splash"},       {"login", "screens/login/login"},
        {"lobby", "screens/lobby/lobby"},          {"wallet", "screens/wallet/wallet"},
        {"history", "screens/history/history"},    {"profile", "screens/profile/profile"},
        {"settings", "screens/settings/settings"}, {"gullak", "screens/gullak/gullak"},
        {"app_update", "screens/app_update/app_update"},
    };
    return table;
}

Router::Router(QObject* parent) : QObject(parent), _stage(std::make_unique<Stage>()) {
    g_router = this;
    _stage->setWindowTitle(BuildInfo::APP_NAME);
    if (_is_desktop()) {
        _setup_desktop_window();
    } else {
        landscape = false;
        _stage->set_base_size(PORTRAIT_SIZE, Stage::Aspect::KEEP);
    }

    // The overlay: the fade rectangle and the toast column, above every
    // screen, neither catching input.
    QGraphicsScene* scene = _stage->scene();
    _fade = new QGraphicsRectItem;
    _fade->setPen(Qt::NoPen);
    _fade->setBrush(FADE_COLOR);
    _fade->setZValue(LAYER);
    _fade->setOpacity(0.0);
    _fade->setAcceptedMouseButtons(Qt::NoButton);
    _fade->setAcceptHoverEvents(false);
    scene->addItem(_fade);

    _toast_column = new QWidget;
    _toast_column->setAttribute(Qt::WA_TranslucentBackground);
    _toast_column->setAttribute(Qt::WA_NoSystemBackground);
    _toast_column->setAttribute(Qt::WA_TransparentForMouseEvents);
    _toast_column->setFocusPolicy(Qt::NoFocus);
    _toast_layout = new QVBoxLayout(_toast_column);
    _toast_layout->setSpacing(TOAST_GAP);
    // The stretch comes first and takes the spare height, so toasts gather at the bottom with the
    // newest lowest.
    _toast_layout->addStretch(1);
    _toast_proxy = scene->addWidget(_toast_column);
    // Half a step above the fade, so a toast stays readable while the screen is covered.
    _toast_proxy->setZValue(LAYER + 0.5);
    _toast_proxy->setAcceptedMouseButtons(Qt::NoButton);
    _toast_proxy->setAcceptHoverEvents(false);
    _toast_proxy->setFlag(QGraphicsItem::ItemIsFocusable, false);

    // Connected once, here: a Session created after the router would not have its sign-outs
    // followed.
    if (Session* session = Session::instance()) connect(session, &Session::signed_out, this, &Router::on_signed_out);

    if (RouterKit* kit = RouterKit::installed()) kit->install_theme();
    // _place_overlay uses the fade, the toast proxy and the toast layout without null checks, so
    // they have to exist before this connection and the event filter are in place.
    connect(_stage.get(), &Stage::content_resized, this, [this]() { _place_overlay(); });
    _stage->installEventFilter(this);
    _place_overlay();
}

Router::~Router() {
    // Events sent while the stage is torn down must not come back to a router that is itself being
    // destroyed.
    _stage->removeEventFilter(this);
    // The stage frees the screen and the overlay with it.
    _stage.reset();
    if (g_router == this) g_router = nullptr;
}

Router* Router::instance() { return g_router; }

// Without an AppConfig this is false. The constructor already asks, so the configuration must
// exist before the router for the desktop window to be set up.
bool Router::_is_desktop() const { return AppConfig::instance() && AppConfig::instance()->desktop_edition; }

// Goes by _building, because _resource still names the outgoing screen while _switch is shaping
// the stage.
Stage::Aspect Router::_desktop_landscape_aspect() const {
    return _building == DESKTOP_SHELL ? Stage::Aspect::GROW : Stage::Aspect::EXPAND;
}

bool Router::_is_mobile() const { return AppConfig::instance() && AppConfig::instance()->features().mobile; }

bool Router::has_display() const { return !is_headless_platform() && QGuiApplication::primaryScreen(); }

QWidget* Router::current_screen() const { return _stage ? _stage->screen() : nullptr; }

void Router::_setup_desktop_window() {
    landscape = true;
    _stage->set_base_size(LANDSCAPE_SIZE, Stage::Aspect::EXPAND);
    _stage->setMinimumSize(DESKTOP_MIN_WINDOW);
    // Without focus the desktop app draws at a trickle.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        if (Clock* clock = Clock::instance()) clock->set_max_fps(state == Qt::ApplicationActive ? 0 : BACKGROUND_FPS);
    });
}

void Router::show_window() {
    QScreen* screen = QGuiApplication::primaryScreen();
    // With no real screen there is no geometry to fit into, so the stage simply takes its design
    // size.
    if (!has_display() || !screen) {
        _stage->resize(landscape ? LANDSCAPE_SIZE : PORTRAIT_SIZE);
        _stage->show();
        return;
    }
    const QRect usable = screen->availableGeometry();
    if (_is_desktop()) {
        // The argument counts for this start only; it isn't saved to the preference here.
        const bool full = (AppConfig::instance() && AppConfig::instance()->get_pref("fullscreen", false).toBool()) ||
                          (AppConfig::instance() && AppConfig::instance()->has_arg("--fullscreen"));
        if (full) {
            _stage->showFullScreen();
            return;
        }
        const QSize size(std::min(LANDSCAPE_SIZE.width(), usable.width()), std::min(LANDSCAPE_SIZE.height(), usable.height()));
        _stage->resize(size);
        _stage->move(usable.center() - QPoint(size.width() / 2, size.height() / 2));
        // The centred size is what the window returns to from maximised.
        _stage->showMaximized();
        return;
    }
    // The phone edition in a desktop window: a phone-shaped window that fits.
    const int h = std::min(PORTRAIT_SIZE.height(), int(usable.height() * 0.9));
    // Multiplies before dividing: the ratio of width to height alone would be cut to 0 in
    // integers.
    const int w = h * PORTRAIT_SIZE.width() / PORTRAIT_SIZE.height();
    QSize size = landscape ? QSize(h, w) : QSize(w, h);
    _stage->resize(size);
    _stage->move(usable.center() - QPoint(size.width() / 2, size.height() / 2));
    _stage->show();
}

// An empty result sends go() on to the SCREENS table. On the desktop, login has a scene of its own
// and all SHELL_PAGES share the shell.
QString Router::desktop_scene_for(const QString& route) const {
    if (!_is_desktop()) return {};
    if (route == QLatin1String("login")) return DESKTOP_LOGIN;
    if (SHELL_PAGES.contains(route)) return DESKTOP_SHELL;
    return {};
}

// The arguments are taken by value because the coroutine can outlive the caller's variables once
// it suspends.
QCoro::Task<> Router::go(QString route, QVariantMap with_params) {
    const QString desktop = desktop_scene_for(route);
    if (!desktop.isEmpty()) {
        if (desktop == DESKTOP_LOGIN) {
            const QString resource = DESKTOP_LOGIN;
            const QString name = route;
            co_await _switch(resource, name, true, with_params);
            co_return;
        }
        // A shell page: in place when the shell is already showing.
        QWidget* screen = current_screen();
        // The shell offers show_page(QString, QVariantMap) as an invokable.
        if (_resource == DESKTOP_SHELL && !_switching && screen &&
            screen->metaObject()->indexOfMethod("show_page(QString,QVariantMap)") >= 0 &&
            QMetaObject::invokeMethod(screen, "show_page", Q_ARG(QString, route), Q_ARG(QVariantMap, with_params)))
            co_return;
        // Reached when the shell isn't showing or didn't take the page, so it is built with the
        // route under "page", replacing any entry of that name from the caller. A request made
        // during a switch comes here too, and _switch drops it.
        QVariantMap shell_params = with_params;
        shell_params.insert(QStringLiteral("page"), route);
        const QString resource = DESKTOP_SHELL;
        const QString name = route;
        co_await _switch(resource, name, true, shell_params);
        co_return;
    }
    const auto it = SCREENS().constFind(route);
    if (it == SCREENS().constEnd()) {
        if (AppConfig::instance() && AppConfig::instance()->is_developer_build())
            qWarning().noquote() << QStringLiteral("Unknown screen: ") + route;
        co_return;
    }
    const QString resource = it.value();
    const QString name = route;
    co_await _switch(resource, name, false, with_params);
}

void Router::open_first(const QString& route) {
    const auto it = SCREENS().constFind(route);
    // With a screen already up, a switch running or a route not in the table, go() decides: it
    // fades, drops or ignores the request.
    if (_stage->screen() || _switching || it == SCREENS().constEnd()) {
        go(route);
        return;
    }
    // The desktop edition starts on its own splash.
    const bool desktop_start = _is_desktop() && route == QLatin1String("splash") && has_screen(DESKTOP_SPLASH);
    const QString resource = desktop_start ? DESKTOP_SPLASH : it.value();
    _building = resource;
    QWidget* screen = _make_screen(resource, route);
    // _resource and current are still unchanged, so a later call can try again.
    if (!screen) return;
    _stage->set_screen(screen);
    _resource = resource;
    if (Fx* fx = Fx::instance()) fx->apply_window_scaling();
    // Set before the calls below, so that whoever reads it from route_changed finds the new route.
    current = route;
    if (Updates* updates = Updates::instance()) updates->follow_route();
    emit route_changed(current);
    // toast() ignores an empty text, so a start without a notice shows nothing.
    if (AppConfig* config = AppConfig::instance())
        toast(config->take_start_notice(), QStringLiteral("warn"), START_NOTICE_SECONDS);
}

QCoro::Task<> Router::restart() {
    // desktop_scene_for never returns the desktop splash, so going through go() would miss it.
    if (_is_desktop() && has_screen(DESKTOP_SPLASH)) {
        const QString resource = DESKTOP_SPLASH;
        const QString name = QStringLiteral("splash");
        co_await _switch(resource, name, true, {});
        co_return;
    }
    co_await go(QStringLiteral("splash"));
}

bool Router::has_screen(const QString& resource) const { return !resource.isEmpty() && ScreenSource::has(resource); }

QCoro::Task<> Router::open_game(QString slug) {
    // The game's own module makes its screen; a slug without one is not in this build.
    const GameModule* module = GameRegistry::find(slug);
    if (!module || !module->make_screen) {
        toast(GAME_UNAVAILABLE, QStringLiteral("warn"));
        co_return;
    }
    // The catalogue's scene wins, then the one in the module's own row, then a name made from the
    // slug. The result is never empty, which _building and _resource need even though the module's
    // factory makes the screen.
    QString resource = GameCatalog::scene_for(slug);
    if (resource.isEmpty() && module->catalog_row) resource = module->catalog_row->scene;
    if (resource.isEmpty()) resource = GAME_PREFIX + slug;
    QVariantMap game_params;
    game_params.insert(QStringLiteral("slug"), slug);
    // _switch recognises a game by this prefix in current when the game is left again.
    const QString name = GAME_PREFIX + slug;
    co_await _switch(resource, name, true, game_params, module->make_screen);
}

QCoro::Task<> Router::_switch(QString resource, QString route_name, bool to_landscape, QVariantMap with_params,
                              GameModule::ScreenFactory make) {
    // One switch at a time; the others are dropped, params and all.
    if (_switching) co_return;
    // Set before the first co_await, so a call arriving during the fade already sees it. params
    // changes only after that test, so a dropped request can't overwrite those of the running one.
    _switching = true;
    params = with_params;
    // The router can be destroyed while this coroutine is suspended, so self is tested after each
    // co_await before any member is touched.
    QPointer<Router> self(this);
    Clock* clock = Clock::instance();

    const double opaque = 1.0;
    const double fade_out = FADE_OUT_SECONDS;
    co_await _fade_to(opaque, fade_out);
    // A clock that is closing ended the fade: no screen is made for a teardown.
    if (!self || clock->closing()) co_return;

    // current still names the screen being left, so this also runs when one game follows another.
    if (current.startsWith(GAME_PREFIX))
        if (Fx* fx = Fx::instance()) fx->release_game_memory();

    _building = resource;
    if (to_landscape != landscape) {
        set_orientation(to_landscape);
        // Let the window settle in its new shape before the screen lays out.
        const bool settled = co_await clock->next_frame();
        if (!self || !settled) co_return;
        const bool laid_out = co_await clock->next_frame();
        if (!self || !laid_out) co_return;
    } else if (landscape && _is_desktop()) {
        // Landscape to landscape: a game after the shell zooms again, the shell after a game grows.
        _stage->set_base_size(LANDSCAPE_SIZE, _desktop_landscape_aspect());
        _place_overlay();
    }

    // A factory that returns null falls back to the resource.
    QWidget* screen = make ? make() : nullptr;
    if (!screen) screen = _make_screen(resource, route_name);
    _stage->set_screen(screen);
    // Needed again here: the fade loop hid the outgoing screen, and this is a different widget.
    _cover_screen();
    _resource = resource;
    if (Fx* fx = Fx::instance()) fx->apply_window_scaling();
    current = route_name;
    if (Updates* updates = Updates::instance()) updates->follow_route();
    emit route_changed(current);

    // The new screen gets one frame under the opaque fade before it is uncovered.
    const bool shown = co_await clock->next_frame();
    if (!self || !shown) co_return;
    _start_fade_in();
    // The fade-in is still running when this is cleared, so a new switch may start during it and
    // fade out from whatever opacity has been reached. It must be cleared before _after_switch, or
    // the sign-in opened there would be dropped.
    _switching = false;
    _after_switch();
}

QWidget* Router::_make_screen(const QString& resource, const QString& route_name) const {
    return ScreenSource::make(resource, route_name);
}

QCoro::Task<> Router::_fade_to(double target, double seconds) {
    // Each fade takes the next number; an older loop sees the change at its next frame and stops,
    // so two never drive the rectangle at once.
    const int generation = ++_fade_generation;
    QPointer<Router> self(this);
    Clock* clock = Clock::instance();
    // Starts from the present opacity, so taking over an unfinished fade doesn't make it jump.
    const double from = _fade_alpha;
    const qint64 start = clock->ticks_msec();
    // At least 1 ms, so that a duration of zero doesn't divide by zero below.
    const double ms = std::max(1.0, seconds * 1000.0);
    for (;;) {
        const bool came = co_await clock->next_frame();
        // A newer fade took over: leave the rectangle to it.
        if (!self || !came || generation != _fade_generation) co_return;
        // Progress follows elapsed time, not the number of frames. From 0 to 1 over 200 ms, a
        // frame at 50 ms gives an opacity of 0.25; a late one at 260 ms is capped at k = 1 and
        // ends the loop.
        const double k = std::min(1.0, (clock->ticks_msec() - start) / ms);
        _fade_alpha = from + (target - from) * k;
        _fade->setOpacity(_fade_alpha);
        _cover_screen();
        if (k >= 1.0) break;
    }
}

void Router::_cover_screen() {
    // The screen under the opaque fade is not painted: nothing of it shows,
    // and a new screen still taking in its first answers would paint (and
    // keep) pictures it is about to replace before its first shown frame.
    QWidget* screen = current_screen();
    // The screen is either hidden or fully shown, since the rectangle above it does the blending.
    // The first step of a fade-in, with alpha below 1, brings it back.
    if (QGraphicsProxyWidget* proxy = screen ? screen->graphicsProxyWidget() : nullptr)
        proxy->setOpacity(_fade_alpha >= 1.0 ? 0.0 : 1.0);
}

void Router::_start_fade_in() {
    const double clear = 0.0;
    const double seconds = FADE_IN_SECONDS;
    // Not awaited: a QCoro task starts at once and keeps running after the returned object is
    // gone.
    _fade_to(clear, seconds);
}

void Router::_after_switch() {
    if (!_has_pending_signout) return;
    // Cleared before go(), or the switch it starts would find the request again at its own end. A
    // separate flag is kept because the reason may be empty.
    _has_pending_signout = false;
    const QString reason = _pending_signout;
    _pending_signout.clear();
    if (current == QLatin1String("login") || current == QLatin1String("splash")) return;
    QVariantMap with;
    with.insert(QStringLiteral("message"), reason);
    go(QStringLiteral("login"), with);
}

void Router::on_signed_out(const QString& reason) {
    // Done before the test for a running switch, so the wallet is reset at once even when sign-in
    // has to wait.
    if (Wallet* wallet = Wallet::instance()) wallet->reset();
    if (_switching) {
        // Not dropped like other switches: sign-in follows the running one.
        _has_pending_signout = true;
        // A second sign-out during the same switch replaces the reason, and a single sign-in
        // follows.
        _pending_signout = reason;
        return;
    }
    // Nothing is opened from these two routes; from login it would only fade out and build the
    // same screen again.
    if (current == QLatin1String("login") || current == QLatin1String("splash")) return;
    QVariantMap with;
    with.insert(QStringLiteral("message"), reason);
    go(QStringLiteral("login"), with);
}

void Router::set_orientation(bool to_landscape) {
    // Must change before _place_overlay, which picks the toast margin by it.
    landscape = to_landscape;
    if (_is_desktop()) {
        if (landscape)
            _stage->set_base_size(LANDSCAPE_SIZE, _desktop_landscape_aspect());
        else
            _stage->set_base_size(DESKTOP_PORTRAIT_SIZE, Stage::Aspect::KEEP_WIDTH);
        _place_overlay();
        return;
    }
    _stage->set_base_size(landscape ? LANDSCAPE_SIZE : PORTRAIT_SIZE, Stage::Aspect::KEEP);
    _place_overlay();
    if (!has_display()) return;
    if (_is_mobile()) {
        // Phones rotate through the platform's orientation request; desktop
        // Qt has none, so the phone build realises it in its packaging.
        return;
    }
    const QSize size = _stage->size();
    const bool wide = size.width() > size.height();
    // The window may already have the wanted shape, and then it keeps its size and place. A square
    // one counts as upright.
    if (wide == landscape) return;
    // windowHandle() is null until the native window exists; the primary screen stands in until
    // then.
    QScreen* display = _stage->windowHandle() && _stage->windowHandle()->screen() ? _stage->windowHandle()->screen()
                                                                                  : QGuiApplication::primaryScreen();
    const QRect next = turned_window(QRect(_stage->pos(), size), display ? display->availableGeometry() : QRect());
    _stage->resize(next.size());
    _stage->move(next.topLeft());
}

// Turns a window about its centre and pushes it back into the usable area. A 400x800 frame at
// (100, 100) becomes 800x400 at (-100, 300); with 1920x1040 usable from (0, 0), the left side is
// moved to 0 and the result is (0, 300).
QRect Router::turned_window(const QRect& frame, const QRect& usable) {
    QRect next(QPoint(0, 0), frame.size().transposed());
    next.moveCenter(frame.center());
    if (usable.isEmpty()) return next;
    // A side longer than the screen starts at the screen's edge.
    next.moveLeft(std::clamp(next.left(), usable.left(), std::max(usable.left(), usable.right() + 1 - next.width())));
    // bottom() is the last row inside, hence the + 1. std::clamp needs ordered bounds, which
    // std::max ensures: a window 1200 high on 1040 rows from 0 would have an upper bound of -160,
    // and gets 0.
    next.moveTop(std::clamp(next.top(), usable.top(), std::max(usable.top(), usable.bottom() + 1 - next.height())));
    return next;
}

void Router::_place_overlay() {
    if (!_stage) return;
    const QSize content = _stage->content_size();
    _fade->setRect(QRectF(QPointF(0, 0), QSizeF(content)));
    _toast_proxy->setPos(0, 0);
    _toast_proxy->resize(content);
    _toast_layout->setContentsMargins(24, 0, 24, landscape ? TOAST_BOTTOM_LANDSCAPE : TOAST_BOTTOM_PORTRAIT);
}

KitPanel* Router::build_toast(const QString& text, const QString& kind, int max_width) {
    RouterKit* kit = RouterKit::installed();
    return kit ? kit->toast_panel(text, kind, max_width) : nullptr;
}

// _quit_widget decides whether a dialog counts as open, here and in confirm_quit; the modal is
// handed out only while it is set.
Modal* Router::quit_dialog() const { return _quit_widget ? _quit_modal : nullptr; }

QList<QWidget*> Router::toasts() const {
    QList<QWidget*> out;
    for (const QPointer<QWidget>& t : _toasts)
        if (t) out.append(t.data());
    return out;
}

namespace {
// The property that numbers a toast's showing.
constexpr char TOAST_SERIAL[] = "mirovel_toast_serial";
}  // namespace

QWidget* Router::toast(const QString& text, const QString& kind, double seconds) {
    if (text.isEmpty()) return nullptr;
    RouterKit* kit = RouterKit::installed();
    if (!kit) return nullptr;
    // Panels deleted elsewhere leave null entries, which would count towards MAX_TOASTS.
    _toasts.removeAll(nullptr);
    const int max_width = _stage->content_size().width() - 96;
    QWidget* panel = nullptr;
    // Tries spares from the newest back until the kit can refill one. A refused spare is deleted,
    // and deleting a null one does nothing.
    while (!panel && !_spare_toasts.isEmpty()) {
        const QPointer<QWidget> spare = _spare_toasts.takeLast();
        if (spare && kit->reuse_toast(spare, text, kind, max_width)) panel = spare;
        else delete spare.data();
    }
    if (!panel) panel = kit->toast(text, kind, max_width);
    // A reused panel is the same object, so its pointer can't show which showing a timer belongs
    // to. The number can: timers of an earlier showing find another one and do nothing.
    const quint64 serial = ++_toast_serial;
    panel->setProperty(TOAST_SERIAL, serial);
    _toast_layout->addWidget(panel, 0, Qt::AlignHCenter);
    panel->show();
    _toasts.append(panel);
    while (_toasts.size() > MAX_TOASTS) _retire_toast(_toasts.takeFirst());
    kit->fade_in(panel, TOAST_FADE_IN);
    Clock* clock = Clock::instance();
    // Without a clock the toast stays until newer ones push it out.
    if (!clock) return panel;
    QPointer<QWidget> guard(panel);
    const auto current = [guard, serial] { return guard && guard->property(TOAST_SERIAL).toULongLong() == serial; };
    // Both delays count from now. With a fade-in of 0.2 s, 3 s on show and a fade-out of 0.3 s,
    // fading starts at 3200 ms and the panel is retired at 3500 ms.
    clock->call_after(qint64((TOAST_FADE_IN + seconds) * 1000.0), panel, [guard, current]() {
        if (!current()) return;
        if (RouterKit* kit = RouterKit::installed()) kit->fade_out(guard, TOAST_FADE_OUT);
    });
    clock->call_after(qint64((TOAST_FADE_IN + seconds + TOAST_FADE_OUT) * 1000.0), this, [this, guard, current]() {
        if (!current()) return;
        _toasts.removeAll(guard);
        _toasts.removeAll(nullptr);
        _retire_toast(guard);
    });
    return panel;
}

void Router::_retire_toast(QWidget* panel) {
    if (!panel) return;
    _toast_layout->removeWidget(panel);
    panel->hide();
    // Timers still pending for this showing no longer match, so they can't fade or retire the
    // panel a second time.
    panel->setProperty(TOAST_SERIAL, QVariant());
    _spare_toasts.removeAll(nullptr);
    // At most MAX_TOASTS hidden panels are kept for reuse; the rest are deleted.
    if (_spare_toasts.size() < MAX_TOASTS) _spare_toasts.append(panel);
    else delete panel;
}

void Router::confirm_quit() {
    if (_quit_widget) return;
    QWidget* screen = current_screen();
    RouterKit* kit = RouterKit::installed();
    if (!screen || !kit) return;
    const RouterKit::Dialog dialog =
        kit->open_quit_dialog(screen, QStringLiteral("Exit %1?").arg(BuildInfo::APP_NAME), QUIT_WIDTH);
    _quit_modal = dialog.modal;
    _quit_widget = dialog.widget;
}

void Router::set_fullscreen(bool on) {
    if (!_is_desktop()) return;
    // Saved even without a display, where _toggle_fullscreen has no window state to read and goes
    // by this value.
    if (AppConfig* config = AppConfig::instance()) config->set_pref(QStringLiteral("fullscreen"), on);
    if (!has_display()) return;
    if (on)
        _stage->showFullScreen();
    else
        _stage->showMaximized();
}

void Router::set_window_size(QSize size) {
    if (!_is_desktop()) return;
    // Choosing a window size also means leaving full screen, on the next start too.
    if (AppConfig* config = AppConfig::instance()) config->set_pref(QStringLiteral("fullscreen"), false);
    if (!has_display()) return;
    QScreen* display = _stage->windowHandle() && _stage->windowHandle()->screen() ? _stage->windowHandle()->screen()
                                                                                  : QGuiApplication::primaryScreen();
    // An empty size stands for maximised.
    if (size.isEmpty()) {
        _stage->showMaximized();
        return;
    }
    const QRect usable = display->availableGeometry();
    // Each side is cut separately: 2560x1440 on a usable 1920x1040 becomes 1920x1040.
    const QSize fitted = size.boundedTo(usable.size());
    // Leaves the full-screen or maximised state first, so the size and position apply to the
    // normal window.
    _stage->showNormal();
    _stage->resize(fitted);
    _stage->move(usable.center() - QPoint(fitted.width() / 2, fitted.height() / 2));
}

void Router::_toggle_fullscreen() {
    bool full = false;
    // The window's real state is preferred, since it can differ from the saved choice, for example
    // after a start with --fullscreen.
    if (has_display())
        full = _stage->isFullScreen();
    else if (AppConfig* config = AppConfig::instance())
        full = config->get_pref(QStringLiteral("fullscreen"), false).toBool();
    set_fullscreen(!full);
}

bool Router::eventFilter(QObject* watched, QEvent* event) {
    if (watched != _stage.get()) return false;
    if (event->type() == QEvent::Resize) {
        _place_overlay();
        if (Fx* fx = Fx::instance()) fx->window_resized();
        // Not consumed: the stage still has to handle its own resize.
        return false;
    }
    if (event->type() == QEvent::KeyPress && _is_desktop()) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Repeats are left out, or holding the key would flip the window back and forth. Enter on
        // the keypad works with Alt as well.
        if (!key->isAutoRepeat() && (key->key() == Qt::Key_F11 || (enter && (key->modifiers() & Qt::AltModifier)))) {
            _toggle_fullscreen();
            // Consumed, so the screen doesn't also receive the key.
            return true;
        }
    }
    return false;
}
