#include "core/ledger_entry.h"

#include "core/bet_ledger.h"
#include "core/j.h"

namespace {
struct Named {
    LedgerEntry::State state;
    const char* text;
};
constexpr Named NAMES[] = {
    {LedgerEntry::State::SENDING, "sending"},   {LedgerEntry::State::ACCEPTED, "accepted"},
    {LedgerEntry::State::UNKNOWN, "unknown"},   {LedgerEntry::State::REJECTED, "rejected"},
    {LedgerEntry::State::WON, "won"},           {LedgerEntry::State::LOST, "lost"},
    {LedgerEntry::State::VOID, "void"},         {LedgerEntry::State::REFUNDED, "refunded"},
    {LedgerEntry::State::REVERSED, "reversed"},
};
}  // namespace

bool LedgerEntry::is_final_state(const QString& state) { return BetLedger::FINAL_STATES.contains(state); }

bool LedgerEntry::is_final_state(State state) { return state != State::OTHER && is_final_state(text_of(state)); }

LedgerEntry::State LedgerEntry::state_of(const QString& text) {
    if (text.isEmpty()) return State::NONE;
    for (const Named& n : NAMES)
        if (text == QLatin1String(n.text)) return n.state;
    return State::OTHER;
}

QString LedgerEntry::text_of(State state) {
    for (const Named& n : NAMES)
        if (n.state == state) return QString::fromLatin1(n.text);
    return QString();
}

QString LedgerEntry::state_text() const { return state == State::OTHER ? other_state : text_of(state); }

void LedgerEntry::set_state_text(const QString& text) {
    state = state_of(text);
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
    if (has_winning_number()) o.insert(QStringLiteral("winning_number"), winning_number);
    return o;
}

LedgerEntry LedgerEntry::from_json(const QJsonObject& o) {
    LedgerEntry e;
    e.key = J::text(o, QStringLiteral("key"));
    e.game = J::text(o, QStringLiteral("game"));
    e.round_uuid = J::text(o, QStringLiteral("round_uuid"));
    e.round_number = J::num(o, QStringLiteral("round_number"));
    e.spot = J::text(o, QStringLiteral("spot"));
    e.cents = J::num(o, QStringLiteral("cents"));
    e.set_state_text(J::text(o, QStringLiteral("state")));
    e.bet_uuid = J::text(o, QStringLiteral("bet_uuid"));
    e.payout_cents = J::num(o, QStringLiteral("payout_cents"));
    e.message = J::text(o, QStringLiteral("message"));
    e.payload = J::obj(o, QStringLiteral("payload"));
    e.sent_at = J::num(o, QStringLiteral("sent_at"));
    if (o.contains(QStringLiteral("winning_number"))) e.winning_number = o.value(QStringLiteral("winning_number"));
    return e;
}
