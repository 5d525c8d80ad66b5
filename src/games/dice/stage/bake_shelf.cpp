#include "games/dice/stage/bake_shelf.h"

#include "engine/gl/texture.h"
#include "services/fx.h"

#include <algorithm>

BakeShelf::BakeShelf(int capacity) : _capacity(std::max(1, capacity)) {}

BakeShelf::Entry* BakeShelf::_entry(const QString& key, const std::function<QImage()>& paint, QImage& painted) {
    const Fx* fx = Fx::instance();
    const bool keeping = !fx || fx->quality != Fx::LOW;
    if (!keeping) _shelf.clear();
    const auto it = std::find_if(_shelf.begin(), _shelf.end(), [&](const Entry& e) { return e.key == key; });
    if (it != _shelf.end()) {
        std::rotate(_shelf.begin(), it, it + 1);
        return &_shelf.front();
    }
    ++_paints;
    painted = paint();
    // In place, in the layout the device takes: its upload then copies
    // nothing (a picture in another layout is copied whole to be sent).
    if (painted.format() == QImage::Format_ARGB32_Premultiplied)
        painted.convertTo(QImage::Format_RGBA8888_Premultiplied);
    if (!keeping) return nullptr;
    _shelf.insert(_shelf.begin(), Entry{key, painted, nullptr});
    if (int(_shelf.size()) > _capacity) _shelf.pop_back();
    return &_shelf.front();
}

std::shared_ptr<Texture> BakeShelf::texture(const QString& key, const std::function<QImage()>& paint) {
    QImage painted;
    Entry* e = _entry(key, paint, painted);
    if (!e) return std::make_shared<Texture>(painted, true);
    if (!e->texture) e->texture = std::make_shared<Texture>(e->picture, true);
    return e->texture;
}

QImage BakeShelf::picture(const QString& key, const std::function<QImage()>& paint) {
    QImage painted;
    Entry* e = _entry(key, paint, painted);
    return e ? e->picture : painted;
}

void BakeShelf::forget(const QString& key) {
    std::erase_if(_shelf, [&](const Entry& e) { return e.key == key; });
}
