#pragma once

// Connects Ping Pong's animals to the pieces of the app they meet: its asset
// lookups to the update service's content pack of the current game, and the
// shared 12-box board's "animal" style to the animals' tiles and thumbnails.
// Packs only apply while a game screen is current, so the game's screen and
// views install it when they are made; installing again is harmless.
class PingPongContent {
public:
    PingPongContent() = delete;
    static void install();
};
