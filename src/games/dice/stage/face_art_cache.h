#pragma once

#include <QHash>
#include <QImage>
#include <QString>

// Packaged face images of one symbol set, looked up once per id for the life
// of the process: a missing file is remembered as none, so later draws never
// touch the package again.
class FaceArtCache {
public:
    explicit FaceArtCache(QString dir) : _dir(std::move(dir)) {}

    // The image of id ("<dir><id>.png"), or a null image when there is none.
    QImage art(const QString& id);
    // Points the set at another folder (a content pack, a test) and forgets what was cached.
    void use_dir(const QString& dir);
    const QString& dir() const { return _dir; }
    // How many times a file was looked up (each id once while cached).
    int lookups() const { return _lookups; }

private:
    QString _dir;
    QHash<QString, QImage> _cache;
    int _lookups = 0;
};
