#include "services/updates.h"

#include "engine/clock.h"
#include "services/router.h"

namespace {
Updates* g_updates = nullptr;
const QString GAME_PREFIX = QStringLiteral("game:");
}  // namespace

Updates::Updates(QObject* parent) : QObject(parent) {
    g_updates = this;
    if (Clock* clock = Clock::instance()) connect(clock, &Clock::frame, this, [this]() { follow_route(); });
}

Updates::~Updates() {
    if (g_updates == this) g_updates = nullptr;
}

Updates* Updates::instance() { return g_updates; }

void Updates::follow_route() {
    Router* router = Router::instance();
    const QString route = router ? router->current : QString();
    if (route == _last_route) return;
    _last_route = route;
    _game = route.startsWith(GAME_PREFIX) ? route.mid(GAME_PREFIX.size()) : QString();
    // Without content packs no game has content, so there is no cache to drop.
    has_content = false;
}

QCoro::Task<bool> Updates::startup_gate(QWidget*) { co_return false; }

QString Updates::content_path(const QString&) const { return {}; }

QImage Updates::content_texture(const QString&) { return {}; }
