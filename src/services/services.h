#pragma once

#include "services/app_config.h"

#include <memory>

class Api;
class Fx;
class Router;
class Updates;
class HttpTransport;
class Session;
class Sfx;
class Wallet;

// Creates the process-wide services in order and destroys them in reverse.
// main() makes one; each test makes its own with a temporary data folder.
class Services {
public:
    struct Options {
        AppConfig::Options config;
        // The transport to use; a QtHttpTransport is made when null.
        HttpTransport* transport = nullptr;
    };

    explicit Services(const Options& options);
    ~Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    AppConfig* config() const { return _config.get(); }
    Api* api() const { return _api.get(); }
    Session* session() const { return _session.get(); }
    Wallet* wallet() const { return _wallet.get(); }
    Sfx* sfx() const { return _sfx.get(); }
    Fx* fx() const { return _fx.get(); }
    Updates* updates() const { return _updates.get(); }
    Router* router() const { return _router.get(); }
    HttpTransport* transport() const { return _transport; }

private:
    std::unique_ptr<HttpTransport> _own_transport;
    HttpTransport* _transport = nullptr;
    std::unique_ptr<AppConfig> _config;
    std::unique_ptr<Api> _api;
    std::unique_ptr<Session> _session;
    std::unique_ptr<Wallet> _wallet;
    std::unique_ptr<Sfx> _sfx;
    std::unique_ptr<Fx> _fx;
    std::unique_ptr<Updates> _updates;
    std::unique_ptr<Router> _router;
};
