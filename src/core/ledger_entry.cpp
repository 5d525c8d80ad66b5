/*
 * Converts a bet record to and from JSON, and its state between enum and text. One name table
 * serves both directions of the state conversion, while which states are final comes from the
 * ledger's own list of texts. The record is written in two ways, as an object and straight as
 * text, which must agree on members and order. Reading goes through the lenient readers, so a
 * damaged record still gives an entry.
 */
#include "core/ledger_entry.h"

#include "core/bet_ledger.h"
#include "core/j.h"
#include "core/json_text.h"

#include <cstring>

namespace {
struct Named {
    LedgerEntry::State state;
    const char16_t* text;
};
// A state missing here has no text: it is written as empty and its name reads back as OTHER. NONE
// and OTHER are left out on purpose, being handled by the functions below.
constexpr Named NAMES[] = {
    {LedgerEntry::State::SENDING, u"sending"},   {LedgerEntry::State::ACCEPTED, u"accepted"},
    {LedgerEntry::State::UNKNOWN, u"unknown"},   {LedgerEntry::State::REJECTED, u"rejected"},
    {LedgerEntry::State::WON, u"won"},           {LedgerEntry::State::LOST, u"lost"},
    {LedgerEntry::State::VOID, u"void"},         {LedgerEntry::State::REFUNDED, u"refunded"},
    {LedgerEntry::State::REVERSED, u"reversed"},
};

// Copies a literal's text without its terminating zero; one past it.
template <qsizetype N>
char* put(char* at, const char (&text)[N]) {
    // N counts the terminating zero: "{}" has N = 3 and two bytes are copied.
    std::memcpy(at, text, N - 1);
    return at + N - 1;
}

// The text of a named state; empty for NONE and OTHER.
QStringView state_name(LedgerEntry::State state) {
    for (const Named& n : NAMES)
        if (n.state == state) return QStringView(n.text);
    return QStringView();
}
}  // namespace

bool LedgerEntry::is_final_state(const QString& state) { return BetLedger::FINAL_STATES.contains(state); }

// NONE and OTHER are not in the name table, so their bits stay clear and they never count as
// final.
bool LedgerEntry::is_final_state(State state) {
    // Worked out once from the final texts: this is asked for every row of a listing.
    static const quint32 FINAL = [] {
        quint32 bits = 0;
        // One bit per state, at its enum value: WON is 5, so a final "won" sets 1 << 5 = 32. The
        // enum must stay within 32 values.
        for (const Named& n : NAMES)
            if (is_final_state(QString::fromUtf16(n.text))) bits |= 1u << int(n.state);
        return bits;
    }();
    return (FINAL >> int(state)) & 1u;
}

// The match is exact and case-sensitive: "Won" gives OTHER, not WON.
LedgerEntry::State LedgerEntry::state_of(const QString& text) {
    if (text.isEmpty()) return State::NONE;
    for (const Named& n : NAMES)
        if (text == QStringView(n.text)) return n.state;
    return State::OTHER;
}

QString LedgerEntry::text_of(State state) { return state_name(state).toString(); }

QString LedgerEntry::state_text() const { return state == State::OTHER ? other_state : text_of(state); }

void LedgerEntry::set_state_text(const QString& text) {
    state = state_of(text);
    // Cleared for named states, so a leftover text cannot make two otherwise equal entries compare
    // unequal.
    other_state = state == State::OTHER ? text : QString();
}

QJsonObject LedgerEntry::to_json() const {
    QJsonObject o{
        {QStringLiteral("key"), key},
        {QStringLiteral("game"), game},
        {QStringLiteral("round_uuid"), round_uuid},
        {QStringLiteral("round_number"), round_number},
        {QStringLiteral("spot"), spot},
        {QStringLiteral("cents"), cents},
        {QStringLiteral("state"), state_text()},
        {QStringLiteral("bet_uuid"), bet_uuid},
        {QStringLiteral("payout_cents"), payout_cents},
        {QStringLiteral("message"), message},
        {QStringLiteral("payload"), payload},
        {QStringLiteral("sent_at"), sent_at},
    };
    // Left out while undefined, so that reading the entry back finds no key and leaves it
    // undefined.
    if (has_winning_number()) o.insert(QStringLiteral("winning_number"), winning_number);
    return o;
}

