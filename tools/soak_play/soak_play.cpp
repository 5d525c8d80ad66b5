// Long play: each built game for N rounds against a local game server in a
// process of its own, the app in this one on the manual clock, one bet a
// round and the lobby and back every 50 rounds. Every 100 rounds it prints
// this process's resident set, the heap in use and the live widgets (and the
// server's resident set beside them), and at the end of each game the
// growth per round from round 200 on: the slope of a least-squares line
// through a sample every 10 rounds, for the resident set and the heap.
//   soak_play ROUNDS [PORT]      (tools/soak-play builds and runs it)
//   soak_play server PORT        (the server process it starts)
// The server runs on a manual clock too, moved only by its control route, so
// both sides see the same time; rounds are short so that the steps are few.
#include "core/bet_ledger.h"
#include "devserver/dev_server.h"
#include "engine/clock.h"
#include "games/kit/screen/number_game_screen.h"
#include "growth_fit.h"
#include "screens/lobby/lobby_screen.h"
#include "services/api.h"
#include "services/app_config.h"
#include "services/router.h"
#include "services/services.h"
#include "services/session.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr auto PLAYER = "demo";
constexpr auto PASSWORD = "demo-pass-1234";
constexpr qint64 START_CENTS = 1000000000;
// Short rounds: the screens follow them as they follow the catalog's.
const DevSchedule SCHEDULE{6000, 2000, 500};
// Time moves in steps of this much on both sides; the app's frames still
// run every Clock::FRAME_MS inside a step.
constexpr qint64 STEP_MS = 500;
constexpr int LOBBY_EVERY = 50;
constexpr int REPORT_EVERY = 100;
// The growth is fitted through a sample this often after the warm-up.
constexpr int SAMPLE_EVERY = 10;
constexpr int WARM_UP = 200;
// Enough betting time left to place within it.
constexpr qint64 ROOM_MS = 2500;
const QStringList GAMES{"spin-wheel-12", "lucky-12-ball", "ping-pong", "10-ka-dam"};

// --- the server process ---

int run_server(int argc, char** argv, quint16 port) {
    QCoreApplication app(argc, argv);
    Clock clock(Clock::Mode::Manual);
    DevServerConfig config;
    config.accounts = {DevAccount{PLAYER, PASSWORD, "player", "Asha Verma", START_CENTS}};
    config.set_schedule_for_all(SCHEDULE);
    config.control_route = true;
    DevServer server(config, &clock);
    if (!server.listen(port)) {
        std::fprintf(stderr, "soak-play: the server cannot listen on 127.0.0.1:%u\n", unsigned(port));
        return 1;
    }
    std::printf("listening %s\n", qPrintable(server.base_url()));
    std::fflush(stdout);
    return app.exec();
}

// --- the app ---

struct Memory {
    qint64 rss_kb = 0;
    qint64 heap_kb = 0;
    qsizetype widgets = 0;
};

qint64 rss_kb_of(const QString& statm) {
    qint64 kb = 0;
    if (FILE* f = std::fopen(qPrintable(statm), "r")) {
        long size = 0, resident = 0;
        if (std::fscanf(f, "%ld %ld", &size, &resident) == 2) kb = resident * (sysconf(_SC_PAGESIZE) / 1024);
        std::fclose(f);
    }
    return kb;
}

Memory memory_now() {
    Memory m;
    m.rss_kb = rss_kb_of(QStringLiteral("/proc/self/statm"));
    const struct mallinfo2 mi = mallinfo2();
    m.heap_kb = qint64((mi.uordblks + mi.hblkhd) / 1024);
    m.widgets = QApplication::allWidgets().size();
    return m;
}

QCoro::Task<> keep_text(QCoro::Task<QString> task, std::shared_ptr<std::optional<QString>> out) {
    *out = co_await std::move(task);
}

QCoro::Task<> place_now(QPointer<NumberGameScreen> s, std::shared_ptr<bool> done) {
    if (s) co_await s->place();
    *done = true;
}

class Player {
public:
    Player(Services& services, Clock& clock, quint16 server_port, qint64 server_pid)
        : _services(services), _clock(clock), _port(server_port), _server_pid(server_pid) {}

