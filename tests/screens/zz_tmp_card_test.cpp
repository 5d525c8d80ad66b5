/*
 * Lays out six game cards in three columns, gives them the same live and gullak state, and saves
 * them as one picture.
 */
#include "screen_fixture.h"
#include "services/game_catalog.h"
#include "ui/components/game_card.h"
#include "ui/kit_label.h"
#include <QGridLayout>
TEST_F(ScreenFixture, ZzTmpCard) {
    QWidget host; host.resize(1000, 640);
    auto* g = new QGridLayout(&host);
    int i = 0;
    for (const QString slug : {"jhandi-munda", "bau-cua-ca-cop", "horse-race", "lucky-3-dice", "7-up-7-down", "mystery"}) {
        QVariantMap row;
        // Picks the lobby row by its slug; without a match the card gets an empty row.
        for (const QVariantMap& r : GameCatalog::lobby_rows(QJsonArray{QJsonObject{{"code",slug},{"status","active"}}})) if (r["slug"]==slug) row=r;
        auto* card = new GameCard(row); g->addWidget(card, i / 3, i % 3); ++i;
        card->set_live("Betting · draw 0:42");
        card->set_gullak(true, 63, false);
    }
    host.show();
    run(100);
    // The image is 2000 by 1280 pixels at ratio 2, so the 1000 by 640 host fills it.
    QImage img(host.size()*2, QImage::Format_ARGB32); img.setDevicePixelRatio(2); img.fill(Qt::black);
    host.render(&img);
    img.save("/tmp/l-shots/cards.png");
}
