#include "core/bet_ledger.h"

#include "core/j.h"
#include "core/json_text.h"
#include "core/points.h"
#include "engine/clock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {
const QString NUMBER_PREFIX = QStringLiteral("number:");
const QString CORRUPT_SUFFIX = QStringLiteral(".corrupt");
// A member that is no bet (no object), which every load skips as such.
const QLatin1StringView RESTORE_OWED_MEMBER("~restore_owed");

// The end of the JSON string that starts at `i` (one past its closing
// quote), or -1 when it does not end.
qsizetype string_end(const QByteArray& d, qsizetype i) {
    for (qsizetype j = i + 1; j < d.size(); ++j) {
        if (d[j] == '\\') ++j;
        else if (d[j] == '"') return j + 1;
    }
    return -1;
}

// One past the '}' that closes the object opening at `i`, or -1.
qsizetype object_end(const QByteArray& d, qsizetype i) {
    int depth = 0;
    for (qsizetype j = i; j < d.size(); ++j) {
        const char c = d[j];
        if (c == '"') {
            j = string_end(d, j);
            if (j < 0) return -1;
            --j;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0) return j + 1;
        }
    }
    return -1;
}

qsizetype skip_space(const QByteArray& d, qsizetype i) {
    while (i < d.size() && (d[i] == ' ' || d[i] == '\n' || d[i] == '\r' || d[i] == '\t')) ++i;
    return i;
}

// The entries of a ledger text that does not parse as a whole: every
// `"name": {...}` that parses on its own and names itself in its "key".
// A damaged stretch costs the entries it touches, not those after it.
QList<QPair<QString, QJsonObject>> salvage_entries(const QByteArray& d) {
    QList<QPair<QString, QJsonObject>> out;
    qsizetype i = d.indexOf('"');
    while (i >= 0 && i < d.size()) {
        const qsizetype name_end = string_end(d, i);
        const qsizetype colon = name_end < 0 ? -1 : skip_space(d, name_end);
        if (colon >= 0 && colon < d.size() && d[colon] == ':') {
            const qsizetype open = skip_space(d, colon + 1);
            const qsizetype close = open < d.size() && d[open] == '{' ? object_end(d, open) : -1;
            if (close > 0) {
                const QByteArray member = '{' + d.mid(i, name_end - i) + ':' + d.mid(open, close - open) + '}';
                const QJsonObject one = QJsonDocument::fromJson(member).object();
                if (one.size() == 1) {
                    const QString name = one.begin().key();
                    const QJsonObject o = one.begin().value().toObject();
                    // Scanning goes on inside it: a lost brace may have drawn the
                    // next entry into this one.
                    if (o.value(QStringLiteral("key")) == QJsonValue(name)) out.append({name, o});
                }
            }
        }
        i = d.indexOf('"', i + 1);
    }
    return out;
}

// Sets a field that differs; a listing compares every open bet field by field
// instead of copying each entry to compare it whole.
template <typename T>
void update(T& field, T value, bool& changed) {
    if (field == value) return;
    field = std::move(value);
    changed = true;
}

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

BetLedger::~BetLedger() {
    if (_pending || _unflushed) save();
}

BetLedger::DeferWrites::DeferWrites(BetLedger* ledger) : _ledger(ledger) {
    if (_ledger) ++_ledger->_deferring;
}

BetLedger::DeferWrites::~DeferWrites() {
    if (_ledger) --_ledger->_deferring;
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
    e.state = LedgerEntry::State::SENDING;
    e.payload = payload;
    e.sent_at = now_s();
    Slot& slot = _slot(e.key);
    slot.entry = e;
    _changed(slot, Flush::NEXT_FRAME);
    return e;
}

LedgerEntry BetLedger::get_entry(const QString& key) const {
    const Slot* slot = _index.value(key);
    return slot ? slot->entry : LedgerEntry();
}

BetLedger::Slot& BetLedger::_slot(const QString& key) {
    if (Slot* slot = _index.value(key)) return *slot;
    // A map's elements stay where they are as others come and go.
    Slot* slot = &*_slots.insert(key, Slot());
    _index.insert(key, slot);
    return *slot;
}

QList<LedgerEntry> BetLedger::all_entries() const {
    QList<LedgerEntry> out;
    out.reserve(_slots.size());
    for (const Slot& slot : _slots) out.append(slot.entry);
    return out;
}

bool BetLedger::apply_server_bet(const QJsonObject& bet, const QString& game_slug) {
    const Merge m = _merge(bet, game_slug);
    if (m.file_changed) _file_changed();
    if (m.entry_changed) emit changed();
    return m.merged;
}

