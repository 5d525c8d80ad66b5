/*
 * Serves the animal table of the game and its betting and fairness helpers. animals() reads the
 * packaged table, lays the content pack's accepted values over it through merge_overrides and
 * keeps the result in one shared cache; config, display_name and label all read through it. The
 * pack is reached only through content_source, so a pack takes effect at the next lookup after its
 * functions are set. Bets, spot ids, chips and the round check hand the game's constants to
 * NumberBet.
 */
#include "core/ping_pong_animals.h"

#include "core/number_bet.h"
#include "core/j.h"
#include "core/points.h"
#include "core/seeded_outcome.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

PingPongAnimals::ContentSource PingPongAnimals::content_source;

namespace {

// Matches no pack path, so the first lookup derives the table.
const QString NOT_DERIVED = QStringLiteral("\x01");

// effective is the merged table and effective_for the pack path it was built from. An empty path
// is a real value there, meaning no pack, so it cannot also mark a table not yet built.
struct Caches {
    QJsonObject packaged;
    QJsonObject effective;
    QString effective_for = NOT_DERIVED;
};

Caches& caches() {
    static Caches c;
    return c;
}

}  // namespace

// Numbers start at 1 and the array at 0: 8 reads IDS[7], "horse".
QString PingPongAnimals::id_of(int n) { return is_number(n) ? IDS[size_t(n - 1)] : QString(); }

int PingPongAnimals::number_of(const QString& id) {
    for (size_t i = 0; i < IDS.size(); ++i)
        if (IDS[i] == id) return int(i) + 1;
    return 0;
}

QJsonObject PingPongAnimals::animals() {
    Caches& c = caches();
    bool reread = false;
    // An empty table counts as not loaded, so a failed read is tried again on the next call.
    // reread then forces a new merge even though the pack path has not changed.
    if (c.packaged.isEmpty()) {
        c.packaged = read_table(DATA_FILE);
        reread = !c.packaged.isEmpty();
    }
    const QString pack = pack_path(PACK_DATA);
    // The path is the only key: a pack file rewritten under the same path is not read again.
    if (pack != c.effective_for || reread) {
        c.effective_for = pack;
        // An unreadable pack file gives an empty table, and merging that leaves the packaged data
        // as it is.
        c.effective = pack.isEmpty() ? c.packaged : merge_overrides(c.packaged, read_table(pack));
    }
    return c.effective;
}

QJsonObject PingPongAnimals::config(const QString& id) {
    const QJsonValue v = animals().value(id);
    return v.isObject() ? v.toObject() : QJsonObject();
}

QString PingPongAnimals::display_name(const QString& id) {
    const QString name = J::text(config(id), QStringLiteral("name"));
    if (!name.isEmpty()) return name;
    if (id.isEmpty()) return id;
    return id.left(1).toUpper() + id.mid(1);
}

QString PingPongAnimals::label(int n) {
    if (!is_number(n)) return {};
    return QStringLiteral("%1 \u00b7 %2").arg(n).arg(display_name(id_of(n)));
}

std::pair<QColor, QColor> PingPongAnimals::tile_colors(int n) {
    return is_number(n) ? TILES[size_t(n - 1)] : NEUTRAL_TILE;
}

// --- asset names ---

QString PingPongAnimals::asset_path(const QString& rel) {
    if (rel.isEmpty()) return {};
    if (rel.startsWith(PACKAGED_ROOT)) return rel;
    return ASSET_DIR + rel;
}

// Lower-cases what follows either asset root: ":/assets/Ui/Bell.wav" gives "ui/bell.wav". A full
// path under neither root, such as DATA_FILE, gives an empty name.
QString PingPongAnimals::content_rel(const QString& path) {
    const QString full = asset_path(path);
    if (full.startsWith(ASSET_DIR)) return full.mid(ASSET_DIR.size()).toLower();
    if (full.startsWith(SHARED_ASSET_DIR)) return full.mid(SHARED_ASSET_DIR.size()).toLower();
    return {};
}

bool PingPongAnimals::has_pack() { return content_source.has_content && content_source.has_content(); }

QString PingPongAnimals::pack_path(const QString& rel) {
    // Calling an empty std::function throws, so both functions are tested before use.
    if (!has_pack() || !content_source.content_path) return {};
    return content_source.content_path(rel);
}

// --- data and overrides ---

QJsonObject PingPongAnimals::read_table(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    // A parse error leaves a null document, which ends here just like a file whose top level is an
    // array.
    if (!doc.isObject()) return {};
    const QJsonValue animals = doc.object().value(QStringLiteral("animals"));
    return animals.isObject() ? animals.toObject() : QJsonObject();
}

bool PingPongAnimals::passes(const QJsonValue& value, const Bound& bound) {
    if (!value.isDouble()) return false;
    const double v = value.toDouble();
    // NaN needs its own test because both comparisons are false for it and would let it through.
    // For "size", 1.5 passes and 1.6 fails; for "cols", 8 passes and 8.5 fails.
    if (std::isnan(v) || v < bound.lo || v > bound.hi) return false;
    return !bound.whole || v == std::floor(v);
}

// One bad entry rejects the whole list, so an animation never plays a partly accepted frame order.
bool PingPongAnimals::frames_pass(const QJsonValue& value) {
    if (!value.isArray()) return false;
    const QJsonArray list = value.toArray();
    if (list.isEmpty() || list.size() > FRAMES_MAX) return false;
    const Bound entry{"frame", 0, FRAME_INDEX_MAX, true};
    for (const QJsonValue& v : list)
        if (!passes(v, entry)) return false;
    return true;
}

