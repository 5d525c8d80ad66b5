// One frame of each dice game screen while the dice fly, and one at rest
// after they landed (on the dice-bowl tables with the win's halos and zone
// frames pulsing), through the app's own Stage at 1920x1080 output at HIGH, the
// table's 3D stage included (so run it where OpenGL is available:
// xvfb-run): the clock's tick and the paint of what it dirtied into the
// window's backing store, against a 60 Hz frame. The screens play against a
// local game server in the process, signed in as the demo player, with bets
// placed on two spots; only frames of the moment are measured, over as many
// rounds as it takes. On the dice-bowl tables the bets go on a round the
// server will draw a winner in, one of them on that winner, so the rest is
// a win with its celebration every run, not only when the dice happen to agree.
//
// `bench_gl_dice_screens SLUG throw|rest` runs one game at one moment;
// without one, each game and moment in its own process so one game's caches
// and server do not carry over. BENCH_NO_KEPT_3D=1 turns off the 3D stage's
// kept picture under the pulsing overlays, for the figure without it.

#include "bench_app.h"
#include "busy_frames.h"
#include "shot_round.h"

#include "devserver/dev_game_rules.h"
#include "devserver/dev_game_table.h"
#include "devserver/dev_round.h"
#include "devserver/dev_server.h"

#include "engine/clock.h"
#include "engine/gl/mesh_instance3d.h"
#include "engine/gl/offscreen_renderer.h"
#include "engine/stage.h"
#include "games/bau_cua_ca_cop/bau_stage_3d.h"
#include "games/dice/bowl/dice_bowl_screen.h"
#include "games/dice/bowl/dice_bowl_table.h"
#include "games/dice/stage/dice_stage_scene.h"
#include "games/jhandi_munda/jhandi_stage_3d.h"
#include "games/lucky_dice/lucky_dice_screen.h"
#include "games/lucky_dice/lucky_dice_table.h"
#include "games/lucky_dice/lucky_stage_3d.h"
#include "games/seven_up_down/seven_up_down_screen.h"
#include "games/seven_up_down/seven_up_down_table.h"
#include "games/seven_up_down/sud_stage_3d.h"
#include "services/router.h"
#include "services/wallet.h"

#include <QPointer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const QStringList GAMES{"bau-cua-ca-cop", "jhandi-munda", "lucky-3-dice", "7-up-7-down"};
const QSize TARGET{1920, 1080};
// Clock time to wait for the next throw (a round is 19 s here).
constexpr qint64 THROW_WAIT_MS = 60000;
constexpr qint64 PLACE_WAIT_MS = 30000;
// Betting time a round must have left to stage and place the bets in.
constexpr qint64 ROOM_MS = 9000;
// Rounds to wait through for enough frames of the throw.
constexpr int MAX_THROWS = 30;
constexpr double BUDGET_MS = 16.7;

DiceBowlScreen* dice_screen(ShotRound& round) { return qobject_cast<DiceBowlScreen*>(round.screen()); }
LuckyDiceScreen* lucky_screen(ShotRound& round) { return qobject_cast<LuckyDiceScreen*>(round.screen()); }
SevenUpDownScreen* sud_screen(ShotRound& round) { return qobject_cast<SevenUpDownScreen*>(round.screen()); }

// The table's 3D scene, null when the stage is not the 3D one.
const DiceStageScene* scene_of(DiceBowlStage* stage) {
    if (auto* bau = dynamic_cast<BauStage3D*>(stage)) return &bau->scene();
    if (auto* jhandi = dynamic_cast<JhandiStage3D*>(stage)) return &jhandi->scene();
    return nullptr;
}

// The dice in the air: past the shaker's jump, before they land and slide;
// on the Lucky 3 Dice table, from the roll's start to its last contact; on
// the 7 Up 7 Down table, from the pour to the last contact with the felt.
bool rolling(LuckyDiceScreen* s) {
    const double u = s && s->table() ? s->table()->dice()->roll_progress() : -1;
    return u >= 0 && u < LuckyDiceRoll::CONTACTS.back();
}

bool rolling(SevenUpDownScreen* s) {
    if (!s || !s->table() || s->table()->state() != SevenUpDownTable::State::ROLLING) return false;
    const double u = s->table()->cup_roll()->progress();
    return u >= SudCupRoll::POUR[0] && u < SudCupRoll::CONTACTS.back();
}

bool rolling(DiceBowlScreen* s) {
    if (!s || !s->table() || s->table()->state() != DiceBowlTable::State::ROLLING) return false;
    const DiceBowlTable::Timing& t = s->table()->timing();
    const double flown = s->table()->roll_clock() - t.pour_start;
    return flown >= 0 && flown < t.flight_s;
}