int BetLedger::apply_server_bets(const QJsonArray& rows, const QString& game_slug) {
    int merged = 0;
    bool entry_changed = false, file_changed = false;
    for (const QJsonValue& row : rows) {
        const Merge m = _merge(row.toObject(), game_slug);
        merged += m.merged;
        entry_changed |= m.entry_changed;
        file_changed |= m.file_changed;
    }
    if (file_changed) _file_changed();
    if (entry_changed) emit changed();
    return merged;
}

BetLedger::Merge BetLedger::_merge(const QJsonObject& bet, const QString& game_slug) {
    // The row's members in one pass: each look-up by name costs a search
    // with text comparisons, and a listing reads every open bet.
    const auto end = bet.constEnd();
    auto key_v = end, round_v = end, uuid = end, stake = end, status_v = end, settlement = end;
    for (auto member = bet.constBegin(); member != end; ++member) {
        const QString name = member.key();
        switch (name.size()) {
        case 4:
            if (name == QLatin1StringView("uuid")) uuid = member;
            break;
        case 5:
            if (name == QLatin1StringView("round")) round_v = member;
            break;
        case 6:
            if (name == QLatin1StringView("status")) status_v = member;
            break;
        case 10:
            if (name == QLatin1StringView("settlement")) settlement = member;
            break;
        case 11:
            if (name == QLatin1StringView("total_stake")) stake = member;
            break;
        case 15:
            if (name == QLatin1StringView("idempotency_key")) key_v = member;
            break;
        default:
            break;
        }
    }
    const QString key = key_v == end ? QString() : J::as_text(key_v.value());
    if (key.isEmpty()) return {};
    const QJsonValue round_value = round_v == end ? QJsonValue(QJsonValue::Undefined) : round_v.value();
    const QJsonObject round = round_value.toObject();

    Slot* slot = _index.value(key);
    const bool is_new = !slot;
    if (is_new) {
        slot = &_slot(key);
        LedgerEntry& e = slot->entry;
        e.key = key;
        e.game = J::text(J::obj(bet, QStringLiteral("game")), QStringLiteral("slug"));
        if (e.game.isEmpty()) e.game = game_slug;
        e.round_uuid = J::text(round, QStringLiteral("uuid"));
        e.spot = server_spot(bet);
        e.state = LedgerEntry::State::ACCEPTED;
    }
    LedgerEntry& e = slot->entry;
    // Compared field by field as it is merged, not copied to compare whole.
    bool changed = is_new;
    if (round_value.isObject()) {
        const QJsonValue number = round.value(QLatin1StringView("round_number"));
        if (!number.isUndefined()) update(e.round_number, J::as_num(number), changed);
    }
    if (uuid != end) update(e.bet_uuid, J::as_text(uuid.value()), changed);
    if (stake != end) update(e.cents, Points::parse_or_zero(stake.value()), changed);
    // The server's word wins, also over a state set on this device.
    const QString status = status_v == end ? QString() : J::as_text(status_v.value());
    const LedgerEntry::State state = status.isEmpty() || status == QLatin1String("pending")
                                         ? LedgerEntry::State::ACCEPTED
                                         : LedgerEntry::state_of(status);
    // A settled bet is never settled back: an open status here comes from a
    // listing that was taken before the settlement and answered after it.
    const bool server_final = e.is_final() && e.state != LedgerEntry::State::REJECTED;
    if (!server_final || LedgerEntry::is_final_state(state)) {
        update(e.state, state, changed);
        update(e.other_state, state == LedgerEntry::State::OTHER ? status : QString(), changed);
    }
    if (settlement != end && settlement.value().isObject()) {
        const QJsonObject s = settlement.value().toObject();
        update(e.payout_cents, Points::parse_or_zero(s.value(QStringLiteral("payout"))), changed);
        const QJsonValue number = s.value(QStringLiteral("winning_number"));
        update(e.winning_number, number.isUndefined() ? QJsonValue(QJsonValue::Null) : number, changed);
    }
    // The server knows the bet: it is never sent again.
    if (!e.payload.isEmpty()) {
        e.payload = QJsonObject();
        changed = true;
    }

    Merge m;
    m.merged = true;
    m.entry_changed = changed;
    // Final entries are not in the file: a change among them leaves it as it is.
    m.file_changed = changed && _recache(*slot);
    return m;
}

namespace {
// A settlement the server gave outranks what the app guessed from a reply
// that came late: a send that ends after a listing settled its bet.
bool settled_by_server(LedgerEntry::State s) {
    return LedgerEntry::is_final_state(s) && s != LedgerEntry::State::REJECTED;
}
}  // namespace

