#include "games/wheels/game_view.h"

namespace {
// The token rises from the upper face, clear of the hub.
constexpr double TOKEN_RISE = 0.62;
}  // namespace

void GameView::set_pending_text(const QString& text) {
    if (text == _pending_text) return;
    _pending_text = text;
    update();
}

QPointF GameView::token_point() const { return center() - QPointF(0, TOKEN_RISE * radius()); }

QPointF GameView::token_turn_point() const { return QRectF(rect()).center(); }
