#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

// Golden vectors that the independent scripts in tools/ wrote to tests/core.
inline QJsonObject golden_vectors(const QString& file) {
    QFile f(QStringLiteral(MIROVEL_SOURCE_DIR) + "/tests/core/" + file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

inline QList<int> golden_ints(const QJsonValue& list) {
    QList<int> out;
    for (const QJsonValue& v : list.toArray()) out.append(v.toInt());
    return out;
}