// The dice at rest: on the dice-bowl tables with a halo or a zone frame
// lit; on Lucky 3 Dice and 7 Up 7 Down, landed (their highlights are
// painted over the stage).
bool resting(DiceBowlScreen* s) {
    if (!s || !s->table() || s->table()->state() != DiceBowlTable::State::RESTING) return false;
    const DiceStageScene* scene = scene_of(s->table()->dice_stage());
    if (!scene) return false;
    for (MeshInstance3D* f : scene->overlays().frames)
        if (f->visible()) return true;
    for (int i = 0; i < s->table()->dice_stage()->dice_faces().size(); ++i)
        if (scene->halo(i)->visible()) return true;
    return false;
}

bool resting(LuckyDiceScreen* s) {
    return s && s->table() && s->table()->state() == LuckyDiceRoll::State::RESTING;
}

bool resting(SevenUpDownScreen* s) {
    return s && s->table() && s->table()->state() == SevenUpDownTable::State::RESTING;
}

// The symbols the screen's current round will draw as winners, from the
// local server's own seeds.
QStringList coming_winners(ShotRound& round, const QString& slug, DiceBowlScreen* s) {
    DevGameTable* table = round.dev_server() ? round.dev_server()->play().table(slug) : nullptr;
    const DevRound* r = table ? table->find(s->round.uuid) : nullptr;
    if (!r) return {};
    const QString label = table->rules()->draw(r->server_seed, r->client_seed, r->nonce).label;
    return label == QStringLiteral("none") ? QStringList() : label.split(QStringLiteral(", "));
}

QString place_bets(ShotRound& round, const QString& slug, DiceBowlScreen* s) {
    const DiceBowl::Game& g = s->game_rules();
    // Rounds without a winner are let by; each has time left to bet in.
    QStringList winners = coming_winners(round, slug, s);
    const QPointer<DiceBowlScreen> alive(s);
    for (int passed = 0; winners.isEmpty() && passed < MAX_THROWS; ++passed) {
        const QString uuid = s->round.uuid;
        const bool next = round.spin_until([&] {
            return !alive || (s->round.uuid != uuid && s->accepts_bets() &&
                              s->round.closes_ms - s->clock.now_ms() > ROOM_MS);
        }, THROW_WAIT_MS);
        if (!alive) return QStringLiteral("the screen left");
        if (!next) return QStringLiteral("no round to bet on");
        winners = coming_winners(round, slug, s);
    }
    if (winners.isEmpty()) return QStringLiteral("no round with a winner");
    s->choose_chip(s->chip_list().value(std::min<int>(2, int(s->chip_list().size()) - 1)));
    s->stage_symbol(winners[0]);
    s->stage_symbol(winners[0] == g.symbols[0] ? g.symbols[2] : g.symbols[0]);
    auto done = std::make_shared<bool>(false);
    [](QPointer<DiceBowlScreen> p, std::shared_ptr<bool> d) -> QCoro::Task<> {
        if (p) co_await p->place_symbols();
        *d = true;
    }(s, done);
    if (!round.spin_until([&] { return *done; }, PLACE_WAIT_MS)) return QStringLiteral("the bets were not placed");
    return {};
}

QString place_bets(ShotRound& round, LuckyDiceScreen* s) {
    s->choose_chip(s->chip_list().value(std::min<int>(2, int(s->chip_list().size()) - 1)));
    s->stage_spot(QStringLiteral("big"));
    s->stage_spot(QStringLiteral("total:11"));
    auto done = std::make_shared<bool>(false);
    [](QPointer<LuckyDiceScreen> p, std::shared_ptr<bool> d) -> QCoro::Task<> {
        if (p) co_await p->place_spots();
        *d = true;
    }(s, done);
    if (!round.spin_until([&] { return *done; }, PLACE_WAIT_MS)) return QStringLiteral("the bets were not placed");
    return {};
}

QString place_bets(ShotRound& round, SevenUpDownScreen* s) {
    s->choose_chip(s->chip_list().value(std::min<int>(2, int(s->chip_list().size()) - 1)));
    s->stage_selection(QStringLiteral("down"));
    s->stage_selection(QStringLiteral("seven"));
    auto done = std::make_shared<bool>(false);
    [](QPointer<SevenUpDownScreen> p, std::shared_ptr<bool> d) -> QCoro::Task<> {
        if (p) co_await p->place_selections();
        *d = true;
    }(s, done);
    if (!round.spin_until([&] { return *done; }, PLACE_WAIT_MS)) return QStringLiteral("the bets were not placed");
    return {};
}

// Why the screen's 3D stage cannot be measured, or empty.
QString stage_problem(DiceBowlScreen* s) {
    const DiceStageScene* scene = scene_of(s->table()->dice_stage());
    if (!scene || !scene->renderer().available()) return QStringLiteral("3D rendering unavailable");
    if (s->table()->dice_stage()->quality() != DiceBowlStage::HIGH) return QStringLiteral("the 3D stage is not at HIGH");
    return {};
}

