#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QVariantMap>

#include "engine/stage.h"
#include "services/game_module.h"

#include <qcoro/qcorotask.h>

#include <memory>

class KitPanel;
class Modal;
class QGraphicsProxyWidget;
class QGraphicsRectItem;
class QVBoxLayout;
class QWidget;
class Stage;

// Owns the current screen: named switches with a fade, games in landscape,
// the parameters for the next screen, toasts above every screen, the quit
// dialog, the desktop window, and the return to sign-in when the session ends.
class Router : public QObject {
    Q_OBJECT
public:
    static inline const QSize PORTRAIT_SIZE{720, 1280};
    static inline const QSize LANDSCAPE_SIZE{1280, 720};
    static inline const QSize DESKTOP_PORTRAIT_SIZE{720, 800};
    static inline const QSize DESKTOP_MIN_WINDOW{960, 540};
    static constexpr int BACKGROUND_FPS = 10;
    static inline const QStringList SHELL_PAGES{"lobby", "wallet", "history", "gullak", "settings", "profile"};
    static inline const QString DESKTOP_LOGIN = QStringLiteral("ui/desktop/desktop_login");
    static inline const QString DESKTOP_SHELL = QStringLiteral("ui/desktop/desktop_shell");
    // The desktop build's first screen; no route leads to it.
    static inline const QString DESKTOP_SPLASH = QStringLiteral("ui/desktop/desktop_splash");
    static inline const QString GAME_PREFIX = QStringLiteral("game:");
    // Route -> packaged screen.
    static const QMap<QString, QString>& SCREENS();

    static constexpr double FADE_OUT_SECONDS = 0.16;
    static constexpr double FADE_IN_SECONDS = 0.2;
    static constexpr double LAYER = 100.0;
    static inline const QColor FADE_COLOR = QColor::fromRgbF(0.027f, 0.039f, 0.106f);
    static constexpr int MAX_TOASTS = 3;
    static constexpr int TOAST_GAP = 8;
    static constexpr int TOAST_BOTTOM_LANDSCAPE = 90;
    static constexpr int TOAST_BOTTOM_PORTRAIT = 150;
    static constexpr int TOAST_FONT = 22;
    static constexpr int TOAST_MIN_WIDTH = 260;
    static constexpr double TOAST_FADE_IN = 0.15;
    static constexpr double TOAST_FADE_OUT = 0.3;
    // How long a notice at start stays: it is read once, over the splash.
    static constexpr double START_NOTICE_SECONDS = 6.0;
    static constexpr int QUIT_WIDTH = 520;
    static inline const QString GAME_UNAVAILABLE = QStringLiteral("This game is not available in this version.");

    explicit Router(QObject* parent = nullptr);
    ~Router() override;
    static Router* instance();

    QVariantMap params;
    QString current;
    bool landscape = false;

    QCoro::Task<> go(QString route, QVariantMap with_params = {});
    // The app's first screen, shown at once: there is no screen to fade from
    // (main() calls it once). With a screen already showing, it is go(route).
    void open_first(const QString& route);
    // Back to the edition's own start-up screen (the desktop edition has its own splash).
    QCoro::Task<> restart();
    QCoro::Task<> open_game(QString slug);
    // Whether this build packages the screen of that name.
    bool has_screen(const QString& resource) const;
    QString desktop_scene_for(const QString& route) const;
    void set_orientation(bool to_landscape);
    // The phone window turned a quarter: the same centre, its sides swapped,
    // moved back inside the usable screen area where it would leave it.
    static QRect turned_window(const QRect& frame, const QRect& usable);
    // Returns the toast's panel (null for empty text).
    QWidget* toast(const QString& text, const QString& kind = QStringLiteral("info"), double seconds = 2.6);
    void confirm_quit();
    void set_fullscreen(bool on);
    void set_window_size(QSize size);
    // The session ended: reset the wallet and return to sign-in with reason.
    void on_signed_out(const QString& reason);

    // Shows the window the way the edition wants it (main() calls it once).
    void show_window();
    bool has_display() const;

    Stage* stage() const { return _stage.get(); }
    QWidget* current_screen() const;
    // The packaged screen name of the current screen.
    QString current_resource() const { return _resource; }
    bool switching() const { return _switching; }
    double fade_alpha() const { return _fade_alpha; }
    QList<QWidget*> toasts() const;
    Modal* quit_dialog() const;
    // The toast panel itself, styled for kind (the gallery draws these too).
    static KitPanel* build_toast(const QString& text, const QString& kind, int max_width = 624);

signals:
    // After every switch, once the new screen is in place.
    void route_changed(const QString& route);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // make builds the screen when given (a game's module); else the screen source does.
    QCoro::Task<> _switch(QString resource, QString route_name, bool to_landscape, QVariantMap with_params,
                          GameModule::ScreenFactory make = {});
    QCoro::Task<> _fade_to(double target, double seconds);
    void _start_fade_in();
    // Leaves the current screen unpainted while the fade covers it whole.
    void _cover_screen();
    QWidget* _make_screen(const QString& resource, const QString& route_name) const;
    void _place_overlay();
    void _setup_desktop_window();
    void _toggle_fullscreen();
    void _after_switch();
    bool _is_desktop() const;
    bool _is_mobile() const;
    // The desktop edition's landscape rule for the screen being built: its
    // shell's pages take a bigger window's room, the other screens zoom.
    Stage::Aspect _desktop_landscape_aspect() const;

    std::unique_ptr<Stage> _stage;
    QString _resource;
    // The packaged name of the screen being built, then of the one shown.
    QString _building;
    bool _switching = false;
    bool _has_pending_signout = false;
    QString _pending_signout;
    double _fade_alpha = 0.0;
    int _fade_generation = 0;
    QGraphicsRectItem* _fade = nullptr;
    QGraphicsProxyWidget* _toast_proxy = nullptr;
    QWidget* _toast_column = nullptr;
    QVBoxLayout* _toast_layout = nullptr;
    QList<QPointer<QWidget>> _toasts;
    // Toasts gone from view, kept to show the next: making one costs more
    // than a bet's own work.
    QList<QPointer<QWidget>> _spare_toasts;
    // Numbers each showing of a toast, so a reused one is not faded or
    // taken away by the timers of its last showing.
    quint64 _toast_serial = 0;
    void _retire_toast(QWidget* panel);
    // The open quit dialog, and the same dialog as a widget to see it close.
    Modal* _quit_modal = nullptr;
    QPointer<QWidget> _quit_widget;
};
