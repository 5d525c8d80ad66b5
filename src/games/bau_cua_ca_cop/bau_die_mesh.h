#pragma once

#include "games/dice/meshes/symbol_die_of.h"

// Bau Cua Ca Cop's symbol die: its face table. The mesh, atlas and material
// join it with the 3D stage.
class BauDieMesh : public SymbolDieOf<BauDieMesh> {
public:
    static constexpr DieFaceTable FACES{
    {{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}},
     {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
     {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
     {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
     {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}},
     {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}}};
};
