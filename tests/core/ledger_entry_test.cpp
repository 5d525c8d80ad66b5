#include "core/ledger_entry.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// The entry's text as the ledger wrote it before it had a writer of its own:
// through QJsonDocument, with U+FEFF escaped.
QByteArray qt_text(const LedgerEntry& e) {
    return QJsonDocument(e.to_json()).toJson(QJsonDocument::Compact).replace("\xEF\xBB\xBF", "\\ufeff");
}

}  // namespace

TEST(LedgerEntry, TextIsWhatQtWritesForItsObject) {
    std::vector<LedgerEntry> entries(1);  // all defaults: no state, no winning number
    LedgerEntry intent;
    intent.key = "sw-0123456789abcdef0123456789abcdef";
    intent.game = "spin-wheel-12";
    intent.round_uuid = "0f8e2c4a-6b1d-4e3f-9a7c-5d2b8e1f4a6c";
    intent.spot = "7";
    intent.cents = 2500;
    intent.state = LedgerEntry::State::SENDING;
    intent.payload = QJsonObject{{"round_uuid", intent.round_uuid}, {"bet_type", "single_number"},
                                 {"selection", "7"}, {"amount", "25.00"}, {"idempotency_key", intent.key}};
    intent.sent_at = 1'700'000'000;
    entries.push_back(intent);

    const QString texts[] = {
        QStringLiteral("\"quoted\" \\ and /"),
        QStringLiteral("tab\tnew\nline\x01\x1f"),
        QStringLiteral("\uFEFFstarts, and in\uFEFFside"),
        QString::fromUtf8("caf\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80"),
        QString(QChar(0xd800)) + QStringLiteral("lone"),
    };
    const QJsonValue winning_numbers[] = {
        QJsonValue(QJsonValue::Null), QJsonValue(3), QJsonValue(-3), QJsonValue(2.5), QJsonValue(1e21),
        QJsonValue("\uFEFF7"),        QJsonValue(QJsonObject{{"n", 0.1}}), QJsonValue(QJsonArray{1, "2"}),
    };
    for (int i = 0; i < int(std::size(winning_numbers)); ++i) {
        const QString& t = texts[i % std::size(texts)];
        LedgerEntry e;
        e.key = e.game = e.round_uuid = e.spot = e.bet_uuid = e.message = t;
        e.set_state_text(t);  // a state the app does not know, kept as its text
        e.round_number = i % 2 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
        e.cents = -1 - i;
        e.payout_cents = qint64(1) << (40 + i);
        e.sent_at = -i;
        e.payload = QJsonObject{{t, t}, {"nested", QJsonObject{{"a", QJsonArray{t, 0.1, 1e21, QJsonValue::Null}}}}};
        e.winning_number = winning_numbers[i];
        entries.push_back(e);
    }
    for (LedgerEntry::State state : {LedgerEntry::State::ACCEPTED, LedgerEntry::State::UNKNOWN,
                                     LedgerEntry::State::REJECTED, LedgerEntry::State::WON}) {
        LedgerEntry e = intent;
        e.state = state;
        e.payload = QJsonObject();
        entries.push_back(e);
    }

    for (const LedgerEntry& e : entries) {
        QByteArray out = "\"k\":";
        e.append_json_text(out);
        EXPECT_EQ(out, "\"k\":" + qt_text(e)) << qt_text(e).toStdString();
        // And it reads back as the same entry.
        EXPECT_EQ(LedgerEntry::from_json(QJsonDocument::fromJson(out.mid(4)).object()), e) << qt_text(e).toStdString();
    }
}
