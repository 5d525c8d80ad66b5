#pragma once

#include "live_server_fixture.h"
#include "pack_builder.h"

// The local server signing its content packs with this run's test key.
class SigningServerFixture : public LiveServerFixture {
protected:
    DevServerConfig server_config() override {
        DevServerConfig c = LiveServerFixture::server_config();
        c.content_signing_key = PackBuilder::signer().private_pem();
        return c;
    }
};
