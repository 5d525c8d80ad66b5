#include "core/bet_ledger.h"

#include "core/j.h"
#include "core/points.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace {
const QString NUMBER_PREFIX = QStringLiteral("number:");

QString server_spot(const QJsonObject& bet) {
    const QJsonValue v = bet.value(QStringLiteral("spot"));
    if (!v.isString()) return QString();
    QString spot = v.toString();
    if (spot.startsWith(NUMBER_PREFIX)) spot.remove(0, NUMBER_PREFIX.size());
    return spot;
}
}  // namespace

BetLedger::BetLedger(const QString& path, QObject* parent) : QObject(parent), _save_path(path) {
    if (!_save_path.isEmpty()) _load();
}

QString BetLedger::file_name_for(const QString& slug) {
    static const QRegularExpression CODE(QStringLiteral("\\A[A-Za-z0-9_-]{1,64}\\z"));
    if (!CODE.match(slug).hasMatch()) return QString();
    QString name = slug;
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    return QStringLiteral("bets_%1.json").arg(name);
}

qint64 BetLedger::now_s() const { return _now_s ? _now_s() : QDateTime::currentSecsSinceEpoch(); }

LedgerEntry BetLedger::add_intent(const QString& game, const QString& round_uuid, const QString& spot, qint64 cents,
                                  const QJsonObject& payload) {
    LedgerEntry e;
    e.key = J::text(payload, QStringLiteral("idempotency_key"));
    e.game = game;
    e.round_uuid = round_uuid;
    e.spot = spot;
    e.cents = cents;
    e.state = LedgerEntry::SENDING;
    e.payload = payload;
    e.sent_at = now_s();
    _entries.insert(e.key, e);
    _changed();
    return e;
}

bool BetLedger::apply_server_bet(const QJsonObject& bet, const QString& game_slug) {
    const QString key = J::text(bet, QStringLiteral("idempotency_key"));
    if (key.isEmpty()) return false;
    const QJsonValue round_v = bet.value(QStringLiteral("round"));
    const QJsonObject round = round_v.toObject();

    auto it = _entries.find(key);
    if (it == _entries.end()) {
        LedgerEntry e;
        e.key = key;
        e.game = J::text(J::obj(bet, QStringLiteral("game")), QStringLiteral("slug"));
        if (e.game.isEmpty()) e.game = game_slug;
        e.round_uuid = J::text(round, QStringLiteral("uuid"));
        e.spot = server_spot(bet);
        e.state = LedgerEntry::ACCEPTED;
        it = _entries.insert(key, e);
    }
    LedgerEntry& e = *it;
    if (round_v.isObject() && round.contains(QStringLiteral("round_number")))
        e.round_number = J::num(round, QStringLiteral("round_number"));
    if (bet.contains(QStringLiteral("uuid"))) e.bet_uuid = J::text(bet, QStringLiteral("uuid"));
    if (bet.contains(QStringLiteral("total_stake")))
        e.cents = Points::parse_or_zero(bet.value(QStringLiteral("total_stake")));
    // The server's word wins, also over a state set on this device.
    QString status = J::text(bet, QStringLiteral("status"));
    if (status.isEmpty() || status == QLatin1String("pending")) status = LedgerEntry::ACCEPTED;
    // A settled bet is never settled back: an open status here comes from a
    // listing that was taken before the settlement and answered after it.
    const bool server_final = e.is_final() && e.state != LedgerEntry::REJECTED;
    if (!server_final || LedgerEntry::is_final_state(status)) e.state = status;
    const QJsonValue settlement = bet.value(QStringLiteral("settlement"));
    if (settlement.isObject()) {
        const QJsonObject s = settlement.toObject();
        e.payout_cents = Points::parse_or_zero(s.value(QStringLiteral("payout")));
        const QJsonValue number = s.value(QStringLiteral("winning_number"));
        e.winning_number = number.isUndefined() ? QJsonValue(QJsonValue::Null) : number;
    }
    // The server knows the bet: it is never sent again.
    e.payload = QJsonObject();
    _changed();
    return true;
}

