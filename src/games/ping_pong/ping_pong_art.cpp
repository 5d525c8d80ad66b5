/*
 * Resolves data paths to images and sounds, asking the pack's callbacks first and falling back to
 * files on disk, and draws thumbnails cut from a one-row atlas. Animation and sound records are
 * handed out only when the file they name can be found, so an empty record is the signal for
 * "none". Decoded clips, the packaged atlas, trimmed thumbnail bounds and tinted atlases live in
 * one shared cache. Bounds and tints are tied to the atlas image they came from and are dropped
 * when another atlas turns up.
 */
#include "games/ping_pong/ping_pong_art.h"

#include "core/j.h"
#include "core/ping_pong_animals.h"
#include "ui/paint_cache.h"

#include <QFile>
#include <QHash>
#include <QPainter>

#include <algorithm>

PingPongArt::ContentSource PingPongArt::content_source;

namespace {

// measured_atlas and tinted_atlas hold the cacheKey() of the image that used and tinted were made
// from; -1 stands for none yet.
struct Caches {
    bool atlas_loaded = false;
    QImage atlas;
    qint64 measured_atlas = -1;
    QHash<int, QRect> used;
    qint64 tinted_atlas = -1;
    QHash<QRgb, QImage> tinted;
    QHash<QString, std::shared_ptr<const AudioClip>> clips;
};

Caches& caches() {
    static Caches c;
    return c;
}

// A dot counts as an extension only after the last slash: "a/b.ogg" gives "a/b", while "a.b/c"
// stays whole.
QString base_of(const QString& rel) {
    const int slash = rel.lastIndexOf(QLatin1Char('/'));
    const int dot = rel.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? rel.left(dot) : rel;
}

}  // namespace

QImage PingPongArt::texture(const QString& rel) {
    const QString full = PingPongAnimals::asset_path(rel);
    if (full.isEmpty()) return {};
    const QString name = PingPongAnimals::content_rel(full);
    // An empty name means the path has no counterpart in a pack. A null image from the pack is no
    // failure either: both cases go on to the file on disk.
    if (PingPongAnimals::has_pack() && !name.isEmpty() && content_source.content_texture) {
        QImage img = content_source.content_texture(name);
        if (!img.isNull()) return img;
    }
    return QFile::exists(full) ? QImage(full) : QImage();
}

std::shared_ptr<const AudioClip> PingPongArt::stream(const QString& rel) {
    const QString full = PingPongAnimals::asset_path(rel);
    if (full.isEmpty()) return nullptr;
    const QString name = PingPongAnimals::content_rel(full);
    if (PingPongAnimals::has_pack() && !name.isEmpty() && content_source.content_stream) {
        // Pack clips are returned without entering the cache below, which is keyed by the full
        // path of the packaged file.
        if (auto clip = content_source.content_stream(base_of(name))) return clip;
    }
    // Packaged calls are decoded once; they are small and replayed often.
    Caches& c = caches();
    const auto it = c.clips.constFind(full);
    if (it != c.clips.constEnd()) return it.value();
    auto clip = QFile::exists(full) ? AudioClip::load(full) : nullptr;
    // A failed load is not remembered, so the next call tries the file again.
    if (clip) c.clips.insert(full, clip);
    return clip;
}

bool PingPongArt::texture_exists(const QString& rel) {
    const QString full = PingPongAnimals::asset_path(rel);
    if (full.isEmpty()) return false;
    if (QFile::exists(full)) return true;
    const QString name = PingPongAnimals::content_rel(full);
    return !name.isEmpty() && !PingPongAnimals::pack_path(name).isEmpty();
}

bool PingPongArt::sound_exists(const QString& rel) {
    const QString full = PingPongAnimals::asset_path(rel);
    if (full.isEmpty()) return false;
    if (QFile::exists(full)) return true;
    const QString name = PingPongAnimals::content_rel(full);
    if (name.isEmpty()) return false;
    const QString base = base_of(name);
    // Both extensions are tried whatever the data path says, because stream() asks the pack by
    // base name.
    return !PingPongAnimals::pack_path(base + QStringLiteral(".ogg")).isEmpty() || !PingPongAnimals::pack_path(base + QStringLiteral(".wav")).isEmpty();
}

QJsonObject PingPongArt::anim(const QString& id, const QString& action) {
    const QJsonValue v = J::obj(PingPongAnimals::config(id), QStringLiteral("anims")).value(action);
    if (!v.isObject()) return {};
    const QJsonObject a = v.toObject();
    const QJsonValue sheet = a.value(QStringLiteral("sheet"));
    // A missing or non-string sheet is treated like a sheet that does not exist.
    return sheet.isString() && texture_exists(sheet.toString()) ? a : QJsonObject();
}

bool PingPongArt::has_art(const QString& id) {
    for (const QString& action : PingPongAnimals::ACTIONS)
        if (!anim(id, action).isEmpty()) return true;
    return false;
}

