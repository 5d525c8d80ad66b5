/*
 * Loads an image on first request and keeps the result, null included, until the folder changes.
 */
#include "games/dice/stage/face_art_cache.h"

#include <QFile>

QImage FaceArtCache::art(const QString& id) {
    const auto found = _cache.constFind(id);
    if (found != _cache.constEnd()) return *found;
    ++_lookups;
    QImage image;
    // No separator is added, so the folder must end in one.
    const QString path = _dir + id + QStringLiteral(".png");
    if (QFile::exists(path)) image.load(path);
    _cache.insert(id, image);
    return image;
}

void FaceArtCache::use_dir(const QString& dir) {
    _dir = dir;
    _cache.clear();
}
