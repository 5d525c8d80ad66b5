#pragma once

#include "devserver/dev_game_rules.h"

#include <QString>

// One round of one game, with its commitment: the seed stays secret until
// the round's result is published; its hash is public from the start.
struct DevRound {
    QString uuid;
    int number = 0;
    qint64 starts_ms = 0;
    qint64 closes_ms = 0;
    qint64 ends_ms = 0;
    qint64 result_ms = 0;  // when the draw is due (may be pushed back by a test)

    QString server_seed;
    QString server_seed_hash;
    QString client_seed;
    qint64 nonce = 0;

    bool is_void = false;
    qint64 voided_ms = -1;

    bool drawn = false;
    DevDraw draw;
    QString result_uuid;
    qint64 generated_ms = -1;
};