// A member added to to_json() must be added here too, at its sorted place, and to from_json() to
// be read back.
void LedgerEntry::append_json_text(QByteArray& out) const {
    // The members in to_json()'s sorted order, written at a raw position:
    // a listing rewrites every open entry.
    const QStringView state_view = state == State::OTHER ? QStringView(other_state) : state_name(state);
    // Room for the names and punctuation below and four integers.
    constexpr qsizetype FIXED = 160 + 4 * JsonText::MAX_INTEGER_SIZE;
    // Each string written before the payload has its worst case counted here, as the raw writes
    // check nothing. A new string member needs its own term, in the call for its half of the
    // record.
    char* p = JsonText::extend(out, FIXED + JsonText::max_string_size(bet_uuid) + JsonText::max_string_size(game) +
                                        JsonText::max_string_size(key) + JsonText::max_string_size(message));
    p = put(p, R"({"bet_uuid":)");
    p = JsonText::write_string(p, bet_uuid);
    p = put(p, R"(,"cents":)");
    p = JsonText::write_integer(p, cents);
    p = put(p, R"(,"game":)");
    p = JsonText::write_string(p, game);
    p = put(p, R"(,"key":)");
    p = JsonText::write_string(p, key);
    p = put(p, R"(,"message":)");
    p = JsonText::write_string(p, message);
    p = put(p, R"(,"payload":)");
    if (payload.isEmpty()) {
        p = put(p, "{}");
        JsonText::cut_at(out, p);
    } else {
        // append_object adds at the buffer's end, so the spare room has to go first, or the
        // payload would land after unwritten bytes.
        JsonText::cut_at(out, p);
        JsonText::append_object(out, payload);
    }
    // The payload may have moved the buffer, so the old position is dropped and a new one taken,
    // with room for the remaining members.
    p = JsonText::extend(out, FIXED + JsonText::max_string_size(round_uuid) + JsonText::max_string_size(spot) +
                                  JsonText::max_string_size(state_view));
    p = put(p, R"(,"payout_cents":)");
    p = JsonText::write_integer(p, payout_cents);
    p = put(p, R"(,"round_number":)");
    p = JsonText::write_integer(p, round_number);
    p = put(p, R"(,"round_uuid":)");
    p = JsonText::write_string(p, round_uuid);
    p = put(p, R"(,"sent_at":)");
    p = JsonText::write_integer(p, sent_at);
    p = put(p, R"(,"spot":)");
    p = JsonText::write_string(p, spot);
    p = put(p, R"(,"state":)");
    p = JsonText::write_string(p, state_view);
    JsonText::cut_at(out, p);
    // Sorts after "state", so it comes last. It is kept as sent and may be of any JSON type, hence
    // the general writer.
    if (has_winning_number()) {
        out.append(R"(,"winning_number":)");
        JsonText::append_value(out, winning_number);
    }
    out.append('}');
}

LedgerEntry LedgerEntry::from_json(const QJsonObject& o) {
    LedgerEntry e;
    e.key = J::text(o, QStringLiteral("key"));
    e.game = J::text(o, QStringLiteral("game"));
    e.round_uuid = J::text(o, QStringLiteral("round_uuid"));
    e.round_number = J::num(o, QStringLiteral("round_number"));
    e.spot = J::text(o, QStringLiteral("spot"));
    e.cents = J::num(o, QStringLiteral("cents"));
    // Goes through the setter so that a status without a name keeps its text in other_state; a
    // missing state reads as NONE.
    e.set_state_text(J::text(o, QStringLiteral("state")));
    e.bet_uuid = J::text(o, QStringLiteral("bet_uuid"));
    e.payout_cents = J::num(o, QStringLiteral("payout_cents"));
    e.message = J::text(o, QStringLiteral("message"));
    e.payload = J::obj(o, QStringLiteral("payload"));
    e.sent_at = J::num(o, QStringLiteral("sent_at"));
    // Tests for the key, not the value: an explicit null is kept and counts as a winning number,
    // unlike a missing key.
    if (o.contains(QStringLiteral("winning_number"))) e.winning_number = o.value(QStringLiteral("winning_number"));
    return e;
}
