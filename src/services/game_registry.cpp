/*
 * Holds the live list of game modules and a second list of the start-up registrations from which
 * reset() rebuilds it. Lookups by slug go through holder_of, which relies on add() to keep a slug
 * from belonging to two modules. Start-up registrations pass through the same check and are
 * remembered only when accepted.
 */
#include "services/game_registry.h"

#include <QDebug>

#include <memory>
#include <vector>

namespace {
// Modules live behind pointers so that find() stays valid while others come and go.
std::vector<std::unique_ptr<GameModule>>& modules() {
    // Built on first use, since registrations in other source files may run before this file's own
    // statics would be ready.
    static std::vector<std::unique_ptr<GameModule>> all;
    return all;
}

// What the games registered before main().
std::vector<GameModule>& packaged() {
    static std::vector<GameModule> all;
    return all;
}

GameModule* holder_of(const QString& slug) {
    if (slug.isEmpty()) return nullptr;
    for (const auto& m : modules())
        if (m->slugs.contains(slug)) return m.get();
    return nullptr;
}
}  // namespace

GameRegistry::Registration::Registration(GameModule module) {
    // add() receives a copy, so module is still whole when it is moved into the start-up list.
    if (GameRegistry::add(module)) packaged().push_back(std::move(module));
}

bool GameRegistry::add(GameModule module) {
    if (module.slugs.isEmpty()) {
        qWarning().noquote() << QStringLiteral("A game module without a slug was not registered.");
        return false;
    }
    for (int i = 0; i < module.slugs.size(); ++i) {
        const QString& slug = module.slugs.at(i);
        // The indexOf test catches a repeat inside the module: for a, b, a the last position is 2
        // but indexOf gives 0. Nothing is stored until the whole list has passed.
        if (slug.isEmpty() || holder_of(slug) || module.slugs.indexOf(slug) != i) {
            qWarning().noquote() << QStringLiteral("Game \"%1\" is registered twice; the second was refused.").arg(slug);
            return false;
        }
    }
    modules().push_back(std::make_unique<GameModule>(std::move(module)));
    return true;
}

bool GameRegistry::remove(const QString& slug) {
    auto& all = modules();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (!(*it)->slugs.contains(slug)) continue;
        // The whole module goes, with its other slugs too. The erase invalidates the iterator, so
        // the loop must end here.
        all.erase(it);
        return true;
    }
    return false;
}

const GameModule* GameRegistry::find(const QString& slug) { return holder_of(slug); }

const GameModule* GameRegistry::find_palette(const QString& palette) {
    if (palette.isEmpty()) return nullptr;
    // A game may use another's tokens: it names the palette without drawing it.
    const GameModule* named = nullptr;
    for (const auto& m : modules()) {
        if (m->token_palette != palette) continue;
        if (m->paint_token) return m.get();
        if (!named) named = m.get();
    }
    return named;
}

QList<const GameModule*> GameRegistry::list() {
    QList<const GameModule*> out;
    for (const auto& m : modules()) out << m.get();
    return out;
}

bool GameRegistry::has_screen(const QString& slug) {
    const GameModule* m = holder_of(slug);
    return m && m->make_screen;
}

bool GameRegistry::set_screen(const QString& slug, GameModule::ScreenFactory factory) {
    GameModule* m = holder_of(slug);
    if (!m) return false;
    m->make_screen = std::move(factory);
    return true;
}

void GameRegistry::reset() {
    modules().clear();
    // Copies are handed out so that set_screen changes the live module and leaves the start-up one
    // intact. Pointers obtained from find() or list() before a reset no longer hold.
    for (const GameModule& m : packaged()) modules().push_back(std::make_unique<GameModule>(m));
}
