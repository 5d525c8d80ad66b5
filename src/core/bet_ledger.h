#pragma once

#include "core/ledger_entry.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// Every bet this device tried to place, or learned of from the server, by
// idempotency key. Entries that are not final live in a file per game,
// written whole and atomically after every change, so a bet whose fate was
// unclear when the app stopped is settled on the next visit, never resent
// under a new key. Each open entry's text is kept ready, so a write joins
// them and serializes only what changed.
//
// A bet's intent is in the file before its request goes out, but its flush to
// the disk follows on the next frame (or with the next write, or when the
// ledger goes): the request does not wait for the disk. A crash of the app
// meanwhile keeps the file whole; only a crash of the system can lose that
// last intent, and a file it leaves damaged is taken from the server.
class BetLedger : public QObject {
    Q_OBJECT
public:
    static inline const QStringList FINAL_STATES = {
        QStringLiteral("won"),      QStringLiteral("lost"),     QStringLiteral("void"),
        QStringLiteral("refunded"), QStringLiteral("reversed"), QStringLiteral("rejected"),
    };
    static inline const QString NOT_CONFIRMED_MESSAGE = QStringLiteral("Not confirmed by the server");
    static inline const QString CONNECTION_LOST_MESSAGE = QStringLiteral("Connection lost \u2014 checking");
    static constexpr qint64 UNKNOWN_MAX_AGE_S = 86400;
    static constexpr int KEEP_FINAL = 200;
    // Damaged files kept aside per game, the newest first: "<file>.corrupt",
    // then ".corrupt.1" and on.
    static constexpr int KEEP_ASIDE_COPIES = 5;

    // With a path, the file is loaded at once; without one the ledger lives
    // in memory only and never writes.
    explicit BetLedger(const QString& path = QString(), QObject* parent = nullptr);
    // Writes what a deferred change left unwritten.
    ~BetLedger() override;

    // While one lives, changes are written on the next turn of the event loop
    // (or by the next write, or when the ledger goes) instead of at once. For
    // outcomes only: whatever they would write, the entry's earlier state on
    // disk is reconciled by its key on the next visit.
    class DeferWrites {
    public:
        explicit DeferWrites(BetLedger* ledger);
        ~DeferWrites();
        DeferWrites(const DeferWrites&) = delete;
        DeferWrites& operator=(const DeferWrites&) = delete;

    private:
        BetLedger* _ledger;
    };

    // "bets_<slug>.json" with every "-" as "_"; empty for a slug that is not
    // a plain catalog code (letters, digits, "-", "_").
    static QString file_name_for(const QString& slug);

    const QString& save_path() const { return _save_path; }
    // The file was damaged when it was loaded: the bets it held beyond those
    // recovered are known only to the server now.
    bool damaged_on_load() const { return _damaged_on_load; }
    // Since a damaged load, until the game's bets were listed from the
    // server: kept in the file, so a run that ends first leaves it owed.
    bool restore_owed() const { return _restore_owed; }
    void set_restored();

    LedgerEntry add_intent(const QString& game, const QString& round_uuid, const QString& spot, qint64 cents,
                           const QJsonObject& payload);
    LedgerEntry get_entry(const QString& key) const;
    bool has_entry(const QString& key) const { return _index.contains(key); }
    // Writes the file only when the merge changed what it holds.
    bool apply_server_bet(const QJsonObject& bet, const QString& game_slug = QString());
    // Merges a whole listing with at most one write and one `changed`;
    // returns how many rows carried a key.
    int apply_server_bets(const QJsonArray& rows, const QString& game_slug = QString());
    void mark_rejected(const QString& key, const QString& message);
    void mark_unknown(const QString& key, const QString& message = CONNECTION_LOST_MESSAGE);

    QList<LedgerEntry> for_round(const QString& round_uuid) const;
    QList<LedgerEntry> open_entries(const QString& game = QString()) const;
    QList<LedgerEntry> unknown_entries(const QString& game = QString()) const;
    QList<LedgerEntry> all_entries() const;
    int size() const { return static_cast<int>(_slots.size()); }

    void expire_unknown(qint64 max_age_s = UNKNOWN_MAX_AGE_S);
    void prune(int keep_final = KEEP_FINAL);

    // False when the last write of the file failed (true for a ledger in
    // memory). The entries in memory stay correct either way.
    bool last_save_ok() const { return _last_save_ok; }
    // Writes the file now; false when it could not be written.
    bool save();
    // The file's text as it would be written.
    QByteArray to_file_data() const;
    // How many times this ledger has written its file.
    int write_count() const { return _write_count; }
    // A deferred change is not on disk yet.
    bool write_pending() const { return _pending; }
    // The file holds every change, but the last intent may not be flushed to the disk yet.
    bool flush_pending() const { return _unflushed; }

    // Unix seconds; the wall clock unless a test sets another source.
    void set_time_source(std::function<qint64()> now_s) { _now_s = std::move(now_s); }
    qint64 now_s() const;

signals:
    void changed();

private:
    // An entry and, while it is open, its `"key":{...}` text in the file.
    struct Slot {
        LedgerEntry entry;
        QByteArray text;
    };
    struct Merge {
        bool merged = false;  // the record had a key
        bool entry_changed = false;
        bool file_changed = false;
    };
    Merge _merge(const QJsonObject& bet, const QString& game_slug);
    void _load();
    void _keep_aside(int recovered);
    void _keep_aside(const QByteArray& data, int recovered);
    enum class Flush { NOW, NEXT_FRAME };
    void _changed(Slot& slot, Flush flush = Flush::NOW);
    // Re-reads one entry into its file text; true when the file's text changed.
    bool _recache(Slot& slot);
    // The slot of a key, made for it when there is none.
    Slot& _slot(const QString& key);
    // Writes when the file's text changed, now or (while deferred) soon.
    void _file_changed(Flush flush = Flush::NOW);
    void _write_soon();
    // The file replaced by its new text without waiting for the disk.
    bool _write_unflushed();

    QString _save_path;
    // In the file's order: one map for both, so a listing's row finds its
    // entry and its text at once.
    QMap<QString, Slot> _slots;
    // The same slots by hash: a listing looks up every row, and a search of
    // the ordered map compares its long random keys a dozen times.
    QHash<QString, Slot*> _index;
    // Where _recache writes an entry's text before comparing it with the kept one.
    QByteArray _text;
    int _deferring = 0;
    bool _pending = false;
    bool _unflushed = false;
    QMetaObject::Connection _flush_on_frame;
    bool _last_save_ok = true;
    bool _damaged_on_load = false;
    bool _restore_owed = false;
    int _write_count = 0;
    std::function<qint64()> _now_s;
};
