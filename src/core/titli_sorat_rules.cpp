/*
 * Maps the twelve symbol ids to numbers, names and bet bodies, re-derives a round's draw from its
 * seeds, and serves the symbols' pictures with their frame timing. Symbol lookups go through
 * index_of, so position in IDS decides number, label and Hindi name alike. Picture calls go
 * through anim, which asks the installed source for the sheet and reuses its cached cut while that
 * sheet is unchanged. texture cuts its still from the same sheet, while loop_frame turns a time
 * into a frame index using the per-symbol art table. The caches are shared by the whole process
 * and hold no lock, so picture calls belong on one thread.
 */
#include "core/titli_sorat_rules.h"

#include "core/fair_verifier.h"
#include "core/number_bet.h"
#include "core/points.h"
#include "core/seeded_outcome.h"
#include "engine/crypto.h"

#include <algorithm>
#include <cmath>

namespace {

// The art tables; a symbol without an entry takes the default.
struct Art {
    double zoom = 1.0;
    double fps = 11.0;
    // Seconds the first frame of the loop is held after each pass.
    double rest = 0.45;
    // Sheet frame used for the still picture.
    int still = 0;
    int first = -1;  // -1: the whole sheet
    int last = -1;
    // Plays first to last and back again instead of jumping back to the first frame.
    bool pingpong = false;
};

const QHash<QString, Art>& art_table() {
    static const QHash<QString, Art> t{
        {QStringLiteral("rabbit"), {1.15, 11.0, 0.55, 0, -1, -1, false}},
        {QStringLiteral("umbrella"), {1.0, 11.0, 0.0, 0, 1, 8, true}},
        {QStringLiteral("pigeon"), {1.4, 11.0, 0.45, 0, -1, -1, false}},
        {QStringLiteral("ball"), {1.0, 11.0, 0.0, 0, 1, 8, true}},
        {QStringLiteral("butterfly"), {1.3, 11.0, 0.0, 0, -1, -1, false}},
        {QStringLiteral("sun"), {}},
        {QStringLiteral("rose"), {1.0, 7.0, 0.3, 5, -1, -1, false}},
        {QStringLiteral("diya"), {1.0, 9.0, 0.0, 0, 1, 8, true}},
        {QStringLiteral("spinning_top"), {1.0, 14.0, 0.0, 0, 5, 8, false}},
        {QStringLiteral("cow"), {1.0, 8.0, 0.5, 0, 1, 8, false}},
        {QStringLiteral("kite"), {1.0, 9.0, 0.0, 0, 1, 8, false}},
        {QStringLiteral("bucket"), {1.0, 8.0, 0.5, 0, 1, 8, false}},
    };
    return t;
}

Art art_of(const QString& s) { return art_table().value(s); }

// The picture caches, keyed by symbol id. A frame-cache entry is good while
// the sheet object it was built from is the one the lookup hands out.
struct Caches {
    std::function<QImage(const QString&)> source;
    QHash<QString, QImage> stills;
    QHash<QString, TitliSoratRules::Anim> frames;
    QHash<QString, qint64> built_from;  // the sheet's cacheKey, 0 for none
};

Caches& caches() {
    static Caches c;
    return c;
}

// Calling an empty std::function throws, so having no source is answered with a null image.
QImage lookup(const QString& name) {
    const auto& source = caches().source;
    return source ? source(name) : QImage();
}

// Giving a missing sheet the key 0 lets anim cache "no sheet" the same way as a found one.
qint64 identity(const QImage& img) { return img.isNull() ? 0 : img.cacheKey(); }

}  // namespace

const QHash<QString, int>& TitliSoratRules::CODE_MAP() {
    static const QHash<QString, int> map = [] {
        QHash<QString, int> m;
        // Numbers are position + 1: rabbit is 1, bucket is 12.
        for (int i = 0; i < COUNT; ++i) m.insert(IDS[size_t(i)], i + 1);
        return m;
    }();
    return map;
}

bool TitliSoratRules::is_symbol(const QString& s) { return index_of(s) >= 0; }

// Exact, case-sensitive match; -1 for anything else, which the callers test before indexing the
// arrays.
int TitliSoratRules::index_of(const QString& s) {
    const auto it = std::find(IDS.begin(), IDS.end(), s);
    return it == IDS.end() ? -1 : int(it - IDS.begin());
}

QString TitliSoratRules::symbol_of_number(int n) { return n >= 1 && n <= COUNT ? IDS[size_t(n - 1)] : QString(); }

// An unknown id comes back unchanged, so there is still something to show; hindi returns empty
// instead.
QString TitliSoratRules::label(const QString& s) {
    const int i = index_of(s);
    return i >= 0 ? LABELS[size_t(i)] : s;
}

