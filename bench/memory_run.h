#pragma once

// What a screen keeps in memory, in a fresh process per screen: the peak
// resident set (VmHWM) once the screen is live or has played a round, the
// peak after 360 more painted frames, and the resident set's growth once
// warm (VmRSS at two like moments, below). Every frame is
// painted into the window's backing store as the event loop does, at the
// edition's default quality unless BENCH_QUALITY (0, 1, 2) says otherwise.
//
// Screens:
//  - lobby-phone: the phone edition's lobby at 1080x1920, signed in, every
//    card live, the featured carousel turning page after page; the growth
//    is that of a second run of 360 frames;
//  - lobby-desktop: the desktop edition's lobby at 1920x1080, every card
//    live, its growth likewise;
//  - a game's slug: its screen in the desktop edition at 1920x1080, a bet
//    placed, one whole round painted (betting, draw, result, the next
//    round's betting); then 360 frames from the next round's close of bets
//    (its draw and result); the resident set 5 s into the betting of the
//    round after; and the growth from the end of those 360 frames to the
//    same moment of that round, every frame between painted (a round's
//    moments differ by more than 5 MB, so growth compares like with like).
//
// BENCH_MEMORY_MAPS prints what the resident set maps and the heap's use
// at those moments; BENCH_PEAK_FRAMES each frame that raised the peak;
// BENCH_SLOW_FRAMES the slowest frames of the first round
// (a screen that readies its pictures late shows it there).

#include "bench_app.h"
#include "shot_round.h"

#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "engine/stage.h"
#include "games/dice/bowl/dice_bowl_screen.h"
#include "games/kit/screen/number_game_screen.h"
#include "games/lucky_dice/lucky_dice_screen.h"
#include "games/seven_up_down/seven_up_down_screen.h"
#include "screens/lobby/featured_carousel.h"
#include "screens/lobby/lobby_screen.h"
#include "services/app_config.h"
#include "services/fx.h"
#include "services/router.h"
#include "services/session.h"
#include "services/wallet.h"
#include "ui/components/game_card.h"
#include "ui/desktop/desktop_game_card.h"
#include "ui/desktop/desktop_lobby.h"
#include "ui/desktop/desktop_shell.h"
#include "ui/kit_panel.h"

#include <QFile>
#include <QHash>
#include <QPointer>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace bench::memory {

constexpr int FRAMES = 360;
constexpr double LOBBY_BUDGET_MB = 150.0;
constexpr double ROUND_BUDGET_MB = 250.0;
constexpr double GROWTH_BUDGET_MB = 5.0;
const QSize PHONE_OUTPUT{1080, 1920};
const QSize DESKTOP_OUTPUT{1920, 1080};
constexpr auto PLAYER = "demo";
constexpr auto PASSWORD = "demo-pass-1234";
// Clock time to wait for a phase of a round (a round is 19 s here).
constexpr qint64 PHASE_WAIT_MS = 60000;
constexpr int LIVE_WAIT_FRAMES = 3000;
// Frames into a round's betting (15 s here) at which the screen is weighed.
constexpr int BETTING_FRAMES = 300;

struct Resident {
    double now_mb = 0;
    double peak_mb = 0;
};

inline Resident resident() {
    Resident r;
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return r;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2) continue;
        const double mb = parts[1].toDouble() / 1024.0;
        if (parts[0] == "VmRSS:") r.now_mb = mb;
        if (parts[0] == "VmHWM:") r.peak_mb = mb;
    }
    return r;
}

// With BENCH_MEMORY_MAPS set: the resident set by what it maps (a library,
// the heap, anonymous memory), largest first, on the error output.
inline void print_maps(const char* when) {
    if (!qEnvironmentVariableIsSet("BENCH_MEMORY_MAPS")) return;
    QFile f(QStringLiteral("/proc/self/smaps"));
    if (!f.open(QIODevice::ReadOnly)) return;
    QHash<QByteArray, double> by_name;
    QByteArray name;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 5 && parts[0].contains('-') && parts[3].contains(':'))
            name = parts.size() > 5 ? parts[5] : QByteArrayLiteral("[anonymous]");
        else if (parts.size() >= 2 && parts[0] == "Rss:")
            by_name[name] += parts[1].toDouble() / 1024.0;
    }
    QList<std::pair<double, QByteArray>> rows;
    for (auto it = by_name.cbegin(); it != by_name.cend(); ++it) rows.append({it.value(), it.key()});
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::fprintf(stderr, "resident set %s:\n", when);
    const struct mallinfo2 heap = mallinfo2();
    std::fprintf(stderr, "  heap: %.1f MB in use, %.1f MB free in the arenas, %.1f MB mapped apart\n",
                 double(heap.uordblks) / (1 << 20), double(heap.fordblks) / (1 << 20), double(heap.hblkhd) / (1 << 20));
    for (int i = 0; i < std::min<int>(12, int(rows.size())); ++i)
        std::fprintf(stderr, "  %8.1f MB  %s\n", rows[i].first, rows[i].second.constData());
}

