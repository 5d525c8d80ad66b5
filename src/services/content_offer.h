#pragma once

#include "services/pack_manifest.h"

#include <QJsonObject>
#include <QString>

// What the server's current release of a game means for this app: a new
// signed pack to download, a pack that was refused, a step back to the
// previous pack, or no pack at all any more.
struct ContentOffer {
    static inline const QString DOWNLOAD = QStringLiteral("download");
    static inline const QString INVALID = QStringLiteral("invalid");
    static inline const QString ROLLBACK = QStringLiteral("rollback");
    static inline const QString RESET = QStringLiteral("reset");

    QString kind;
    QString name;          // the game's display name
    QJsonObject release;   // uuid, number (download and rollback)
    QJsonObject package;   // the server's package object (download)
    PackManifest manifest; // the accepted manifest (download)
    QString url;           // where the archive is fetched from (download)
    qint64 size = 0;       // package.size in bytes (download)
    bool busy = false;     // an apply is running (download)
    QString error;         // the last apply's failure, or why the pack was refused (invalid)

    QString release_uuid() const { return release.value(QStringLiteral("uuid")).toString(); }
};
