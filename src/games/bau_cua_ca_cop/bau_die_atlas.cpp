/*
 * Draws the die atlas through the shared painter; face indexes IDS without a check, so it must be
 * 0 to 5.
 */
#include "games/bau_cua_ca_cop/bau_die_atlas.h"

#include "games/bau_cua_ca_cop/bau_symbols.h"

namespace {
void symbol(QPainter& p, int face, const QRectF& rect) { BauSymbols::draw(p, BauSymbols::IDS[face], rect); }
}  // namespace

void BauDieAtlas::paint(QPainter& p) { DieAtlas::paint(p, STYLE, symbol); }

QImage BauDieAtlas::image() { return DieAtlas::image(STYLE, symbol); }
