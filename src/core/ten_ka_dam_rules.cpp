#include "core/ten_ka_dam_rules.h"

#include "core/points.h"

QJsonObject TenKaDamRules::build_bet_payload(const QString& round_uuid, int number, qint64 stake_cents,
                                             const QString& key) {
    QJsonObject body;
    body.insert(QStringLiteral("round_uuid"), round_uuid);
    body.insert(QStringLiteral("bet_type"), BET_TYPE);
    body.insert(QStringLiteral("selection"), QString::number(number));
    body.insert(QStringLiteral("amount"), Points::to_api(stake_cents));
    body.insert(QStringLiteral("idempotency_key"), key);
    return body;
}

int TenKaDamRules::number_of_spot(const QString& spot) {
    bool ok = false;
    const int n = spot.trimmed().toInt(&ok);
    return ok && is_valid_number(n) ? n : 0;
}

QList<qint64> TenKaDamRules::chip_values(qint64 min_cents, qint64 max_cents) {
    QList<qint64> out;
    for (const qint64 v : CHIP_VALUES) {
        const qint64 c = v * 100;
        if ((min_cents <= 0 || c >= min_cents) && (max_cents <= 0 || c <= max_cents)) out.append(c);
    }
    if (min_cents > 0 && !out.contains(min_cents)) out.prepend(min_cents);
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
    if (text.endsWith(QLatin1String("0000")) && text.size() - 4 > point) text.chop(4);
    if (text.endsWith(QLatin1String(".00"))) text.chop(3);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}
