// Memory of the lobby of each edition and of every game screen drawn in 2D,
// each in its own process: see memory_run.h for what each line holds.
// Goals: the lobby within 150 MB, a game round within 250 MB, and no more
// than 5 MB of growth over 360 frames once warm.
//
// `bench_memory_screens SCREEN` runs one (lobby-phone, lobby-desktop or a
// game's slug); without one, each in turn.

#include "memory_run.h"

#include "engine/keychain.h"

namespace {

const QStringList SCREENS{"lobby-phone",   "lobby-desktop",  "10-ka-dam",    "european-roulette",
                          "american-roulette", "horse-race", "spin-wheel-12", "andar-bahar",
                          "lucky-12-ball", "titli-sorat-12", "lucky-card-12", "ping-pong"};

}  // namespace

int main(int argc, char** argv) {
    qputenv(Keychain::DISABLE_ENV, "1");
    if (argc > 1) return bench::memory::run_one(argc, argv, QString::fromLocal8Bit(argv[1]));
    return bench::run_each_apart(argc, argv, SCREENS);
}
