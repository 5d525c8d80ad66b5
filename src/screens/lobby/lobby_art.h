#pragma once

// The games' own lobby pictures, drawn with their screens' drawing.
class LobbyArt {
public:
    LobbyArt() = delete;

    // Gives the lobby's game cards the pictures the games draw themselves.
    static void register_all();
};
