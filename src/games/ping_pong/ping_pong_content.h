#pragma once

// Points Ping Pong's asset lookups at the update service's content pack of
// the current game. Packs only apply while a game screen is current, so the
// game's views install it when they are made; installing again is harmless.
class PingPongContent {
public:
    PingPongContent() = delete;
    static void install();
};
