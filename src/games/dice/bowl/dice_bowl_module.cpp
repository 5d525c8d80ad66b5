/*
 * Fills a GameModule with closures that answer from one game's rules how to paint tokens and how
 * to word bets, results and reveals. The closures hold `game` by reference, so it must outlive the
 * module.
 */
#include "games/dice/bowl/dice_bowl_module.h"

GameModule dice_bowl_module(const QString& slug, const DiceBowl::Game& game, DiceBowlModuleParts parts) {
    GameModule m;
    m.slugs = {slug};
    m.make_screen = std::move(parts.make_screen);
    m.token_palette = parts.palette;
    m.paint_token = [&game, style = parts.plaque, draw = std::move(parts.draw_symbol)](QPainter& p, QPointF c,
                                                                                        double d, int n, bool) {
        DicePlaque::paint(p, c, d, n, game, *style, draw);
    };
    m.reveal_texts = GameModule::RevealTexts{[&game](int n) { return DiceBowl::outcome_text(game, n); },
                                             QStringLiteral("REVEALING"), parts.reveal_sub, parts.reveal_result_sub};
    m.bet_label = [&game](const QString& spot) {
        // A negative face means the spot is not one of this game's symbols; it gets an empty label
        // instead of an index outside `labels`.
        const int face = DiceBowl::face_of(game, spot);
        return face < 0 ? QString() : game.labels[size_t(face)];
    };
    m.result_label = [&game](const QString& code) { return DiceBowl::code_outcome_text(game, code); };
    return m;
}