QString TitliSoratRules::hindi(const QString& s) {
    const int i = index_of(s);
    return i >= 0 ? HINDI[size_t(i)] : QString();
}

// The stake comes in as cents and is converted for the server. The key is the caller's, so a
// resend of the same bet can carry the same one.
QJsonObject TitliSoratRules::build_bet_payload(const QString& round_uuid, const QString& symbol, qint64 stake_cents,
                                               const QString& key) {
    QJsonObject body;
    body.insert(QStringLiteral("round_uuid"), round_uuid);
    body.insert(QStringLiteral("bet_type"), BET_TYPE);
    body.insert(QStringLiteral("selection"), symbol);
    body.insert(QStringLiteral("amount"), Points::to_api(stake_cents));
    body.insert(QStringLiteral("idempotency_key"), key);
    return body;
}

// The chips are whole points while both limits are cents, so they can't be compared directly.
QList<qint64> TitliSoratRules::chip_values(qint64 min_cents, qint64 max_cents) {
    return NumberBet::chips_or_minimum(CHIP_VALUES, min_cents, max_cents);
}

QString TitliSoratRules::multiplier_text(const RoundRecord& round) {
    const QJsonValue game = round.details.value(DETAILS_KEY);
    // A missing key gives an undefined value, which is no object either, so both cases end here.
    if (!game.isObject()) return {};
    const QJsonValue m = game.toObject().value(QStringLiteral("multiplier"));
    if (m.isUndefined() || m.isNull()) return {};
    return FairVerifier::outcome_text(m);
}

QString TitliSoratRules::result_symbol(const ResultRecord& row) { return is_symbol(row.code) ? row.code : QString(); }

QString TitliSoratRules::derive(const QString& server_seed, const QString& client_seed, qint64 nonce) {
    const QByteArray prefix = (SeededOutcome::base(server_seed, client_seed, nonce) + ':' + GAME_WORD + ':').toUtf8();
    return symbol_of([&prefix](int block) { return Crypto::sha256(prefix + QByteArray::number(block)); });
}

QString TitliSoratRules::symbol_of(const std::function<QByteArray(int)>& block) {
    const QList<SeededOutcome::Word> w = SeededOutcome::accepted_words(block, COUNT, 1);
    // The remainder picks the position: an accepted word of 25 gives 25 % 12 = 1, umbrella.
    return w.isEmpty() ? QString() : IDS[size_t(w.first().value % COUNT)];
}

TitliSoratRules::Check TitliSoratRules::verify(const FairnessRecord& f) {
    Check out;
    // No reveal, or a round drawn in house mode: not available, never failed.
    if (!NumberBet::begin_check(f, out)) return out;
    out.symbol = derive(f.server_seed_reveal, f.client_seed, f.nonce);
    out.available = true;
    // Position + 1, as in CODE_MAP; an empty symbol gives -1 + 1 = 0.
    out.derived = index_of(out.symbol) + 1;
    out.derived_outcome = label(out.symbol);
    // Both must hold: the commitment check and the same symbol id as the server's outcome.
    out.matches_server = out.commitment_ok && f.winning_outcome == out.symbol;
    if (!out.matches_server) out.reason = MISMATCH;
    return out;
}

// Everything cached came from the previous source, so it is dropped with it.
void TitliSoratRules::set_texture_source(std::function<QImage(const QString&)> source) {
    caches().source = std::move(source);
    release_cache();
}

// Asks the source on each call for a known symbol, so a replaced sheet is noticed by its changed
// key and cut again. An unusable or missing sheet is cached as an empty Anim.
TitliSoratRules::Anim TitliSoratRules::anim(const QString& s) {
    const QImage sheet = is_symbol(s) ? lookup(QStringLiteral("titli/anim/") + s) : QImage();
    Caches& c = caches();
    const auto built = c.built_from.constFind(s);
    if (built != c.built_from.constEnd() && built.value() == identity(sheet)) return c.frames.value(s);
    // The still was cut from the old sheet and must go with it, or texture would keep returning
    // it.
    c.stills.remove(s);
    Anim a;
    // Frames are square, so the width must be a whole multiple of the height: 2048 x 256 gives 8
    // frames, 2000 x 256 none. The height test also keeps the remainder from dividing by zero.
    if (!sheet.isNull() && sheet.height() > 0 && sheet.width() % sheet.height() == 0) {
        const int cell = sheet.height();
        a.sheet = sheet;
        a.frames = sheet.width() / cell;
        for (int i = 0; i < a.frames; ++i) a.frame_rects.append(QRect(i * cell, 0, cell, cell));
    }
    c.frames.insert(s, a);
    c.built_from.insert(s, identity(sheet));
    return a;
}

