#include "games/kit/pieces/process_pictures.h"

#include "services/fx.h"
#include "ui/paint_cache.h"

#include <QPointer>

#include <map>

namespace {

struct Keeps {
    std::map<int, std::function<void()>> let_go;
    int next = 1;
    QPointer<Fx> watched;
};

Keeps& keeps() {
    static Keeps k;
    return k;
}

// The running Fx changes with the services (tests make their own); each is
// watched for the fall to LOW.
void watch_quality() {
    Keeps& k = keeps();
    Fx* fx = Fx::instance();
    if (!fx || fx == k.watched) return;
    k.watched = fx;
    QObject::connect(fx, &Fx::quality_changed, fx, [] {
        if (!ProcessPictures::keeping()) ProcessPictures::let_go_all();
    });
}

}  // namespace

bool ProcessPictures::keeping() {
    watch_quality();
    const Fx* fx = Fx::instance();
    return PaintCache::keeping() && !(fx && fx->quality == Fx::LOW);
}

int ProcessPictures::add_keep(std::function<void()> let_go) {
    watch_quality();
    Keeps& k = keeps();
    const int id = k.next++;
    k.let_go.emplace(id, std::move(let_go));
    return id;
}

void ProcessPictures::remove_keep(int id) { keeps().let_go.erase(id); }

void ProcessPictures::let_go_all() {
    // A copy: letting go may end a keep.
    const auto all = keeps().let_go;
    for (const auto& [id, let_go] : all) let_go();
}