QJsonObject PingPongArt::sound(const QString& id) {
    const QJsonObject s = J::obj(PingPongAnimals::config(id), QStringLiteral("sound"));
    const QJsonValue path = s.value(QStringLiteral("path"));
    return path.isString() && sound_exists(path.toString()) ? s : QJsonObject();
}

// --- thumbnails ---

QImage PingPongArt::thumbs() {
    if (PingPongAnimals::has_pack() && content_source.content_texture) {
        QImage img = content_source.content_texture(PingPongAnimals::THUMBS);
        if (!img.isNull()) return img;
    }
    Caches& c = caches();
    if (!c.atlas_loaded) {
        // Set before the attempt, so a missing atlas file is looked for once and not at every
        // paint.
        c.atlas_loaded = true;
        const QString path = PingPongAnimals::asset_path(PingPongAnimals::THUMBS);
        if (QFile::exists(path)) c.atlas = QImage(path);
    }
    return c.atlas;
}

QRect PingPongArt::thumb_region(int n) {
    const QImage atlas = thumbs();
    // Cells are square and numbered from 1, so animal 3 starts at 2 * side. The fixed size stands
    // in while there is no atlas.
    const int side = atlas.isNull() ? PingPongAnimals::THUMB : atlas.width() / PingPongAnimals::COUNT;
    return QRect((n - 1) * side, 0, side, side);
}

QRect PingPongArt::thumb_used(int n) {
    const QImage atlas = thumbs();
    Caches& c = caches();
    if (atlas.cacheKey() != c.measured_atlas) {
        c.used.clear();
        c.measured_atlas = atlas.cacheKey();
    }
    if (c.used.isEmpty() && !atlas.isNull()) {
        const QImage argb = atlas.convertToFormat(QImage::Format_ARGB32);
        for (int k = 1; k <= PingPongAnimals::COUNT; ++k) {
            const QRect cell = thumb_region(k).intersected(argb.rect());
            // The bounds start inside out, so a fully transparent cell ends with x1 < x0 and falls
            // back to its whole region.
            int x0 = cell.right() + 1, y0 = cell.bottom() + 1, x1 = cell.left() - 1, y1 = cell.top() - 1;
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    if (qAlpha(line[x]) == 0) continue;
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
            }
            c.used.insert(k, x1 < x0 ? thumb_region(k) : QRect(QPoint(x0, y0), QPoint(x1, y1)));
        }
    }
    // Numbers outside the atlas, or a null atlas, have no measured entry and get the plain region.
    return c.used.value(n, thumb_region(n));
}

QImage PingPongArt::_tinted_atlas(const QImage& atlas, const QColor& tint) {
    Caches& c = caches();
    if (atlas.cacheKey() != c.tinted_atlas) {
        c.tinted.clear();
        c.tinted_atlas = atlas.cacheKey();
    }
    const QRgb key = tint.rgba();
    const bool keep = PaintCache::keeping();
    // With keeping off, the cache is neither read nor written, and each call tints afresh.
    if (const auto it = c.tinted.constFind(key); keep && it != c.tinted.constEnd()) return it.value();
    // A few tints are in use at a time (dimmed boards); keep the cache small.
    if (c.tinted.size() >= 8) c.tinted.clear();
    // This format stores colour without alpha multiplied in, so the four channels can be scaled
    // separately. Adding 0.5 rounds to nearest: 201 at factor 0.5 gives 101.
    QImage out = atlas.convertToFormat(QImage::Format_ARGB32);
    const double r = tint.redF(), g = tint.greenF(), b = tint.blueF(), a = tint.alphaF();
    for (int y = 0; y < out.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb px = line[x];
            line[x] = qRgba(int(qRed(px) * r + 0.5), int(qGreen(px) * g + 0.5), int(qBlue(px) * b + 0.5),
                            int(qAlpha(px) * a + 0.5));
        }
    }
    if (keep) c.tinted.insert(key, out);
    return out;
}

void PingPongArt::draw_thumb(QPainter& p, int n, const QRectF& rect, const QColor& tint) {
    if (!PingPongAnimals::is_number(n)) return;
    const QImage atlas = thumbs();
    if (atlas.isNull()) return;
    const QRect src = thumb_used(n);
    if (src.width() <= 0 || src.height() <= 0) return;
    // The smaller ratio fits both sides: a 40 x 80 source in a 100 x 100 rect scales by 1.25 to 50
    // x 100.
    const double k = std::min(rect.width() / src.width(), rect.height() / src.height());
    const QSizeF size(src.width() * k, src.height() * k);
    const QRectF dst(rect.center().x() - size.width() / 2.0, rect.bottom() - size.height(), size.width(),
                     size.height());
    // Compares alpha too, so a translucent white still goes through tinting.
    const bool plain = tint.rgba() == QColor(Qt::white).rgba();
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(dst, plain ? atlas : _tinted_atlas(atlas, tint), QRectF(src));
    p.restore();
}
