#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// A content pack's signed manifest as accepted by PackageVerifier: the
// pack's game, version, archive and files. Only a verified text becomes one.
struct PackManifest {
    struct File {
        QString path;  // a safe relative path
        qint64 size = 0;
        QString sha256;  // 64 lower-case hexadecimal digits
    };

    int format = 0;
    QString game;
    QString key_id;
    QString version;
    QString archive_sha256;
    qint64 archive_size = 0;
    QList<File> files;
    QJsonObject object;  // the whole signed object, other keys included

    bool empty() const { return files.isEmpty(); }
    qint64 unpacked_size() const {
        qint64 total = 0;
        for (const File& f : files) total += f.size;
        return total;
    }
};
