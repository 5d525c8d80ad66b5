#pragma once

#include "services/app_config.h"

#include <memory>

class Api;
class HttpTransport;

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
    HttpTransport* transport() const { return _transport; }

private:
    std::unique_ptr<HttpTransport> _own_transport;
    HttpTransport* _transport = nullptr;
    std::unique_ptr<AppConfig> _config;
    std::unique_ptr<Api> _api;
};
