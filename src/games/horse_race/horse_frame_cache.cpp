/*
 * Turns regions of a sprite sheet into images at exact device size and copies them to the painter
 * pixel for pixel. A draw works out that size from the painter's scale, lets prepare fill the
 * per-animation table when the size is not held, then draws with the scale taken back out of the
 * transform. The sheet is forgotten once its frames are stored, so a change of size has to ask for
 * it again.
 */
#include "games/horse_race/horse_frame_cache.h"

#include "games/horse_race/horse_sprites.h"
#include "ui/paint_cache.h"

#include <QPainter>

#include <cmath>

namespace {

QImage make_frame(const QImage& sheet, const QRect& region, QSize px) {
    QImage frame = sheet.copy(region).scaled(px, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (frame.format() != QImage::Format_ARGB32_Premultiplied)
        frame = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return frame;
}

}  // namespace

// The floor of 1 keeps a tiny sprite from getting an empty size: 0.3 wide at scale 1 rounds to 0
// and becomes 1, while 50.4 at scale 1.5 is 75.6 and becomes 76.
QSize HorseFrameCache::device_size(const QSizeF& dest_size, double s) {
    return {std::max(1, int(std::lround(dest_size.width() * s))), std::max(1, int(std::lround(dest_size.height() * s)))};
}

bool HorseFrameCache::holds(const QString& anim, QSize px) const {
    const auto it = _anims.constFind(anim);
    return it != _anims.constEnd() && it->px == px;
}

bool HorseFrameCache::has(HorseSprites& sprites, int racer, const QString& anim) const {
    return _anims.contains(anim) || !sprites.texture(racer, anim).isNull();
}

bool HorseFrameCache::prepare(HorseSprites& sprites, int racer, const QString& anim, QSize px) {
    if (holds(anim, px)) return true;
    const int count = sprites.frame_count(anim);
    const QImage sheet = sprites.texture(racer, anim);
    if (sheet.isNull() || count <= 0) return false;
    Frames frames{px, {}};
    frames.images.reserve(count);
    for (int i = 0; i < count; ++i) frames.images.append(make_frame(sheet, sprites.region(anim, i), px));
    renders += count;
    _anims.insert(anim, std::move(frames));
    sprites.forget(racer, anim);
    return true;
}

void HorseFrameCache::draw(QPainter& p, const QRectF& dest, HorseSprites& sprites, int racer, const QString& anim,
                           int index) {
    if (dest.isEmpty()) return;
    const QTransform device = p.deviceTransform();
    // Mirrored or unevenly scaled painters go this way too, as a kept frame fits one positive
    // scale for both axes.
    if (device.type() > QTransform::TxScale || device.m11() <= 0 || std::abs(device.m11() - device.m22()) > 1e-9) {
        const QImage sheet = sprites.texture(racer, anim);
        if (!sheet.isNull()) p.drawImage(dest, sheet, QRectF(sprites.region(anim, index)));
        return;
    }
    const QSize px = device_size(dest.size(), device.m11());
    QImage made;
    const QImage* frame = &made;
    if (!PaintCache::keeping()) {
        // Nothing kept: the frame is made for this paint only, as it would be kept.
        const QImage sheet = sprites.texture(racer, anim);
        if (sheet.isNull()) return;
        made = make_frame(sheet, sprites.region(anim, index), px);
    } else {
        if (!prepare(sprites, racer, anim, px)) return;
        const QList<QImage>& images = _anims[anim].images;
        const int n = int(images.size());
        // Wraps indexes of either sign: with 8 frames, 9 gives 1 and -1 gives 7.
        frame = &images[((index % n) + n) % n];
    }
    const QPointF at = device.map(dest.topLeft());
    p.save();
    // The inverse cancels the painter's scale, so one image pixel covers one device pixel; the
    // rounded origin keeps the copy off half pixels, which would blur it.
    p.setWorldTransform(QTransform::fromTranslate(std::round(at.x()), std::round(at.y())) * device.inverted() *
                        p.worldTransform());
    p.drawImage(QPoint(0, 0), *frame);
    p.restore();
}

void HorseFrameCache::clear() { _anims.clear(); }

int HorseFrameCache::cached() const {
    int n = 0;
    for (const Frames& f : _anims) n += int(f.images.size());
    return n;
}
