#pragma once

#include "core/api_result.h"
#include "core/server_clock.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

// The lobby's data for either edition: the game list merged with the
// catalog, each playable game's current round read as a live countdown, and
// each allowed game's gullak with its latest distribution. Polls go one
// request at a time per pass, and passes never overlap.
class LobbyFeed : public QObject {
    Q_OBJECT
public:
    static constexpr double HOT_PERCENT = 90.0;
    static inline const QString GULLAK_SEEN_PREFIX = QStringLiteral("gullak_seen_");
    static inline const QString GAMES_PATH = QStringLiteral("/player/games");

    // A round's times in server epoch ms, -1 when absent or invalid.
    struct Window {
        bool present = false;
        qint64 starts_ms = -1;
        qint64 closes_ms = -1;
        qint64 ends_ms = -1;
        static Window parse(const QJsonValue& value);
    };
    struct RoundEntry {
        Window round;
        Window next;
    };

    explicit LobbyFeed(QObject* parent = nullptr);

    // Off: the gullak pass reads each game's status only, never its latest
    // distribution (no burst is told).
    bool reads_gullak_latest = true;
    // Off: an unreachable server is one more failed reply; the live pass goes
    // on with the next game and the countdowns keep running from what is known.
    bool tracks_offline = true;

    // The game list (and the wallet's balance and offers beside it); on
    // success the first live and gullak passes follow at once.
    QCoro::Task<> load();
    // The rows the passes go over.
    void set_rows(const QList<QVariantMap>& rows) { _rows = rows; }
    const QList<QVariantMap>& rows() const { return _rows; }

    QCoro::Task<> refresh_live();
    void apply_round(const QString& slug, const QJsonObject& body, qint64 request_ticks, qint64 response_ticks);
    // The countdown of a game's card; empty when nothing is known or the server is unreachable.
    QString live_text(const QString& slug);
    static QString mmss(qint64 ms);

    QCoro::Task<> refresh_gullak();
    void apply_gullak_status(const QString& slug, const QJsonObject& status);
    void apply_gullak_latest(const QString& slug, const QJsonObject& data);
    bool has_gullak(const QString& slug) const { return _gullak.contains(slug); }
    QJsonObject gullak_status(const QString& slug) const { return _gullak.value(slug); }
    // enabled, percent (clamped 0..100) and hot of a status.
    static void read_gullak(const QJsonObject& status, bool* enabled, double* percent, bool* hot);

    // "/games/<slug><tail>" with the slug as one path segment; empty for a
    // slug that cannot be one.
    static QString game_path(const QString& slug, const QString& tail);
    // No answer came at all: no connection or a time-out.
    static bool unreachable(const ApiResult& r);

    bool loading() const { return _loading; }
    bool live_busy() const { return _live_busy; }
    bool gullak_busy() const { return _gullak_busy; }
    bool offline() const { return _offline; }
    const ServerClock& server_clock() const { return _clock; }
    const QHash<QString, RoundEntry>& round_entries() const { return _rounds; }

signals:
    void loaded(const QList<QVariantMap>& rows);
    // Not sent for a refused session: signing out takes the app elsewhere.
    void load_failed(const ApiResult& result);
    // The server stopped or started answering; message is the failure's.
    void offline_changed(bool offline, const QString& message);
    void rounds_changed();
    void gullak_changed(const QString& slug);
    // A pot burst that this player had not seen yet; share is their part (0 when none).
    void gullak_burst(const QString& slug, qint64 share, const QJsonObject& info);

private:
    void _go_offline(const QString& message);
    void _back_online();

    QList<QVariantMap> _rows;
    ServerClock _clock;
    QHash<QString, RoundEntry> _rounds;
    QHash<QString, QJsonObject> _gullak;
    QHash<QString, QString> _burst_seen;
    bool _loading = false;
    bool _live_busy = false;
    bool _gullak_busy = false;
    bool _offline = false;
};
