#pragma once

#include "services/app_config.h"
#include "services/content_public_key.h"

#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

// The packaged environment with one content-signing key trusted, written to
// path for a test's own app: keys are made at test time, never built in.
// Empty when the packaged file can't be read or written out.
inline QString write_trusting_environment(const QString& path, const QString& key_id, const QByteArray& public_der) {
    QFile packaged(AppConfig::ENVIRONMENT_PATH);
    if (!packaged.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromUtf8(packaged.readAll());
    const QString empty = ContentPublicKey::SETTING + QStringLiteral("=\"\"");
    if (!text.contains(empty)) return {};
    text.replace(empty, QString("%1=\"%2:%3\"").arg(ContentPublicKey::SETTING, key_id,
                                                    QString::fromLatin1(public_der.toBase64())));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return {};
    out.write(text.toUtf8());
    return out.commit() ? path : QString();
}
