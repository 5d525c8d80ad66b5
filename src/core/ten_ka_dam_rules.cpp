/*
 * Builds bet bodies, reads spots and prepares the chips and multiplier text for display, leaving
 * payload and money arithmetic to NumberBet and Points.
 */
#include "core/ten_ka_dam_rules.h"

#include "core/number_bet.h"
#include "core/points.h"

QJsonObject TenKaDamRules::build_bet_payload(const QString& round_uuid, int number, qint64 stake_cents,
                                             const QString& key) {
    return NumberBet::payload(BET_TYPE, round_uuid, number, stake_cents, key);
}

int TenKaDamRules::number_of_spot(const QString& spot) {
    const int n = NumberBet::whole_number(spot, QString());
    // 0 is free to mean no number because valid ones start at 1.
    return is_valid_number(n) ? n : 0;
}

QList<qint64> TenKaDamRules::chip_values(qint64 min_cents, qint64 max_cents) {
    QList<qint64> out = NumberBet::chips_within(CHIP_VALUES, min_cents, max_cents);
    if (min_cents > 0 && !out.contains(min_cents)) out.prepend(min_cents);
    // Cutting at the end keeps a minimum prepended above.
    if (out.size() > MAX_CHIPS) out.resize(MAX_CHIPS);
    return out;
}

qint64 TenKaDamRules::potential_return(qint64 stake_cents, const QString& multiplier) {
    return Points::multiply(stake_cents, multiplier);
}

QString TenKaDamRules::multiplier_label(const QString& multiplier) {
    QString text = multiplier.trimmed();
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // Without a point the zeros are the number itself ("10000").
    if (point < 0) return text;
    // The size test keeps the cut right of the point: "9.500000" becomes "9.50".
    if (text.endsWith(QLatin1String("0000")) && text.size() - 4 > point) text.chop(4);
    if (text.endsWith(QLatin1String(".00"))) text.chop(3);
    // "9.0000" loses four zeros and reaches here as "9.", so the bare point goes too.
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}