QString stage_problem(LuckyDiceScreen* s) {
    auto* stage = dynamic_cast<LuckyStage3D*>(s->table()->stage());
    if (!stage || !stage->renderer().available()) return QStringLiteral("3D rendering unavailable");
    if (stage->quality() != LuckyStage::HIGH) return QStringLiteral("the 3D stage is not at HIGH");
    return {};
}

QString stage_problem(SevenUpDownScreen* s) {
    auto* stage = dynamic_cast<SudStage3D*>(s->table()->stage());
    if (!stage || !stage->renderer().available()) return QStringLiteral("3D rendering unavailable");
    if (stage->quality() != SudStage::HIGH) return QStringLiteral("the 3D stage is not at HIGH");
    return {};
}

// The median frame over frames of the moment only; the first WARMUP_FRAMES
// are thrown away. A moment that ends is waited for again in the next round.
template <class Screen>
double measure(ShotRound& round, BenchApp& b, Stage* stage, Screen* (*screen_of)(ShotRound&), bool rest, bool* ok) {
    return bench::busy_frames_median(
        round, b.clock, stage, [&] { return !screen_of(round); },
        [&] { return rest ? resting(screen_of(round)) : rolling(screen_of(round)); }, THROW_WAIT_MS, MAX_THROWS, ok);
}

int run_game(int argc, char** argv, const QString& slug, bool rest) {
    BenchApp b(argc, argv);
    if (qEnvironmentVariableIntValue("BENCH_NO_KEPT_3D") != 0) OffscreenRenderer::set_keeping(false);
    b.services.wallet()->set_balance(1248000);
    Stage* stage = b.services.router()->stage();
    stage->resize(TARGET);
    stage->show();
    ShotRound round(b.services, b.clock);
    if (const QString error = round.open(slug); !error.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(slug), qPrintable(error));
        return 1;
    }
    bool ok = false;
    double ms = 0;
    QString error;
    if (DiceBowlScreen* s = dice_screen(round)) {
        if ((error = stage_problem(s)).isEmpty() && (error = place_bets(round, slug, s)).isEmpty())
            ms = measure(round, b, stage, dice_screen, rest, &ok);
        if (ok && dice_screen(round)) {
            const OffscreenRenderer& r = scene_of(dice_screen(round)->table()->dice_stage())->renderer();
            std::fprintf(stderr,
                         "%s: 3D %dx%d, %d samples, last frame %s, %.0f%% of its pixels redrawn in %d rectangles, "
                         "%d kept pictures made, %.1f MB kept; since the screen opened %d frames drawn, %d shadow "
                         "maps, %d read-backs\n",
                         qPrintable(slug), r.pixel_size().width(), r.pixel_size().height(), r.samples_in_use(),
                         r.last_frame_kept() ? "over the kept picture" : "drawn", 100.0 * double(r.last_redrawn_pixels()) /
                         (double(r.pixel_size().width()) * r.pixel_size().height()), int(r.last_redrawn_rects().size()),
                         r.kept_pictures_made(), double(r.kept_picture_bytes()) / (1 << 20), r.frames_drawn(),
                         r.shadow_maps_drawn(), r.read_backs());
        }
    } else if (LuckyDiceScreen* l = lucky_screen(round)) {
        if ((error = stage_problem(l)).isEmpty() && (error = place_bets(round, l)).isEmpty())
            ms = measure(round, b, stage, lucky_screen, rest, &ok);
    } else if (SevenUpDownScreen* u = sud_screen(round)) {
        if ((error = stage_problem(u)).isEmpty() && (error = place_bets(round, u)).isEmpty())
            ms = measure(round, b, stage, sud_screen, rest, &ok);
    } else {
        error = QStringLiteral("not a dice screen");
    }
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(slug), qPrintable(error));
        return 1;
    }
    if (!ok) {
        std::fprintf(stderr, "%s: fewer than %d frames of the %s\n", qPrintable(slug), bench::MEASURED_FRAMES,
                     rest ? "win at rest" : "throw");
        return 1;
    }
    bench::report(QStringLiteral("dice_screen_%1_%2_%3x%4_high")
                      .arg(rest ? "rest" : "frame", slug)
                      .arg(TARGET.width())
                      .arg(TARGET.height()),
                  ms, BUDGET_MS);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Under xvfb-run there is no session bus; the credential store would
    // otherwise look for one through the X server and keep the sign-in
    // waiting past the clock's limit. A closed address makes it answer at
    // once, and the session falls back to the device pass.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    if (argc > 1) return run_game(argc, argv, QString::fromLocal8Bit(argv[1]), argc > 2 && QByteArray(argv[2]) == "rest");
    QCoreApplication app(argc, argv);
    int failed = 0;
    for (const QString& slug : GAMES)
        for (const char* moment : {"throw", "rest"}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(), {slug, QString::fromLatin1(moment)});
            if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
                ++failed;
        }
    return failed ? 1 : 0;
}
