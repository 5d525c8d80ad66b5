#include "core/ledger_entry.h"

#include "core/bet_ledger.h"
#include "core/j.h"

bool LedgerEntry::is_final_state(const QString& state) { return BetLedger::FINAL_STATES.contains(state); }

bool LedgerEntry::is_final() const { return is_final_state(state); }

QJsonObject LedgerEntry::to_json() const {
    QJsonObject o{
        {QStringLiteral("key"), key},
        {QStringLiteral("game"), game},
        {QStringLiteral("round_uuid"), round_uuid},
        {QStringLiteral("round_number"), round_number},
        {QStringLiteral("spot"), spot},
        {QStringLiteral("cents"), cents},
        {QStringLiteral("state"), state},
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
    e.state = J::text(o, QStringLiteral("state"));
    e.bet_uuid = J::text(o, QStringLiteral("bet_uuid"));
    e.payout_cents = J::num(o, QStringLiteral("payout_cents"));
    e.message = J::text(o, QStringLiteral("message"));
    e.payload = J::obj(o, QStringLiteral("payload"));
    e.sent_at = J::num(o, QStringLiteral("sent_at"));
    if (o.contains(QStringLiteral("winning_number"))) e.winning_number = o.value(QStringLiteral("winning_number"));
    return e;
}