inline void report_mb(const QString& name, double mb, double budget_mb) {
    std::printf("bench %s: %.4g MB (budget %.4g MB, ratio %.3g)\n", qPrintable(name), mb, budget_mb,
                budget_mb > 0 ? mb / budget_mb : 0.0);
    std::fflush(stdout);
}

inline QString name_of(const QString& screen) {
    QString n = screen;
    n.replace('-', '_');
    return QStringLiteral("memory_") + n;
}

struct Options {
    bool mobile = false;
    bool desktop = false;
};

// A headless application of one edition with its own data folder and a
// manual clock; unlike BenchApp, the quality is the edition's own default.
class App {
public:
    App(int& argc, char** argv, Options edition)
        : app(headless(argc), argv), clock(Clock::Mode::Manual), services(options(dir.path(), edition)) {
        bool ok = false;
        const int q = qEnvironmentVariableIntValue("BENCH_QUALITY", &ok);
        if (ok) services.fx()->set_quality(q);
    }

    QApplication app;
    QTemporaryDir dir;
    Clock clock;
    Services services;

    // One frame as the window runs it: events, the tick, the paint.
    void frame() {
        between_frames();
        const double ms = timed_frame(clock, services.router()->stage());
        trace_peak();
        if (qEnvironmentVariableIsSet("BENCH_SLOW_FRAMES")) {
            slow.push_back({ms, frames_run});
            std::sort(slow.begin(), slow.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
            if (slow.size() > SLOW_KEPT) slow.pop_back();
        }
        ++frames_run;
    }
    // With BENCH_SLOW_FRAMES set: the slowest frames so far, on the error output.
    void print_slow(const char* when) const {
        if (slow.empty()) return;
        std::fprintf(stderr, "slowest frames %s:", when);
        for (const auto& [ms, at] : slow) std::fprintf(stderr, " %.1f ms (frame %d)", ms, at);
        std::fprintf(stderr, "\n");
    }
    bool frames_until(const std::function<bool()>& done, int max_frames) {
        for (int i = 0; i < max_frames; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }

private:
    static constexpr size_t SLOW_KEPT = 6;
    double traced_peak_mb = 0;
    // With BENCH_PEAK_FRAMES set: each frame that raised the peak resident
    // set, by how much, and the heap's use then, on the error output.
    void trace_peak() {
        static const bool on = qEnvironmentVariableIsSet("BENCH_PEAK_FRAMES");
        if (!on) return;
        const Resident r = resident();
        if (r.peak_mb > traced_peak_mb + 0.05) {
            const struct mallinfo2 heap = mallinfo2();
            std::fprintf(stderr, "frame %d: peak %.1f MB (+%.1f), heap %.1f MB in use, %.1f MB free, %.1f MB apart\n",
                         frames_run, r.peak_mb, r.peak_mb - traced_peak_mb, double(heap.uordblks) / (1 << 20),
                         double(heap.fordblks) / (1 << 20), double(heap.hblkhd) / (1 << 20));
            traced_peak_mb = r.peak_mb;
        }
    }
    int frames_run = 0;
    std::vector<std::pair<double, int>> slow;

    static int& headless(int& argc) {
        bench::headless();
        return argc;
    }
    static Services::Options options(const QString& data_dir, Options edition) {
        Services::Options o = options_in(data_dir);
        o.config.features.mobile = edition.mobile;
        o.config.features.desktop = edition.desktop;
        return o;
    }
};

inline QCoro::Task<> keep_text(QCoro::Task<QString> task, std::shared_ptr<std::optional<QString>> out) {
    *out = co_await std::move(task);
}

// 360 frames, then the growth of 360 more; `before` runs ahead of each.
inline void warm_and_grow(App& a, const QString& name, double budget_mb, const std::function<void()>& before) {
    for (int i = 0; i < FRAMES; ++i) {
        before();
        a.frame();
    }
    const Resident warm = resident();
    report_mb(name + QStringLiteral("_after_%1_frames").arg(FRAMES), warm.peak_mb, budget_mb);
    print_maps("after the frames");
    for (int i = 0; i < FRAMES; ++i) {
        before();
        a.frame();
    }
    report_mb(name + QStringLiteral("_growth_%1_frames").arg(FRAMES), resident().now_mb - warm.now_mb,
              GROWTH_BUDGET_MB);
}

inline int run_lobby(int argc, char** argv, bool desktop) {
    App a(argc, argv, Options{!desktop, desktop});
    const QString name = name_of(desktop ? QStringLiteral("lobby-desktop") : QStringLiteral("lobby-phone"));
    const std::unique_ptr<DevServer> server = bench::local_server(&a.clock, PLAYER, PASSWORD, 1000000);
    if (!server) return 1;
    if (const QString bad = a.services.config()->set_base_url(server->base_url()); !bad.isEmpty()) {
        std::fprintf(stderr, "server address refused: %s\n", qPrintable(bad));
        return 1;
    }
    auto signed_in = std::make_shared<std::optional<QString>>();
    keep_text(a.services.session()->sign_in(PLAYER, PASSWORD), signed_in);
    for (int i = 0; i < LIVE_WAIT_FRAMES && !signed_in->has_value(); ++i) {
        between_frames();
        a.clock.advance(Clock::FRAME_MS);
    }
    if (!signed_in->has_value() || !signed_in->value().isEmpty()) {
        std::fprintf(stderr, "sign-in failed\n");
        return 1;
    }
    Router* router = a.services.router();
    Stage* stage = router->stage();
    stage->resize(desktop ? DESKTOP_OUTPUT : PHONE_OUTPUT);
    stage->show();
    router->go(QStringLiteral("lobby"));

    if (desktop) {
        auto lobby = [router]() -> DesktopLobby* {
            auto* shell = qobject_cast<DesktopShell*>(router->current_screen());
            return shell && !router->switching() ? qobject_cast<DesktopLobby*>(shell->games()) : nullptr;
        };
        const bool live = a.frames_until(
            [&] {
                DesktopLobby* l = lobby();
                if (!l || l->shown_cards().isEmpty()) return false;
                for (DesktopGameCard* c : l->shown_cards())
                    if (c->live_pill()->isHidden()) return false;
                return true;
            },
            LIVE_WAIT_FRAMES);
        if (!live) {
            std::fprintf(stderr, "the desktop lobby's cards did not go live\n");
            return 1;
        }
        report_mb(name + QStringLiteral("_live"), resident().peak_mb, LOBBY_BUDGET_MB);
        warm_and_grow(a, name, LOBBY_BUDGET_MB, [] {});
        return 0;
    }

    auto lobby = [router] { return qobject_cast<LobbyScreen*>(router->current_screen()); };
    const bool live = a.frames_until(
        [&] {
            LobbyScreen* l = lobby();
            if (!l || router->switching() || l->cards().isEmpty()) return false;
            for (GameCard* c : l->cards())
                if (c->row.value("playable").toBool() && c->live_pill()->isHidden()) return false;
            return true;
        },
        LIVE_WAIT_FRAMES);
    if (!live) {
        std::fprintf(stderr, "the lobby's cards did not go live\n");
        return 1;
    }
    report_mb(name + QStringLiteral("_live"), resident().peak_mb, LOBBY_BUDGET_MB);
    // The next page as soon as one rests, as a player flicking through does.
    QPointer<LobbyScreen::FeaturedCarousel> carousel = lobby()->carousel();
    warm_and_grow(a, name, LOBBY_BUDGET_MB, [&] {
        if (carousel && carousel->offset == double(carousel->index)) carousel->go(carousel->index + 1);
    });
    return 0;
}

// The demo player's bets on two spots of the screen's own kind; empty on success.
inline QString place_bets(App& a, ShotRound& round) {
    NumberGameScreen* s = round.screen();
    const QList<qint64> chips = s->chip_list();
    const qint64 chip = chips.value(std::min<int>(2, int(chips.size()) - 1));
    auto done = std::make_shared<bool>(false);
    if (auto* dice = qobject_cast<DiceBowlScreen*>(s)) {
        dice->choose_chip(chip);
        dice->stage_symbol(dice->game_rules().symbols[0]);
        dice->stage_symbol(dice->game_rules().symbols[2]);
        [](QPointer<DiceBowlScreen> p, std::shared_ptr<bool> d) -> QCoro::Task<> {
            if (p) co_await p->place_symbols();
            *d = true;
        }(dice, done);
    } else if (auto* lucky = qobject_cast<LuckyDiceScreen*>(s)) {
        lucky->choose_chip(chip);
        lucky->stage_spot(QStringLiteral("big"));
        lucky->stage_spot(QStringLiteral("total:11"));
        [](QPointer<LuckyDiceScreen> p, std::shared_ptr<bool> d) -> QCoro::Task<> {
            if (p) co_await p->place_spots();
            *d = true;
        }(lucky, done);
    } else if (auto* sud = qobject_cast<SevenUpDownScreen*>(s)) {
        sud->choose_chip(chip);
        sud->stage_selection(QStringLiteral("down"));
        sud->stage_selection(QStringLiteral("seven"));
        [](QPointer<SevenUpDownScreen> p, std::shared_ptr<bool> d) -> QCoro::Task<> {
            if (p) co_await p->place_selections();
            *d = true;
        }(sud, done);
    } else {
        // Andar Bahar's spots are its two sides, numbered 1 and 2.
        const bool sides = s->metaObject()->className() == QByteArrayLiteral("AndarBaharScreen");
        return round.place(sides ? QList<int>{1, 2} : QList<int>{3, 7}, chip);
    }
    return a.frames_until([&] { return *done; }, int(PHASE_WAIT_MS / Clock::FRAME_MS))
               ? QString()
               : QStringLiteral("the bets were not placed");
}

inline int run_game(int argc, char** argv, const QString& slug) {
    App a(argc, argv, Options{false, true});
    a.services.wallet()->set_balance(1248000);
    Stage* stage = a.services.router()->stage();
    stage->resize(DESKTOP_OUTPUT);
    stage->show();
    const QString name = name_of(slug);
    ShotRound round(a.services, a.clock);
    QString error = round.open(slug);
    if (error.isEmpty()) error = place_bets(a, round);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(slug), qPrintable(error));
        return 1;
    }
    const int wait_frames = int(PHASE_WAIT_MS / Clock::FRAME_MS);
    auto screen = [&] { return round.screen(); };
    auto closed = [&] { return screen() && !screen()->accepts_bets(); };
    auto betting_on_another = [&](const QString& uuid) {
        return [&, uuid] { return screen() && screen()->accepts_bets() && screen()->round.uuid != uuid; };
    };
    // The round bet on, painted to the next round's betting.
    const QString first = screen()->round.uuid;
    if (!a.frames_until(closed, wait_frames) || !a.frames_until(betting_on_another(first), wait_frames)) {
        std::fprintf(stderr, "%s: the round did not finish\n", qPrintable(slug));
        return 1;
    }
    report_mb(name + QStringLiteral("_round"), resident().peak_mb, ROUND_BUDGET_MB);
    print_maps("after the round");
    a.print_slow("in the first round");
    // Each run of frames starts as betting closes, so both hold a draw.
    const QString second = screen()->round.uuid;
    if (!a.frames_until(closed, wait_frames)) {
        std::fprintf(stderr, "%s: betting did not close\n", qPrintable(slug));
        return 1;
    }
    for (int i = 0; i < FRAMES; ++i) a.frame();
    const Resident warm = resident();
    report_mb(name + QStringLiteral("_after_%1_frames").arg(FRAMES), warm.peak_mb, ROUND_BUDGET_MB);
    print_maps("after the frames");
    // The same moment of the next round, every frame between painted: what
    // a round leaves behind once warm.
    if (!a.frames_until(betting_on_another(second), wait_frames)) {
        std::fprintf(stderr, "%s: the next round did not open\n", qPrintable(slug));
        return 1;
    }
    // What the screen holds while the player bets, the last draw a while past.
    for (int i = 0; i < BETTING_FRAMES && screen() && screen()->accepts_bets(); ++i) a.frame();
    report_mb(name + QStringLiteral("_while_betting"), resident().now_mb, ROUND_BUDGET_MB);
    if (!a.frames_until(closed, wait_frames)) {
        std::fprintf(stderr, "%s: the next round did not close\n", qPrintable(slug));
        return 1;
    }
    for (int i = 0; i < FRAMES; ++i) a.frame();
    report_mb(name + QStringLiteral("_growth_next_round"), resident().now_mb - warm.now_mb, GROWTH_BUDGET_MB);
    return 0;
}


inline int run_one(int argc, char** argv, const QString& screen) {
    if (screen == "lobby-phone") return run_lobby(argc, argv, false);
    if (screen == "lobby-desktop") return run_lobby(argc, argv, true);
    return run_game(argc, argv, screen);
}

}  // namespace bench::memory
