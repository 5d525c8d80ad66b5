#pragma once

#include "live_server_fixture.h"

// The account services against the local server: one player and one admin.
class AccountServerTest : public LiveServerFixture {
protected:
    DevServerConfig server_config() override {
        DevServerConfig c;
        c.accounts = {
            DevAccount{PLAYER, PLAYER_PASS, "player", "Ana", START_CENTS},
            DevAccount{STAFF, STAFF_PASS, "admin", "Root", 0},
        };
        return c;
    }
};
