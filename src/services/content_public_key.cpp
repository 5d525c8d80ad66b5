#include "services/content_public_key.h"

#include "services/app_config.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
constexpr int PEM_LINE = 64;
}

ContentPublicKey::Keys ContentPublicKey::keys() {
    const AppConfig* config = AppConfig::instance();
    return config ? parse(config->environment_text(SECTION, SETTING)) : Keys{};
}

ContentPublicKey::Keys ContentPublicKey::parse(const QString& text) {
    static const QRegularExpression KEY_ID(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]{0,63}$"));
    Keys out;
    for (const QString& item : text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts)) {
        const qsizetype colon = item.indexOf(':');
        if (colon <= 0) continue;
        const QString id = item.left(colon);
        const auto der = QByteArray::fromBase64Encoding(item.mid(colon + 1).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
        if (!KEY_ID.match(id).hasMatch() || !der || der.decoded.isEmpty()) continue;
        out.insert(id, pem(der.decoded));
    }
    return out;
}

QByteArray ContentPublicKey::pem(const QByteArray& der) {
    const QByteArray b64 = der.toBase64();
    QByteArray out = "-----BEGIN PUBLIC KEY-----\n";
    for (qsizetype i = 0; i < b64.size(); i += PEM_LINE) out += b64.mid(i, PEM_LINE) + '\n';
    out += "-----END PUBLIC KEY-----\n";
    return out;
}
