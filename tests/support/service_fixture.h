#pragma once

#include "engine/clock.h"
#include "engine/keychain.h"
#include "scripted_transport.h"
#include "services/api.h"
#include "services/services.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// A manual clock, a fresh data folder and the services over a scripted transport.
// The credential store answers over D-Bus, which the manual clock does not
// wait for, so it counts as missing here; tests of the store switch it back on.
class ServiceFixture : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv(Keychain::DISABLE_ENV, "1");
        make_services();
    }
    void TearDown() override {
        services.reset();
        clock.reset();
        // The exchanges the services let go are freed on the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qunsetenv(Keychain::DISABLE_ENV);
    }

    void make_services(BuildFeatures features = dev_features(), QStringList args = {}, QString environment = {}) {
        services.reset();
        if (!clock) clock = std::make_unique<Clock>(Clock::Mode::Manual);
        Services::Options o;
        o.config.data_dir = dir.path();
        o.config.args = args;
        o.config.features = features;
        if (!environment.isEmpty()) o.config.environment_path = environment;
        o.transport = &transport;
        services = std::make_unique<Services>(o);
    }

    static BuildFeatures dev_features() {
        BuildFeatures f;
        f.dev_server = true;
        f.debug_build = true;
        return f;
    }

    Api* api() const { return services->api(); }
    AppConfig* config() const { return services->config(); }

    QTemporaryDir dir;
    ScriptedTransport transport;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Services> services;
};
