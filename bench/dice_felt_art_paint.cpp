// The dice-bowl stages' painted layers, each painted once when a stage is
// built, against four 60 Hz frames: the felt (1536x896) and the die face
// atlas (960x640) of each game, and Bau Cua Ca Cop's chip picture.
#include "bench_app.h"
#include "games/bau_cua_ca_cop/bau_die_atlas.h"
#include "games/bau_cua_ca_cop/bau_felt_art.h"
#include "games/dice/table/dice_zone_frames.h"
#include "games/jhandi_munda/jhandi_die_atlas.h"
#include "games/jhandi_munda/jhandi_felt_art.h"

#include <QElapsedTimer>

#include <vector>

namespace {
constexpr int RUNS = 9;

template <typename F>
double median_ms(F&& paint) {
    paint();  // face images and glyphs loaded
    std::vector<double> ms;
    for (int i = 0; i < RUNS; ++i) {
        QElapsedTimer t;
        t.start();
        const QImage image = paint();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return bench::median(ms);
}
}  // namespace

int main(int argc, char** argv) {
    BenchApp bench(argc, argv);
    const double budget = 4 * bench::FRAME_BUDGET_MS;
    bench::report(QStringLiteral("bau_felt_paint_1536x896"), median_ms(BauFeltArt::image), budget);
    bench::report(QStringLiteral("jhandi_felt_paint_1536x896"), median_ms(JhandiFeltArt::image), budget);
    bench::report(QStringLiteral("bau_die_atlas_paint_960x640"), median_ms(BauDieAtlas::image), budget);
    bench::report(QStringLiteral("jhandi_die_atlas_paint_960x640"), median_ms(JhandiDieAtlas::image), budget);
    bench::report(QStringLiteral("bau_chip_picture_paint_160x200"),
                  median_ms([] { return DiceZoneFrames::chip_picture(12500); }), bench::FRAME_BUDGET_MS);
    return 0;
}
