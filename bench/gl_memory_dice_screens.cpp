// Memory of the dice game screens, their tables' 3D stages included (so run
// it where OpenGL is available: xvfb-run), each in its own process: see
// memory_run.h for what each line holds. Goals: a game round within 250 MB
// and no more than 5 MB of growth over 360 frames once warm.
//
// `bench_gl_memory_dice_screens SLUG` runs one game; without one, each in turn.

#include "memory_run.h"

#include "engine/keychain.h"

namespace {

const QStringList GAMES{"jhandi-munda", "bau-cua-ca-cop", "lucky-3-dice", "7-up-7-down"};

}  // namespace

int main(int argc, char** argv) {
    qputenv(Keychain::DISABLE_ENV, "1");
    // Under xvfb-run there is no session bus; a closed address makes the
    // credential store answer at once instead of keeping the sign-in waiting.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    if (argc > 1) return bench::memory::run_one(argc, argv, QString::fromLocal8Bit(argv[1]));
    return bench::run_each_apart(argc, argv, GAMES);
}
