// Spin Wheel 12 against the local game server on loopback, in one run:
//  1. one frame of the game screen while the wheel spins, painted at
//     1280x720 in software, as a share of the 16.7 ms frame;
//  2. a bet's whole life (PLACE to the settlement handed to the screen) as a
//     ratio to a bare loopback round trip (GET /ping through the same client).
#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "engine/stage.h"
#include "games/spin_wheel/spin_wheel12_view.h"
#include "games/spin_wheel/spin_wheel_screen.h"
#include "services/api.h"
#include "services/app_config.h"
#include "services/router.h"
#include "services/services.h"
#include "services/session.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr auto PLAYER = "bench";
constexpr auto PASSWORD = "bench-pass-0001";
constexpr int FRAMES = 240;
constexpr int PINGS = 200;
constexpr int BETS = 15;
const QString SLUG = QStringLiteral("spin-wheel-12");

// One frame of clock time; the loopback sockets get their turn without sleeping.
void spin(Clock& clock) { clock.advance_with_events(Clock::FRAME_MS, 0); }

bool spin_until(Clock& clock, const std::function<bool()>& pred, qint64 max_ms) {
    for (qint64 t = 0; t <= max_ms; t += Clock::FRAME_MS) {
        if (pred()) return true;
        spin(clock);
    }
    return pred();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

template <typename T>
QCoro::Task<> keep(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> out) {
    *out = co_await std::move(task);
}

QCoro::Task<> place(QPointer<SpinWheelScreen> s, std::shared_ptr<bool> done) {
    if (s) co_await s->place();
    *done = true;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("ALSOFT_DRIVERS")) qputenv("ALSOFT_DRIVERS", "null");
    QApplication app(argc, argv);
    Clock clock(Clock::Mode::Manual);

    DevServerConfig config;
    config.accounts = {DevAccount{PLAYER, PASSWORD, "player", "Bench", 100'000'000}};
    // Short rounds: a bet settles within a second and a half of clock time.
    config.set_schedule_for_all(DevSchedule{1200, 150, 0});
    DevServer server(config, &clock);
    if (!server.listen(0)) {
        std::fprintf(stderr, "the local game server did not start\n");
        return 1;
    }
    QTemporaryDir dir;
    Services::Options options;
    options.config.data_dir = dir.path();
    options.config.features.dev_server = true;
    options.config.features.debug_build = true;
    auto services = std::make_unique<Services>(options);
    services->config()->set_base_url(server.base_url());
    auto signed_in = std::make_shared<std::optional<QString>>();
    keep(services->session()->sign_in(PLAYER, PASSWORD), signed_in);
    if (!spin_until(clock, [&] { return signed_in->has_value(); }, 60000) || !signed_in->value().isEmpty()) {
        std::fprintf(stderr, "sign-in failed\n");
        return 1;
    }

    // --- 2 first: the bare round trip and a bet's life, screen not painted ---
    std::vector<double> pings;
    for (int i = 0; i < PINGS; ++i) {
        auto out = std::make_shared<std::optional<ApiResult>>();
        QElapsedTimer t;
        t.start();
        const QString path = QStringLiteral("/ping");
        keep(services->api()->get_json(path, QueryMap(), true), out);
        spin_until(clock, [&] { return out->has_value(); }, 10000);
        pings.push_back(double(t.nsecsElapsed()));
    }

    Router* router = services->router();
    router->stage()->resize(Router::LANDSCAPE_SIZE);
    router->open_game(SLUG);
    auto screen = [router]() { return qobject_cast<SpinWheelScreen*>(router->current_screen()); };
    if (!spin_until(clock, [&] { return screen() && !screen()->chip_list().isEmpty(); }, 30000)) {
        std::fprintf(stderr, "the game did not open\n");
        return 1;
    }
    QPointer<SpinWheelScreen> s = screen();
    std::vector<double> lives;
    for (int i = 0; i < BETS; ++i) {
        if (!spin_until(clock, [&] { return s->accepts_bets() && !s->placing && s->round.closes_ms - s->clock.now_ms() > 600; },
                        10000))
            break;
        const QString round_uuid = s->round.uuid;
        s->choose_chip(s->chip_list().first());
        s->stage_number(1 + i % 12);
        auto done = std::make_shared<bool>(false);
        QElapsedTimer t;
        t.start();
        place(s, done);
        spin_until(clock, [&] { return *done; }, 20000);
        const bool settled = spin_until(clock, [&] {
            const QList<LedgerEntry> bets = s->ledger->for_round(round_uuid);
            return !bets.isEmpty() && std::all_of(bets.begin(), bets.end(), [](const LedgerEntry& e) { return e.is_final(); }) &&
                   !s->is_following(round_uuid);
        }, 20000);
        if (settled) lives.push_back(double(t.nsecsElapsed()));
    }

    // --- 1: one painted frame while the wheel spins ---
    router->stage()->show();
    // Landings (1.8 to 4.6 s) outlast these short rounds, so the wheel may
    // still be landing at a close; hold the next draw back and start the
    // spin by hand whenever something else moved the wheel.
    server.delay_result(SLUG, 60000);
    SpinWheel12View* wheel = s->wheel();
    auto keep_spinning = [wheel]() {
        if (wheel->state() == GameView::State::SPINNING) return;
        wheel->cancel();
        wheel->start_spin();
    };
    for (int i = 0; i < 90; ++i) {  // up to speed: 1.5 s of frames
        keep_spinning();
        spin(clock);
    }
    if (wheel->state() != GameView::State::SPINNING || wheel->velocity < 5.0) {
        std::fprintf(stderr, "the wheel did not spin\n");
        return 1;
    }
    QImage frame(Router::LANDSCAPE_SIZE, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames;
    QImage wheel_frame(wheel->size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> wheel_frames;
    for (int i = 0; i < FRAMES; ++i) {
        keep_spinning();
        QElapsedTimer t;
        t.start();
        clock.advance(Clock::FRAME_MS);
        QPainter p(&frame);
        s->render(&p);
        p.end();
        frames.push_back(double(t.nsecsElapsed()));
        // The wheel alone, for where the frame goes.
        QElapsedTimer w;
        w.start();
        QPainter wp(&wheel_frame);
        wheel->render(&wp);
        wp.end();
        wheel_frames.push_back(double(w.nsecsElapsed()));
    }

    const double ping_ns = median(pings);
    const double life_ns = median(lives);
    const double frame_ns = median(frames);
    std::printf("spinning frame at 1280x720:   %8.2f ms  (%.3f of a 16.7 ms frame)\n", frame_ns / 1e6,
                frame_ns / 16.7e6);
    std::printf("  of which the wheel alone:   %8.2f ms\n", median(wheel_frames) / 1e6);
    std::printf("bare loopback round trip:     %8.3f ms  (GET /ping, median of %d)\n", ping_ns / 1e6, PINGS);
    std::printf("bet to settlement:            %8.3f ms  (median of %zu; clock waits included as frames)\n",
                life_ns / 1e6, lives.size());
    std::printf("ratio bet life / round trip:  %8.1f\n", ping_ns > 0 ? life_ns / ping_ns : 0.0);
    return lives.empty() ? 1 : 0;
}