QImage TitliSoratRules::texture(const QString& s) {
    if (!is_symbol(s)) return {};
    // Must run before the stills lookup: anim removes a still whose sheet has changed. Without a
    // usable sheet the symbol's separate still picture is used.
    const Anim a = anim(s);
    if (a.is_empty()) return lookup(QStringLiteral("titli/") + s);
    Caches& c = caches();
    const auto hit = c.stills.constFind(s);
    if (hit != c.stills.constEnd()) return hit.value();
    const QRectF r = still_rect(s);
    // Zoom can give fractions: frame 0 of a 256 pixel cell at 1.15 becomes a 223 pixel square at
    // (17, 33), still ending at the cell's bottom edge.
    const int side = qRound(r.width());
    const QImage still = a.sheet.copy(QRect(qRound(r.left()), qRound(r.top()), side, side));
    c.stills.insert(s, still);
    return still;
}

QRectF TitliSoratRules::still_rect(const QString& s) {
    const Anim a = anim(s);
    if (a.is_empty()) return {};
    const QRectF cell = a.frame_rects[still_frame(s)];
    const double z = anim_zoom(s);
    if (z <= 1.0) return cell;
    // The lower middle of the frame: drawn into a square it shows the symbol
    // at the scale and on the baseline at which anim_rect shows a whole frame.
    const double w = cell.width() / z;
    return QRectF(cell.left() + (cell.width() - w) / 2.0, cell.height() - w, w, w);
}

// Scales the frame about the bottom centre of the square centred in rect, so it may reach outside
// rect. A 100 x 100 rect at the origin with zoom 1.4 gives (-20, -40), 140 wide, with its bottom
// still at 100.
QRectF TitliSoratRules::anim_rect(const QString& s, const QRectF& rect) {
    const double side = std::min(rect.width(), rect.height());
    const double z = anim_zoom(s);
    const QPointF c = rect.center();
    const double big = side * z;
    return QRectF(c.x() - big / 2.0, c.y() + side / 2.0 - big, big, big);
}

int TitliSoratRules::anim_frame(int frames, double t, double fps, double rest) {
    if (frames <= 1 || fps <= 0) return 0;
    const double play = frames / fps;
    const double u = std::fmod(std::max(t, 0.0), play + rest);
    if (u >= play) return 0;
    // Rounding could lift a time just before the end to frames, so the index is capped.
    return std::min(frames - 1, int(std::floor(u * fps)));
}

int TitliSoratRules::loop_frame(const QString& s, double t) {
    const Anim a = anim(s);
    const int n = a.is_empty() ? 1 : a.frames;
    const auto [lf, ll] = anim_loop(s);
    // The table's range is fitted to the real sheet: 5 to 8 on a 4-frame sheet becomes 3 to 3.
    // Clamping first beforehand keeps the bounds of the second clamp in order.
    const int first = std::clamp(lf < 0 ? 0 : lf, 0, n - 1);
    const int last = std::clamp(ll < 0 ? n - 1 : ll, first, n - 1);
    const int count = last - first + 1;
    const double fps = anim_fps(s);
    const double rest = anim_rest(s);
    if (anim_pingpong(s) && count > 2) {
        // Both end frames are shown once per cycle. For 1 to 8, count is 8 and the cycle has 14
        // steps: k = 0 to 7 gives 1 to 8, k = 8 gives 7, and k = 13 gives 2.
        const int k = anim_frame(2 * count - 2, t, fps, rest);
        return k < count ? first + k : first + (2 * count - 2 - k);
    }
    return first + anim_frame(count, t, fps, rest);
}

int TitliSoratRules::still_frame(const QString& s) {
    const Anim a = anim(s);
    if (a.is_empty()) return 0;
    // Rose asks for frame 5; a 4-frame sheet would give 3.
    return std::clamp(art_of(s).still, 0, a.frames - 1);
}

void TitliSoratRules::release_cache() {
    Caches& c = caches();
    c.stills.clear();
    c.frames.clear();
    // Has to be cleared together with frames: an entry left here would make anim take the missing
    // frames as current and return an empty Anim.
    c.built_from.clear();
}

double TitliSoratRules::anim_zoom(const QString& s) { return art_of(s).zoom; }
double TitliSoratRules::anim_fps(const QString& s) { return art_of(s).fps; }
double TitliSoratRules::anim_rest(const QString& s) { return art_of(s).rest; }
bool TitliSoratRules::anim_pingpong(const QString& s) { return art_of(s).pingpong; }
QPair<int, int> TitliSoratRules::anim_loop(const QString& s) {
    const Art a = art_of(s);
    return {a.first, a.last};
}