void BetLedger::mark_rejected(const QString& key, const QString& message) {
    auto it = _entries.find(key);
    if (it == _entries.end()) return;
    it->state = LedgerEntry::REJECTED;
    it->message = message;
    _changed();
}

void BetLedger::mark_unknown(const QString& key, const QString& message) {
    auto it = _entries.find(key);
    if (it == _entries.end()) return;
    it->state = LedgerEntry::UNKNOWN;
    it->message = message;
    _changed();
}

QList<LedgerEntry> BetLedger::for_round(const QString& round_uuid) const {
    QList<LedgerEntry> out;
    for (const LedgerEntry& e : _entries)
        if (e.round_uuid == round_uuid) out.append(e);
    return out;
}

QList<LedgerEntry> BetLedger::open_entries(const QString& game) const {
    QList<LedgerEntry> out;
    for (const LedgerEntry& e : _entries)
        if ((game.isEmpty() || e.game == game) && !e.is_final()) out.append(e);
    return out;
}

QList<LedgerEntry> BetLedger::unknown_entries(const QString& game) const {
    QList<LedgerEntry> out;
    for (const LedgerEntry& e : _entries)
        if ((game.isEmpty() || e.game == game) && e.is_unknown()) out.append(e);
    return out;
}

void BetLedger::expire_unknown(qint64 max_age_s) {
    const qint64 now = now_s();
    bool any = false;
    for (LedgerEntry& e : _entries) {
        if (!e.is_unknown() || now - e.sent_at <= max_age_s) continue;
        e.state = LedgerEntry::REJECTED;
        e.message = NOT_CONFIRMED_MESSAGE;
        any = true;
    }
    if (any) save();
}

void BetLedger::prune(int keep_final) {
    QList<const LedgerEntry*> finals;
    for (const LedgerEntry& e : _entries)
        if (e.is_final()) finals.append(&e);
    if (finals.size() <= keep_final) return;
    std::sort(finals.begin(), finals.end(),
              [](const LedgerEntry* a, const LedgerEntry* b) { return a->sent_at < b->sent_at; });
    QStringList doomed;
    for (qsizetype i = 0; i < finals.size() - std::max(0, keep_final); ++i) doomed.append(finals[i]->key);
    for (const QString& key : doomed) _entries.remove(key);
    save();
}

QByteArray BetLedger::to_file_data() const {
    // Joined entry by entry: growing one QJsonObject costs more than linear time.
    QByteArray out("{");
    bool first = true;
    for (const LedgerEntry& e : _entries) {
        if (e.is_final()) continue;
        if (!first) out += ',';
        first = false;
        // A one-element array gives the key as a quoted, escaped JSON string.
        const QByteArray key = QJsonDocument(QJsonArray{e.key}).toJson(QJsonDocument::Compact);
        out += key.mid(1, key.size() - 2);
        out += ':';
        out += QJsonDocument(e.to_json()).toJson(QJsonDocument::Compact);
    }
    out += '}';
    return out;
}

bool BetLedger::save() {
    if (_save_path.isEmpty()) {
        _last_save_ok = true;
        return true;
    }
    QDir().mkpath(QFileInfo(_save_path).absolutePath());
    QSaveFile file(_save_path);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        const QByteArray data = to_file_data();
        ok = file.write(data) == data.size() && file.commit();
    }
    if (!ok) file.cancelWriting();
    _last_save_ok = ok;
    return ok;
}

void BetLedger::_changed() {
    save();
    emit changed();
}

void BetLedger::_load() {
    QFile file(_save_path);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject()) return;
    const QJsonObject root = doc.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (!it.value().isObject()) continue;
        const QJsonObject o = it.value().toObject();
        if (!o.contains(QStringLiteral("key"))) continue;
        LedgerEntry e = LedgerEntry::from_json(o);
        e.key = it.key();
        _entries.insert(e.key, e);
    }
}
