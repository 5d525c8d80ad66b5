#include "core/idempotency.h"

#include "engine/crypto.h"

#include <QRegularExpression>

namespace {
constexpr int PREFIX_MAX = 16;
constexpr int RANDOM_BYTES = 12;
}  // namespace

QString Idempotency::new_key(const QString& prefix) {
    const QByteArray random = Crypto::random_bytes(RANDOM_BYTES);
    // Without secure randomness there is no key: a guessable one could replay a bet.
    if (random.size() != RANDOM_BYTES) return QString();
    return prefix.left(PREFIX_MAX) + QLatin1Char('-') + QString::fromLatin1(random.toHex());
}

bool Idempotency::is_valid(const QString& key) {
    static const QRegularExpression PATTERN(QStringLiteral("\\A[A-Za-z0-9_-]{8,100}\\z"));
    return PATTERN.match(key).hasMatch();
}