void BetLedger::mark_rejected(const QString& key, const QString& message) {
    Slot* slot = _index.value(key);
    if (!slot || settled_by_server(slot->entry.state)) return;
    slot->entry.state = LedgerEntry::State::REJECTED;
    slot->entry.message = message;
    _changed(*slot);
}

void BetLedger::mark_unknown(const QString& key, const QString& message) {
    Slot* slot = _index.value(key);
    if (!slot || settled_by_server(slot->entry.state)) return;
    slot->entry.state = LedgerEntry::State::UNKNOWN;
    slot->entry.message = message;
    _changed(*slot);
}

QList<LedgerEntry> BetLedger::for_round(const QString& round_uuid) const {
    QList<LedgerEntry> out;
    for (const Slot& slot : _slots)
        if (slot.entry.round_uuid == round_uuid) out.append(slot.entry);
    return out;
}

QList<LedgerEntry> BetLedger::open_entries(const QString& game) const {
    QList<LedgerEntry> out;
    for (const Slot& slot : _slots) {
        const LedgerEntry& e = slot.entry;
        if ((game.isEmpty() || e.game == game) && !e.is_final()) out.append(e);
    }
    return out;
}

QList<LedgerEntry> BetLedger::unknown_entries(const QString& game) const {
    QList<LedgerEntry> out;
    for (const Slot& slot : _slots) {
        const LedgerEntry& e = slot.entry;
        if ((game.isEmpty() || e.game == game) && e.is_unknown()) out.append(e);
    }
    return out;
}

void BetLedger::expire_unknown(qint64 max_age_s) {
    const qint64 now = now_s();
    bool any = false;
    for (Slot& slot : _slots) {
        LedgerEntry& e = slot.entry;
        if (!e.is_unknown() || now - e.sent_at <= max_age_s) continue;
        e.state = LedgerEntry::State::REJECTED;
        e.message = NOT_CONFIRMED_MESSAGE;
        any |= _recache(slot);
    }
    if (any) _file_changed();
}

void BetLedger::prune(int keep_final) {
    QList<const LedgerEntry*> finals;
    for (const Slot& slot : _slots)
        if (slot.entry.is_final()) finals.append(&slot.entry);
    if (finals.size() <= keep_final) return;
    std::sort(finals.begin(), finals.end(),
              [](const LedgerEntry* a, const LedgerEntry* b) { return a->sent_at < b->sent_at; });
    QStringList doomed;
    for (qsizetype i = 0; i < finals.size() - std::max(0, keep_final); ++i) doomed.append(finals[i]->key);
    bool file_changed = false;
    for (const QString& key : doomed) {
        const auto it = _slots.find(key);
        if (it == _slots.end()) continue;
        file_changed |= !it->text.isEmpty();
        _index.remove(key);
        _slots.erase(it);
    }
    // Only final entries go, and the file holds none of them.
    if (file_changed) _file_changed();
}

bool BetLedger::_recache(Slot& slot) {
    const LedgerEntry& e = slot.entry;
    if (e.is_final()) {
        if (slot.text.isEmpty()) return false;
        slot.text = QByteArray();
        return true;
    }
    // Written into one reused buffer and compared before it is kept: a
    // listing re-reads every open entry.
    _text.resize(0);
    JsonText::append_string(_text, e.key);
    _text += ':';
    e.append_json_text(_text);
    if (slot.text == _text) return false;
    // Copied, not shared: the buffer is written again for the next entry.
    slot.text.resize(0);
    slot.text.append(_text.constData(), _text.size());
    return true;
}

QByteArray BetLedger::to_file_data() const {
    // Joined from the kept texts: growing one QJsonObject costs more than linear time.
    qsizetype size = 2;
    for (const Slot& slot : _slots) size += slot.text.size() + 1;
    QByteArray out;
    out.reserve(size);
    out += '{';
    bool first = true;
    if (_restore_owed) {
        out += '"';
        out += RESTORE_OWED_MEMBER;
        out += "\":true";
        first = false;
    }
    for (const Slot& slot : _slots) {
        if (slot.text.isEmpty()) continue;
        if (!first) out += ',';
        first = false;
        out += slot.text;
    }
    out += '}';
    return out;
}

void BetLedger::_file_changed(Flush flush) {
    Clock* clock = Clock::instance();
    if (flush == Flush::NEXT_FRAME && clock && !_save_path.isEmpty()) {
        // Carries any deferred change too.
        _pending = false;
        if (!_write_unflushed()) return;
        _unflushed = true;
        if (!_flush_on_frame)
            _flush_on_frame = connect(clock, &Clock::frame, this, [this]() {
                if (_unflushed) save();
            });
        return;
    }
    if (_deferring > 0) _write_soon();
    else save();
}

