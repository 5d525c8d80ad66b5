#pragma once

#include <functional>

// The one rule for pictures games keep past their screens for the process
// (painted felts, card faces, board backgrounds), so that a game opened
// again copies them instead of painting them: nothing is kept at LOW
// quality, which gives a game's memory back, nor while picture keeping is
// off; falling to LOW lets every kept picture go at once.
class ProcessPictures {
public:
    // Whether a picture may be kept now.
    static bool keeping();
    // How a keep lets go of its pictures; the id removes it (a keep that
    // ends before the process does).
    static int add_keep(std::function<void()> let_go);
    static void remove_keep(int id);
    // Every keep lets go of its pictures.
    static void let_go_all();
};
