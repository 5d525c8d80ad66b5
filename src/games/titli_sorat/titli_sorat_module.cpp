// Titli Sorat as the app meets it: its screen, its lobby picture (the
// butterfly between the rose and the kite) and its result tokens, which the
// shared "titli" palette draws from the symbols' stills.
#include "core/titli_sorat_rules.h"
#include "games/titli_sorat/titli_sorat_screen.h"
#include "services/game_registry.h"

#include <QPainter>

namespace {

void draw_still(QPainter& p, const QString& id, QPointF c, double side) {
    const QImage img = TitliSoratRules::texture(id);
    if (img.isNull()) return;
    p.drawImage(QRectF(c.x() - side / 2, c.y() - side / 2, side, side), img, QRectF(img.rect()));
}

void paint_card(QPainter& p, QPointF c, double r) {
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    draw_still(p, QStringLiteral("rose"), c + QPointF(-0.62 * r, 0.16 * r), 1.05 * r);
    draw_still(p, QStringLiteral("kite"), c + QPointF(0.62 * r, -0.08 * r), 1.05 * r);
    draw_still(p, QStringLiteral("butterfly"), c, 1.45 * r);
    p.restore();
}

GameModule titli_sorat_module() {
    GameModule m;
    m.slugs = {TitliSoratRules::SLUG};
    m.make_screen = []() -> QWidget* { return new TitliSoratScreen; };
    m.paint_card = paint_card;
    // The symbols by the names the board prints under them.
    const auto label = [](const QString& symbol) {
        return TitliSoratRules::is_symbol(symbol) ? TitliSoratRules::label(symbol) : QString();
    };
    m.bet_label = label;
    m.result_label = label;
    return m;
}

const GameRegistry::Registration registered{titli_sorat_module()};

}  // namespace
