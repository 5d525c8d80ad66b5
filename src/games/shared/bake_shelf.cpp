/*
 * Keeps painted textures ordered by last use, so a repeated key gets the texture already made and
 * a full shelf drops the one unused longest. At LOW quality it empties itself and stores nothing
 * new.
 */
#include "games/shared/bake_shelf.h"

#include "engine/gl/texture.h"
#include "services/fx.h"

#include <algorithm>

BakeShelf::BakeShelf(int capacity) : _capacity(std::max(1, capacity)) {}

std::shared_ptr<Texture> BakeShelf::texture(const QString& key, const std::function<QImage()>& paint) {
    const Fx* fx = Fx::instance();
    if (fx && fx->quality == Fx::LOW) _shelf.clear();
    const auto it = std::find_if(_shelf.begin(), _shelf.end(), [&](const Entry& e) { return e.key == key; });
    if (it != _shelf.end()) {
        // Moves the hit to the front without disturbing the others' order.
        std::rotate(_shelf.begin(), it, it + 1);
        return _shelf.front().texture;
    }
    ++_paints;
    auto made = std::make_shared<Texture>(paint(), true);
    if (fx && fx->quality == Fx::LOW) return made;
    _shelf.insert(_shelf.begin(), Entry{key, made});
    if (int(_shelf.size()) > _capacity) _shelf.pop_back();
    return made;
}