bool BetLedger::_write_unflushed() {
    QDir().mkpath(QFileInfo(_save_path).absolutePath());
    QTemporaryFile file(_save_path + QStringLiteral(".XXXXXX"));
    bool ok = file.open();
    if (ok) {
        const QByteArray data = to_file_data();
        ok = file.write(data) == data.size() && file.flush();
        file.close();
    }
    if (ok) {
        // Replaces the old file in one step, as QSaveFile does, but without its flush.
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(file.fileName().toStdU16String()),
                                std::filesystem::path(_save_path.toStdU16String()), error);
        ok = !error;
        if (ok) file.setAutoRemove(false);
    }
    ++_write_count;
    _last_save_ok = ok;
    return ok;
}

void BetLedger::_write_soon() {
    if (_pending || _save_path.isEmpty()) return;
    _pending = true;
    QTimer::singleShot(0, this, [this]() {
        if (_pending) save();
    });
}

bool BetLedger::save() {
    // This write takes whatever a deferred change left.
    _pending = false;
    _unflushed = false;
    QObject::disconnect(_flush_on_frame);
    _flush_on_frame = {};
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
    ++_write_count;
    if (!ok) file.cancelWriting();
    _last_save_ok = ok;
    return ok;
}

void BetLedger::_changed(Slot& slot, Flush flush) {
    // A write that failed before is tried again with this change.
    if (_recache(slot) || !_last_save_ok) _file_changed(flush);
    emit changed();
}

void BetLedger::_load() {
    // Nothing there (a folder in the way is a write failure, not a file).
    if (!QFileInfo(_save_path).isFile()) return;
    QFile file(_save_path);
    QByteArray data;
    bool readable = file.open(QIODevice::ReadOnly);
    if (readable) {
        data = file.readAll();
        readable = file.error() == QFileDevice::NoError;
        file.close();
    }
    const QJsonDocument doc = QJsonDocument::fromJson(data);
    if (readable && doc.isObject()) {
        const QJsonObject root = doc.object();
        _restore_owed = root.value(RESTORE_OWED_MEMBER).toBool();
        for (auto it = root.begin(); it != root.end(); ++it) {
            if (!it.value().isObject()) continue;
            const QJsonObject o = it.value().toObject();
            if (!o.contains(QStringLiteral("key"))) continue;
            LedgerEntry e = LedgerEntry::from_json(o);
            e.key = it.key();
            Slot& slot = _slot(e.key);
            slot.entry = e;
            _recache(slot);
        }
        return;
    }
    // Damaged: the next write would replace it, and with it any bet whose
    // fate is still open. Take what can be read and keep the rest aside.
    _damaged_on_load = true;
    _restore_owed = true;
    for (const auto& [key, o] : salvage_entries(data)) {
        LedgerEntry e = LedgerEntry::from_json(o);
        e.key = key;
        Slot& slot = _slot(e.key);
        slot.entry = e;
        _recache(slot);
    }
    _keep_aside(int(_slots.size()));
    // Also with nothing recovered: the file then says a listing is owed.
    save();
}

void BetLedger::set_restored() {
    if (!_restore_owed) return;
    _restore_owed = false;
    _file_changed();
}

void BetLedger::_keep_aside(int recovered) {
    auto copy = [this](int i) {
        return _save_path + CORRUPT_SUFFIX + (i == 0 ? QString() : QStringLiteral(".%1").arg(i));
    };
    // The oldest go, also numbers an earlier version left beyond the kept ones.
    const QFileInfo info(_save_path);
    const QString prefix = info.fileName() + CORRUPT_SUFFIX + QLatin1Char('.');
    const QStringList numbered = info.dir().entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QString& name : numbered) {
        bool ok = false;
        const int i = name.mid(prefix.size()).toInt(&ok);
        if (ok && i >= KEEP_ASIDE_COPIES - 1) QFile::remove(info.dir().filePath(name));
    }
    for (int i = KEEP_ASIDE_COPIES - 2; i >= 0; --i)
        if (QFileInfo::exists(copy(i))) QFile::rename(copy(i), copy(i + 1));
    // A copy that would not move out of the way is replaced.
    QFile::remove(copy(0));
    const QString aside = QFile::rename(_save_path, copy(0)) ? copy(0) : QString();
    if (aside.isEmpty()) {
        qWarning("[ledger] %s is damaged and could not be kept aside; %d bets recovered", qPrintable(_save_path),
                 recovered);
    } else {
        qWarning("[ledger] %s is damaged; kept as %s, %d bets recovered", qPrintable(_save_path), qPrintable(aside),
                 recovered);
    }
}
