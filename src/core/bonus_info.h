#pragma once

#include <QJsonObject>
#include <QString>

// Whether a result row carried a bonus multiplier, and the texts shown for
// it. A default-made record means no bonus.
class BonusInfo {
public:
    static inline const QString PAID = QStringLiteral("paid");
    static inline const QString EMPTY = QStringLiteral("empty");
    static inline const QString EMPTY_TYPE = QStringLiteral("DISPLAY_ONLY_EMPTY_ROUND_BONUS");

    // PAID, EMPTY or empty for none.
    QString kind;
    int multiplier = 0;

    bool is_none() const { return kind.isEmpty(); }

    static BonusInfo of(const QJsonObject& result);
    static bool is_paid(const BonusInfo& info) { return info.kind == PAID; }
    static bool is_empty_event(const BonusInfo& info) { return info.kind == EMPTY; }
    static QString headline(const BonusInfo& info);
    static QString note(const BonusInfo& info);
    static QString tag(const BonusInfo& info);

private:
    static int _whole(const QJsonValue& value);
};
