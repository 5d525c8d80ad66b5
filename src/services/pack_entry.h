#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The record of one installed content pack, as the content store's state
// file keeps it.
struct PackEntry {
    QString release;  // the server's release uuid
    qint64 number = 0;
    QString version;
    QString sha256;  // of the archive
    QString dir;     // the pack folder's full path
    QStringList files;
    QString installed_at;  // UTC, YYYY-MM-DDTHH:MM:SS

    bool empty() const { return sha256.isEmpty(); }
    QJsonObject to_json() const;
    // Read leniently; an entry without an archive hash comes back empty.
    static PackEntry from_json(const QJsonValue& value);
};