    // Moves the server's time by ms over its control route, without running
    // this process's event loop (the app's requests wait for the next settle).
    bool shift_server(qint64 ms) {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), _port);
        if (!socket.waitForConnected(5000)) return false;
        const QByteArray body = QStringLiteral("{\"shift_ms\":%1}").arg(ms).toUtf8();
        socket.write("POST /control/time HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                     "Connection: close\r\nContent-Length: " +
                     QByteArray::number(body.size()) + "\r\n\r\n" + body);
        if (!socket.waitForBytesWritten(5000)) return false;
        QByteArray reply;
        while (socket.waitForReadyRead(5000)) {
            reply += socket.readAll();
            if (reply.contains("server_now_ms")) break;
        }
        return reply.startsWith("HTTP/1.1 200");
    }

    // Lets the app's requests go out and their replies come back.
    void settle() {
        QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
        QElapsedTimer t;
        t.start();
        int idle = 0;
        while (t.elapsed() < 3000) {
            if (d->processEvents(QEventLoop::AllEvents)) {
                idle = 0;
                continue;
            }
            Api* api = Api::instance();
            if (api && api->pending_waits() > 0) {
                idle = 0;
                QThread::usleep(100);
                continue;
            }
            if (++idle >= 3) break;
            QThread::usleep(50);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void step(qint64 ms = STEP_MS) {
        if (!shift_server(ms)) std::fprintf(stderr, "soak-play: the server did not take a time shift\n");
        _clock.advance(ms);
        settle();
    }

    bool step_until(const std::function<bool()>& pred, qint64 max_ms, qint64 ms = STEP_MS) {
        for (qint64 t = 0; t <= max_ms; t += ms) {
            if (pred()) return true;
            step(ms);
        }
        return pred();
    }

    QString sign_in(const QString& base_url) {
        if (const QString bad = _services.config()->set_base_url(base_url); !bad.isEmpty()) return bad;
        auto signed_in = std::make_shared<std::optional<QString>>();
        keep_text(_services.session()->sign_in(PLAYER, PASSWORD), signed_in);
        if (!step_until([&] { return signed_in->has_value(); }, 60000, Clock::FRAME_MS))
            return QStringLiteral("sign-in did not finish");
        return signed_in->value();
    }

    NumberGameScreen* screen() const { return qobject_cast<NumberGameScreen*>(_services.router()->current_screen()); }

    QString open(const QString& slug) {
        _services.router()->open_game(slug);
        if (!step_until([&] { return screen() && !screen()->chip_list().isEmpty() && !_services.router()->switching(); },
                        30000))
            return QStringLiteral("the game screen of %1 did not open").arg(slug);
        return {};
    }

    QString to_lobby_and_back(const QString& slug) {
        Router* router = _services.router();
        router->go(QStringLiteral("lobby"));
        if (!step_until([&] { return qobject_cast<LobbyScreen*>(router->current_screen()) && !router->switching(); },
                        30000))
            return QStringLiteral("the lobby did not open");
        step();
        return open(slug);
    }

    // Plays until `rounds` rounds of slug have begun on screen.
    bool play(const QString& slug, int rounds) {
        if (const QString bad = open(slug); !bad.isEmpty()) {
            std::fprintf(stderr, "soak-play: %s\n", qPrintable(bad));
            return false;
        }
        std::printf("\n%s: %d rounds\n  %6s %10s %10s %8s %8s %14s\n", qPrintable(slug), rounds, "round", "RSS KB",
                    "heap KB", "widgets", "s", "server RSS KB");
        std::fflush(stdout);
        QElapsedTimer wall;
        wall.start();
        GrowthFit rss_growth;
        GrowthFit heap_growth;
        int first_sample = 0;
        int last_sample = 0;
        QString seen_round;
        QString bet_round;
        int played = 0;
        int bets = 0;
        int stalled_ms = 0;
        while (played < rounds) {
            NumberGameScreen* s = screen();
            if (!s) {
                std::fprintf(stderr, "soak-play: the game screen is gone\n");
                return false;
            }
            if (!s->round.uuid.isEmpty() && s->round.uuid != seen_round) {
                seen_round = s->round.uuid;
                ++played;
                stalled_ms = 0;
                const Memory m = memory_now();
                if (played >= WARM_UP && played % SAMPLE_EVERY == 0) {
                    rss_growth.add(played, double(m.rss_kb));
                    heap_growth.add(played, double(m.heap_kb));
                    if (!first_sample) first_sample = played;
                    last_sample = played;
                }
                if (played % REPORT_EVERY == 0) {
                    std::printf("  %6d %10lld %10lld %8lld %8.1f %14lld\n", played, qlonglong(m.rss_kb),
                                qlonglong(m.heap_kb), qlonglong(m.widgets), wall.elapsed() / 1000.0,
                                qlonglong(rss_kb_of(QStringLiteral("/proc/%1/statm").arg(_server_pid))));
                    std::fflush(stdout);
                }
                if (played % LOBBY_EVERY == 0 && played < rounds) {
                    if (const QString bad = to_lobby_and_back(slug); !bad.isEmpty()) {
                        std::fprintf(stderr, "soak-play: %s\n", qPrintable(bad));
                        return false;
                    }
                    continue;
                }
            }
            if (bet_round != s->round.uuid && s->accepts_bets() && !s->placing &&
                s->round.closes_ms - s->clock.now_ms() > ROOM_MS) {
                bet_round = s->round.uuid;
                s->choose_chip(s->chip_list().first());
                s->stage_number(1 + played % 10);
                auto placed = std::make_shared<bool>(false);
                place_now(s, placed);
                ++bets;
                step_until([&] { return *placed; }, 5000, Clock::FRAME_MS * 4);
                continue;
            }
            step();
            stalled_ms += STEP_MS;
            if (stalled_ms > 120000) {
                std::fprintf(stderr, "soak-play: no new round for two minutes of play\n");
                return false;
            }
        }
        int final_bets = 0;
        int ledger_size = 0;
        if (NumberGameScreen* s = screen(); s && s->ledger) {
            ledger_size = s->ledger->size();
            for (const LedgerEntry& e : s->ledger->all_entries()) final_bets += e.is_final();
        }
        std::printf("  %d bets placed in %.1f s; the ledger holds %d bets, %d of them final\n", bets,
                    wall.elapsed() / 1000.0, ledger_size, final_bets);
        if (last_sample > first_sample) {
            std::printf("  growth per round from round %d to %d (least squares over %zu samples): RSS %.2f KB, "
                        "heap %.2f KB\n",
                        first_sample, last_sample, rss_growth.size(), rss_growth.slope(), heap_growth.slope());
        }
        std::fflush(stdout);
        return true;
    }

private:
    Services& _services;
    Clock& _clock;
    quint16 _port;
    qint64 _server_pid;
};

int run_soak(int argc, char** argv, int rounds, quint16 port, const QStringList& games) {
    QApplication app(argc, argv);
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QCoreApplication::applicationFilePath(), {QStringLiteral("server"), QString::number(port)});
    QString base_url;
    QByteArray out;
    while (server.waitForReadyRead(10000)) {
        out += server.readAllStandardOutput();
        const int at = out.indexOf("listening ");
        if (at >= 0 && out.indexOf('\n', at) > 0) {
            base_url = QString::fromUtf8(out.mid(at + 10, out.indexOf('\n', at) - at - 10)).trimmed();
            break;
        }
    }
    if (base_url.isEmpty()) {
        std::fprintf(stderr, "soak-play: the server process did not start\n");
        return 1;
    }
    int rc = 0;
    {
        QTemporaryDir dir;
        Clock clock(Clock::Mode::Manual);
        Services::Options options;
        options.config.data_dir = dir.path();
        // Plain HTTP to the local server on loopback in an optimized build.
        options.config.features.dev_server = true;
        options.config.features.debug_build = true;
        Services services(options);
        Player player(services, clock, port, server.processId());
        if (const QString bad = player.sign_in(base_url); !bad.isEmpty()) {
            std::fprintf(stderr, "soak-play: sign-in failed: %s\n", qPrintable(bad));
            rc = 1;
        }
        std::printf("soak-play: %d rounds a game, server process %lld, app RSS at start %lld KB\n", rounds,
                    qlonglong(server.processId()), qlonglong(memory_now().rss_kb));
        for (const QString& slug : games) {
            if (rc) break;
            if (!player.play(slug, rounds)) rc = 1;
        }
    }
    server.terminate();
    if (!server.waitForFinished(5000)) server.kill();
    return rc;
}

}  // namespace

// The offscreen platform's note about size hints comes with every screen.
void quiet_messages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.contains(QLatin1String("propagateSizeHints"))) return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

int main(int argc, char** argv) {
    qInstallMessageHandler(quiet_messages);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("ALSOFT_DRIVERS")) qputenv("ALSOFT_DRIVERS", "null");
    if (argc >= 3 && QByteArray(argv[1]) == "server") return run_server(argc, argv, quint16(QByteArray(argv[2]).toUInt()));
    const int rounds = argc >= 2 ? QByteArray(argv[1]).toInt() : 0;
    if (rounds <= 0) {
        std::fprintf(stderr, "usage: soak_play ROUNDS [PORT]\n");
        return 2;
    }
    const quint16 port = argc >= 3 ? quint16(QByteArray(argv[2]).toUInt()) : 8811;
    QStringList games = GAMES;
    // SOAK_PLAY_GAMES=slug,slug plays only those.
    if (const QString only = qEnvironmentVariable("SOAK_PLAY_GAMES"); !only.isEmpty()) games = only.split(',');
    return run_soak(argc, argv, rounds, port, games);
}
