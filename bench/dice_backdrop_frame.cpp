// The dice-bowl backdrops at 1920x1080 output through the real Stage, each
// frame timed as the window paints it, against an 8 ms frame:
//  1. quality HIGH with ambient motion: the rays turning and the sparks rising;
//  2. reduced motion: the rays still, only the sparks' own rectangles repainted;
//  3. the picture painted again (a resize or a quality change), once.
#include "bench_app.h"
#include "games/bau_cua_ca_cop/bau_backdrop.h"
#include "games/jhandi_munda/jhandi_backdrop.h"

#include <QElapsedTimer>
#include <QWidget>

#include <vector>

namespace {
constexpr double BUDGET_MS = 8.0;

double median_frame(Clock& clock, Stage* stage) {
    for (int i = 0; i < bench::WARMUP_FRAMES; ++i) {
        bench::timed_frame(clock, stage);
        bench::between_frames();
    }
    std::vector<double> ms;
    for (int i = 0; i < bench::MEASURED_FRAMES; ++i) {
        ms.push_back(bench::timed_frame(clock, stage));
        bench::between_frames();
    }
    return bench::median(ms);
}
}  // namespace

int main(int argc, char** argv) {
    BenchApp bench(argc, argv);
    Stage* stage = Stage::instance();
    stage->set_base_size(QSize(1280, 720), Stage::Aspect::KEEP);
    stage->resize(1920, 1080);
    stage->show();
    for (int game = 0; game < 2; ++game) {
        const QString name = game == 0 ? QStringLiteral("bau") : QStringLiteral("jhandi");
        auto* screen = new QWidget;
        screen->resize(1280, 720);
        DiceBowlBackdrop* backdrop =
            game == 0 ? static_cast<DiceBowlBackdrop*>(new BauBackdrop(screen)) : new JhandiBackdrop(screen);
        backdrop->apply_quality(Fx::HIGH);
        stage->set_screen(screen);
        bench::between_frames();

        bench.services.fx()->set_reduced_motion(false);
        bench::report(name + QStringLiteral("_backdrop_frame_1920x1080"), median_frame(bench.clock, stage), BUDGET_MS);
        bench.services.fx()->set_reduced_motion(true);
        bench::report(name + QStringLiteral("_backdrop_still_rays_frame_1920x1080"), median_frame(bench.clock, stage),
                      BUDGET_MS);

        std::vector<double> ms;
        for (int i = 0; i < 9; ++i) {
            QElapsedTimer t;
            t.start();
            backdrop->_rebake();
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        bench::report(name + QStringLiteral("_backdrop_repaint_1920x1080"), bench::median(ms), 4 * bench::FRAME_BUDGET_MS);
    }
    return 0;
}