namespace {

// The value as it is taken: whole bounds store a whole number.
QJsonValue taken(const QJsonValue& v, const PingPongAnimals::Bound& b) {
    return b.whole ? QJsonValue(qint64(v.toDouble())) : v;
}

// A missing key reads as an undefined value, which passes() refuses, so the record keeps what it
// had. A value that passes is stored even if the record lacked that key.
template <size_t N>
void take_bounded(QJsonObject& into, const QJsonObject& over, const std::array<PingPongAnimals::Bound, N>& bounds) {
    for (const auto& b : bounds) {
        const QString key = QString::fromLatin1(b.key);
        const QJsonValue v = over.value(key);
        if (PingPongAnimals::passes(v, b)) into.insert(key, taken(v, b));
    }
}

}  // namespace

QJsonObject PingPongAnimals::merge_overrides(const QJsonObject& base, const QJsonObject& over) {
    // QJsonObject copies are values, so editing the copy never touches base.
    QJsonObject out = base;
    // Walks the packaged ids, so an id found only in the pack is ignored and a pack cannot add an
    // animal.
    for (auto it = out.begin(); it != out.end(); ++it) {
        const QJsonValue over_v = over.value(it.key());
        if (!over_v.isObject() || !it.value().isObject()) continue;
        const QJsonObject o = over_v.toObject();
        QJsonObject rec = it.value().toObject();
        take_bounded(rec, o, OVERRIDE_SIZE);

        const QJsonValue rec_sound = rec.value(QStringLiteral("sound"));
        const QJsonValue o_sound = o.value(QStringLiteral("sound"));
        // Both sides must have the object: a pack can tune a packaged sound but not give one to an
        // animal without it.
        if (rec_sound.isObject() && o_sound.isObject()) {
            QJsonObject s = rec_sound.toObject();
            take_bounded(s, o_sound.toObject(), OVERRIDE_SOUND);
            rec.insert(QStringLiteral("sound"), s);
        }

        const QJsonValue rec_anims = rec.value(QStringLiteral("anims"));
        const QJsonValue o_anims = o.value(QStringLiteral("anims"));
        if (rec_anims.isObject() && o_anims.isObject()) {
            QJsonObject anims = rec_anims.toObject();
            const QJsonObject o_a = o_anims.toObject();
            // As with the ids, only animations already in the packaged record are visited.
            for (auto a = anims.begin(); a != anims.end(); ++a) {
                const QJsonValue oa = o_a.value(a.key());
                if (!oa.isObject() || !a.value().isObject()) continue;
                const QJsonObject src = oa.toObject();
                QJsonObject rec_a = a.value().toObject();
                take_bounded(rec_a, src, OVERRIDE_ANIM);
                for (const QString& flag : OVERRIDE_FLAGS) {
                    const QJsonValue f = src.value(flag);
                    // Only true and false count; 0, 1 or "true" leave the flag unchanged.
                    if (f.isBool()) rec_a.insert(flag, f);
                }
                const QJsonValue frames = src.value(QStringLiteral("frames"));
                if (frames_pass(frames)) {
                    QJsonArray whole;
                    for (const QJsonValue& v : frames.toArray()) whole.append(qint64(v.toDouble()));
                    rec_a.insert(QStringLiteral("frames"), whole);
                }
                a.value() = rec_a;
            }
            rec.insert(QStringLiteral("anims"), anims);
        }
        // toObject() returned a copy, so the edited record must be written back, as the inner
        // objects were, or the changes would be lost.
        it.value() = rec;
    }
    return out;
}

// --- betting ---

QJsonObject PingPongAnimals::build_bet_payload(const QString& round_uuid, int number, qint64 stake_cents,
                                               const QString& key) {
    return NumberBet::payload(BET_TYPE, round_uuid, number, stake_cents, key);
}

QString PingPongAnimals::spot_id(int n) { return QStringLiteral("number:%1").arg(n); }

int PingPongAnimals::number_of_spot(const QString& spot) {
    // The range is not checked here: "number:99" gives 99, so is_number has to decide whether it
    // names an animal. "number:7b" gives 0.
    return NumberBet::whole_number(spot, QStringLiteral("number:"));
}

QList<qint64> PingPongAnimals::chip_values(qint64 min_cents, qint64 max_cents) {
    // Limits of 2000 and 60000 cents leave 5000, 10000 and 50000. A minimum of 600000 is above the
    // largest chip, 500000, so the list is just the minimum.
    return NumberBet::chips_or_minimum(CHIP_VALUES, min_cents, max_cents);
}

QString PingPongAnimals::multiplier_text(const QJsonObject& round) {
    const QJsonValue details = round.value(QStringLiteral("details"));
    if (!details.isObject()) return {};
    const QJsonValue own = details.toObject().value(QStringLiteral("ping_pong"));
    if (!own.isObject()) return {};
    return J::text(own.toObject(), QStringLiteral("multiplier"));
}

QString PingPongAnimals::multiplier_text(const RoundRecord& round) {
    QJsonObject holder;
    // Wraps the record's details in the shape of a round object, so both overloads follow the same
    // lookup.
    holder.insert(QStringLiteral("details"), round.details);
    return multiplier_text(holder);
}

// --- fairness ---

int PingPongAnimals::derive(const QString& server_seed, const QString& client_seed, qint64 nonce) {
    // The drawn index counts from 0 and the animals from 1, so index 7 gives 8. GAME_WORD and
    // COUNT are inputs to the draw: changing either would make device results differ from rounds
    // drawn with the old values.
    return int(SeededOutcome::index(server_seed, client_seed, nonce, GAME_WORD, COUNT)) + 1;
}

FairnessCheck PingPongAnimals::verify(const FairnessRecord& f) {
    // The shared check, so a round not drawn in "fair" mode reads as
    // unavailable here as in the other number games.
    return NumberBet::verify(f, &derive);
}
