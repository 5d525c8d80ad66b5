/*
 * Keeps painted pictures and their textures in a short list ordered by last use. texture() and
 * picture() both go through _entry(), which finds or paints the entry and brings it to the front;
 * with keeping off it empties the shelf, returns null and hands the new picture back through its
 * out parameter.
 */
#include "games/dice/stage/bake_shelf.h"

#include "engine/gl/texture.h"
#include "games/kit/pieces/process_pictures.h"

#include <algorithm>

// The registered callback holds this, so the destructor takes it back by its id. A capacity of at
// least 1 means _entry() never drops the entry it has just inserted.
BakeShelf::BakeShelf(int capacity)
    : _capacity(std::max(1, capacity)), _keep_id(ProcessPictures::add_keep([this] { clear(); })) {}

BakeShelf::~BakeShelf() { ProcessPictures::remove_keep(_keep_id); }

QImage BakeShelf::_painted(const std::function<QImage()>& paint) {
    QImage painted = paint();
    // In place, in the layout the device takes: its upload then copies
    // nothing (a picture in another layout is copied whole to be sent).
    if (painted.format() == QImage::Format_ARGB32_Premultiplied)
        painted.convertTo(QImage::Format_RGBA8888_Premultiplied);
    return painted;
}

BakeShelf::Entry* BakeShelf::_front(const QString& key) {
    const auto it = std::find_if(_shelf.begin(), _shelf.end(), [&](const Entry& e) { return e.key == key; });
    if (it == _shelf.end()) return nullptr;
    // With A, B, C on the shelf, asking for C gives C, A, B: the last entry stays the one unused
    // for longest.
    std::rotate(_shelf.begin(), it, it + 1);
    return &_shelf.front();
}

BakeShelf::Entry* BakeShelf::_entry(const QString& key, const std::function<QImage()>& paint, QImage& painted) {
    const bool keeping = ProcessPictures::keeping();
    if (!keeping) _shelf.clear();
    if (Entry* e = _front(key)) return e;
    ++_paints;
    painted = _painted(paint);
    if (!keeping) return nullptr;
    _shelf.insert(_shelf.begin(), Entry{key, painted, nullptr});
    if (int(_shelf.size()) > _capacity) _shelf.pop_back();
    return &_shelf.front();
}

std::shared_ptr<Texture> BakeShelf::texture(const QString& key, const std::function<QImage()>& paint,
                                            const std::function<QImage()>& repaint) {
    QImage painted;
    Entry* e = _entry(key, paint, painted);
    auto made = [&](const QImage& picture) {
        auto t = std::make_shared<Texture>(picture, true);
        if (repaint) t->set_repaint([repaint] { return _painted(repaint); });
        return t;
    };
    if (!e) return made(painted);
    if (!e->texture) {
        e->texture = made(e->picture);
        // The texture holds it until its upload; the shelf keeps the texture.
        if (repaint) e->picture = QImage();
    }
    return e->texture;
}

std::shared_ptr<Texture> BakeShelf::kept_texture(const QString& key) {
    if (!ProcessPictures::keeping()) {
        _shelf.clear();
        return nullptr;
    }
    const Entry* e = _front(key);
    return e ? e->texture : nullptr;
}

QImage BakeShelf::picture(const QString& key, const std::function<QImage()>& paint) {
    QImage painted;
    Entry* e = _entry(key, paint, painted);
    if (!e) return painted;
    // An entry that let its picture go in texture() gets it back through the texture.
    return e->picture.isNull() && e->texture ? e->texture->picture() : e->picture;
}
