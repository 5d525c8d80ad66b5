#pragma once

#include "games/dice/meshes/symbol_die_of.h"

// Jhandi Munda's symbol die: its face table. The mesh, atlas and material
// join it with the 3D stage.
class JhandiDieMesh : public SymbolDieOf<JhandiDieMesh> {
public:
    static constexpr DieFaceTable FACES{
    {{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
     {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},
     {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
     {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
     {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
     {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}}};

    // The same die for any other face table, kept per distinct table.
    static std::shared_ptr<Mesh> mesh_for(const DieFaceTable& table) { return DieMesh::mesh_for(table); }
};
