/*
 * Gives DieAtlas the style and a symbol painter, which draws nothing for a face index at or beyond
 * the end of the symbol list.
 */
#include "games/jhandi_munda/jhandi_die_atlas.h"

#include "games/jhandi_munda/jhandi_symbols.h"

namespace {
void symbol(QPainter& p, int face, const QRectF& rect) {
    const QStringList& ids = JhandiSymbols::ids();
    if (face < ids.size()) JhandiSymbols::draw(p, ids[face], rect, true);
}
}  // namespace

void JhandiDieAtlas::paint(QPainter& p) { DieAtlas::paint(p, STYLE, symbol); }

QImage JhandiDieAtlas::image() { return DieAtlas::image(STYLE, symbol); }
