#include "services/services.h"

#include "engine/qt_http_transport.h"
#include "services/api.h"
#include "services/fx.h"
#include "services/router.h"
#include "services/session.h"
#include "services/sfx.h"
#include "services/updates.h"
#include "services/wallet.h"

Services::Services(const Options& options) {
    _config = std::make_unique<AppConfig>(options.config);
    if (options.transport) {
        _transport = options.transport;
    } else {
        _own_transport = std::make_unique<QtHttpTransport>();
        _transport = _own_transport.get();
    }
    _api = std::make_unique<Api>(_transport);
    _session = std::make_unique<Session>();
    _wallet = std::make_unique<Wallet>();
    _sfx = std::make_unique<Sfx>();
    _fx = std::make_unique<Fx>();
    _updates = std::make_unique<Updates>();
    _router = std::make_unique<Router>();
}

Services::~Services() {
    _router.reset();
    _updates.reset();
    _fx.reset();
    _sfx.reset();
    _wallet.reset();
    _session.reset();
    _api.reset();
    _config.reset();
    _own_transport.reset();
}
