#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

// The update service, as far as the shell needs it today: it follows the
// current route to know which game content lookups are for. App updates and
// content packs join it later; until then no game has an active pack.
class Updates : public QObject {
    Q_OBJECT
public:
    explicit Updates(QObject* parent = nullptr);
    ~Updates() override;
    static Updates* instance();

    // True while the current route is a game whose content pack is active.
    bool has_content = false;

    // The start-up check for a required app update. True only when the
    // app-update screen has been opened; until app updates exist here no
    // update is ever required, so the gate always passes.
    QCoro::Task<bool> startup_gate(QWidget* screen);
    // Notices a route change (also checked every frame).
    void follow_route();
    // The game content lookups are for: the slug after "game:", else empty.
    QString current_game() const { return _game; }

    QString content_path(const QString& rel) const;
    QImage content_texture(const QString& rel);

private:
    QString _last_route;
    QString _game;
};
