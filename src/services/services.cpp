#include "services/services.h"

#include "engine/qt_http_transport.h"
#include "services/api.h"

Services::Services(const Options& options) {
    _config = std::make_unique<AppConfig>(options.config);
    if (options.transport) {
        _transport = options.transport;
    } else {
        _own_transport = std::make_unique<QtHttpTransport>();
        _transport = _own_transport.get();
    }
    _api = std::make_unique<Api>(_transport);
}

Services::~Services() {
    _api.reset();
    _config.reset();
    _own_transport.reset();
}
