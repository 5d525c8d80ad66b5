// The card atlas: cells of the shared picture, its life with the instances
// that hold it, the painted faces and back, and the plain face painter.
#include "games/cards/card_atlas.h"

#include "core/andar_bahar_rules.h"
#include "ui/paint_cache.h"

#include "games/kit/screen/kit_fixture.h"

#include <QPainter>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class CardAtlasTest : public KitFixture {};

// Opaque pixels of img inside r.
int opaque_in(const QImage& img, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) n += qAlpha(img.pixel(x, y)) > 200;
    return n;
}

// Pixels of img inside r that are near colour c.
int near_in(const QImage& img, const QRect& r, const QColor& c, int tol = 40) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor p = img.pixelColor(x, y);
            n += p.alpha() > 200 && std::abs(p.red() - c.red()) < tol && std::abs(p.green() - c.green()) < tol &&
                 std::abs(p.blue() - c.blue()) < tol;
        }
    return n;
}

}  // namespace

TEST(CardAtlasRegions, CellsByRankAndSuit) {
    struct Case {
        const char* card;
        QRect cell;
    };
    const Case cases[] = {
        {"AS", {0, 0, 128, 180}},        {"10H", {1152, 180, 128, 180}}, {"KC", {1536, 540, 128, 180}},
        {"JH", {1280, 180, 128, 180}},   {"QD", {1408, 360, 128, 180}},  {"", {0, 720, 128, 180}},
        {"1H", {0, 720, 128, 180}},      {"10h", {0, 720, 128, 180}},    {"H", {0, 720, 128, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        EXPECT_EQ(CardAtlas::region(c.card), c.cell);
    }
    EXPECT_EQ(CardAtlas::back_region(), QRect(0, 720, 128, 180));
}

TEST_F(CardAtlasTest, TextureLivesWhileAnyInstanceDoes) {
    EXPECT_TRUE(CardAtlas::texture().isNull());
    const int before = CardAtlas::renders();
    auto first = std::make_unique<CardAtlas>();
    QSignalSpy first_ready(first.get(), &CardAtlas::ready_to_draw);
    EXPECT_EQ(CardAtlas::renders(), before + 1);
    EXPECT_EQ(CardAtlas::texture().size(), QSize(1664, 900));
    // Announced later, so a screen can connect after making it.
    EXPECT_EQ(first_ready.count(), 0);
    advance(32);
    EXPECT_EQ(first_ready.count(), 1);

    // A second instance paints nothing and still announces.
    auto second = std::make_unique<CardAtlas>();
    QSignalSpy second_ready(second.get(), &CardAtlas::ready_to_draw);
    advance(32);
    EXPECT_EQ(CardAtlas::renders(), before + 1);
    EXPECT_EQ(second_ready.count(), 1);

    // The next screen's atlas is made before the previous screen goes: its
    // cards must stay.
    first.reset();
    EXPECT_FALSE(CardAtlas::texture().isNull());
    second.reset();
    EXPECT_TRUE(CardAtlas::texture().isNull());

    // A deleted instance never announces.
    auto gone = std::make_unique<CardAtlas>();
    QSignalSpy gone_ready(gone.get(), &CardAtlas::ready_to_draw);
    gone.reset();
    advance(32);
    EXPECT_EQ(gone_ready.count(), 0);
}

TEST_F(CardAtlasTest, PaintsEveryFaceAndTheBack) {
    CardAtlas atlas;
    const QImage img = CardAtlas::texture().convertToFormat(QImage::Format_ARGB32);
    for (const QString& s : AndarBaharRules::SUITS)
        for (const QString& r : AndarBaharRules::RANKS) {
            const QString card = r + s;
            SCOPED_TRACE(card.toStdString());
            const QRect cell = CardAtlas::region(card);
            // The cell's 2-pixel margin stays clear; the stock fills the card.
            EXPECT_EQ(qAlpha(img.pixel(cell.left(), cell.center().y())), 0);
            EXPECT_EQ(qAlpha(img.pixel(cell.right(), cell.center().y())), 0);
            EXPECT_GT(near_in(img, cell, CardAtlas::STOCK, 12), cell.width() * cell.height() / 3);
            // Ink in the suit's colour, also in the turned lower index.
            const QColor ink = AndarBaharRules::is_red(card) ? CardAtlas::RED : CardAtlas::BLACK;
            EXPECT_GT(near_in(img, cell, ink), 60);
            const QRect lower_index(cell.right() - 26, cell.bottom() - 50, 22, 46);
            EXPECT_GT(near_in(img, lower_index, ink), 20);
        }
    // Faces of one suit differ from each other.
    const QImage ace = img.copy(CardAtlas::region("AS"));
    const QImage two = img.copy(CardAtlas::region("2S"));
    EXPECT_NE(ace, two);
    EXPECT_NE(img.copy(CardAtlas::region("JS")), img.copy(CardAtlas::region("QS")));

    const QRect back = CardAtlas::back_region();
    EXPECT_GT(near_in(img, back, QColor(0x3d0f6e), 30), 3000);
    EXPECT_GT(near_in(img, back.adjusted(40, 60, -40, -60), QColor(0xc9a24a), 50), 100);
    // The rest of the back row stays empty.
    EXPECT_EQ(opaque_in(img, QRect(128, 720, 1664 - 128, 180)), 0);
}

TEST_F(CardAtlasTest, SimpleCardTurnsAboutItsCentre) {
    auto draw = [](double rot) {
        QImage img(200, 240, QImage::Format_ARGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        CardAtlas::draw_card_simple(p, QRectF(60, 60, 80, 112), "QH", rot);
        return img;
    };
    const QImage flat = draw(0.0);
    const QImage turned = draw(0.32);
    // Flat: the top-left corner of the card is stock; turned by 0.32 rad
    // clockwise, that corner swings right and down, leaving shadow or page.
    EXPECT_EQ(flat.pixelColor(64, 64).rgb(), CardAtlas::STOCK.rgb());
    EXPECT_NE(turned.pixelColor(64, 64).rgb(), CardAtlas::STOCK.rgb());
    // The centre stays on the card either way, and so does the red suit.
    EXPECT_GT(near_in(flat, QRect(80, 90, 40, 60), CardAtlas::RED), 100);
    EXPECT_GT(near_in(turned, QRect(80, 90, 40, 60), CardAtlas::RED), 100);
    // The shadow turns with the card: it is darker below the turned card's
    // lower-left corner than below its lower-right one.
    auto lum = [](const QImage& i, int x, int y) { return qGray(i.pixel(x, y)); };
    EXPECT_LT(lum(flat, 100, 185), 255);
    EXPECT_NE(lum(turned, 56, 180), lum(flat, 56, 180));
    // Any text that is no card still paints a blank stock, never crashes.
    QImage blank(100, 140, QImage::Format_ARGB32);
    blank.fill(Qt::white);
    QPainter p(&blank);
    CardAtlas::draw_card_simple(p, QRectF(10, 10, 80, 112), "");
    CardAtlas::draw_card_simple(p, QRectF(10, 10, 0, 0), "AS");
}

namespace {

// The card painted straight through a painter at scale: the part cut of its
// cell stretched over target, as the shared picture would be, without it.
QImage straight_card(double scale, const QRectF& target, const QString& card, const QRectF& cut, QSize canvas) {
    QImage img(canvas, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::darkGreen);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);
    p.setClipRect(target);
    p.translate(target.topLeft());
    p.scale(target.width() / cut.width(), target.height() / cut.height());
    p.translate(-cut.topLeft());
    const QRectF inside = QRectF(CardAtlas::region(card)).adjusted(2, 2, -2, -2);
    if (CardAtlas::region(card) == CardAtlas::back_region()) CardAtlas::paint_back(p, inside);
    else CardAtlas::paint_face(p, inside, card);
    return img;
}

QImage drawn_card(double scale, const QRectF& target, const QString& card, const QRectF& cut, QSize canvas,
                  QTransform extra = {}) {
    QImage img(canvas, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::darkGreen);
    QPainter p(&img);
    p.scale(scale, scale);
    p.setTransform(extra, true);
    CardAtlas::draw(p, target, card, cut);
    return img;
}

int max_gap(const QImage& a, const QImage& b) {
    int gap = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb u = a.pixel(x, y), v = b.pixel(x, y);
            gap = std::max({gap, std::abs(qRed(u) - qRed(v)), std::abs(qGreen(u) - qGreen(v)),
                            std::abs(qBlue(u) - qBlue(v))});
        }
    return gap;
}

}  // namespace

// A card on a scaled window looks as the card painted straight at the device
// pixels it covers, not its cell of the shared picture stretched or shrunk;
// with kept pictures off too.
TEST_F(CardAtlasTest, CardsMatchTheCardPaintedStraightAtTheirSize) {
    CardAtlas atlas;
    struct Case {
        double scale;
        QRectF target;
        const char* card;
        QRectF cut;
    };
    // Whole device pixels, and one scale across and down where text is drawn:
    // then painting straight and copying the kept card agree to rounding.
    const Case cases[] = {
        {0.5625, {16, 16, 64 / 0.5625, 90 / 0.5625}, "3C", CardAtlas::region("3C")},
        {1.0, {10, 10, 96, 135}, "QD", CardAtlas::region("QD")},
        {1.5, {10, 10, 128, 180}, "AS", CardAtlas::region("AS")},
        {2.0, {10, 10, 93, 132}, "10H", QRectF(CardAtlas::region("10H")).adjusted(2, 2, -2, -2)},
        {2.0, {10, 10, 96, 135}, "KC", CardAtlas::region("KC")},
        {2.0, {4, 6, 80, 112}, "", QRectF(CardAtlas::back_region()).adjusted(8, 8, -8, -8)},
    };
    for (bool keeping : {true, false}) {
        PaintCache::set_keeping(keeping);
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.card << " at " << c.scale << (keeping ? " kept" : " straight"));
            const QSize canvas((c.target.right() + 10) * c.scale, (c.target.bottom() + 10) * c.scale);
            const QImage straight = straight_card(c.scale, c.target, c.card, c.cut, canvas);
            // Drawn twice: the second copies what the first kept.
            drawn_card(c.scale, c.target, c.card, c.cut, canvas);
            EXPECT_LE(max_gap(drawn_card(c.scale, c.target, c.card, c.cut, canvas), straight), 8);
        }
    }
    PaintCache::set_keeping(true);
}

// A card is painted once per device size it is shown at, and what is kept
// stays bounded however many sizes and cards go by.
TEST_F(CardAtlasTest, CardsAreKeptPerSizeWithinABudget) {
    auto atlas = std::make_unique<CardAtlas>();
    const QRectF target(0, 0, 96, 135);
    const QRectF cut = CardAtlas::region("QH");
    const QSize canvas(400, 560);
    const int start = CardAtlas::card_renders();
    auto paints_for = [&](double scale, QTransform extra = {}) {
        const int before = CardAtlas::card_renders();
        drawn_card(scale, target, "QH", cut, canvas, extra);
        return CardAtlas::card_renders() - before;
    };
    EXPECT_EQ(paints_for(2.0), 1);
    EXPECT_EQ(paints_for(2.0), 0);
    // Squashed in a flip and turned, it keeps the flat card's size.
    for (double squash : {0.8, 0.4, 0.1}) EXPECT_EQ(paints_for(2.0, QTransform::fromScale(squash, 1)), 0);
    EXPECT_EQ(paints_for(2.0, QTransform().rotate(7)), 0);
    EXPECT_EQ(paints_for(3.0), 1);
    EXPECT_EQ(paints_for(2.0), 0);
    // A card growing through sizes keeps only its latest two.
    for (double s : {2.1, 2.2, 2.3, 2.4}) EXPECT_EQ(paints_for(s), 1);
    EXPECT_EQ(paints_for(2.0), 1);
    EXPECT_EQ(paints_for(2.4), 0);
    // Two pictures of it, each smaller than one at 3x.
    EXPECT_LE(CardAtlas::kept_bytes(), 2 * (96 * 3) * (135 * 3) * 4);

    // Kept pictures off: painted on every draw, nothing more kept.
    const qint64 kept = CardAtlas::kept_bytes();
    PaintCache::set_keeping(false);
    EXPECT_EQ(paints_for(2.0), 1);
    EXPECT_EQ(paints_for(2.0), 1);
    EXPECT_EQ(CardAtlas::kept_bytes(), kept);
    PaintCache::set_keeping(true);

    // A whole deck drawn huge stays within the budget; the last card drawn stays.
    QImage big(600, 800, QImage::Format_ARGB32_Premultiplied);
    QString last;
    for (const QString& s : AndarBaharRules::SUITS)
        for (const QString& r : AndarBaharRules::RANKS) {
            last = r + s;
            QPainter p(&big);
            p.scale(5, 5);
            CardAtlas::draw(p, target, last, CardAtlas::region(last));
        }
    EXPECT_GT(CardAtlas::kept_bytes(), 0);
    EXPECT_LE(CardAtlas::kept_bytes(), CardAtlas::KEPT_BUDGET);
    {
        const int before = CardAtlas::card_renders();
        QPainter p(&big);
        p.scale(5, 5);
        CardAtlas::draw(p, target, last, CardAtlas::region(last));
        EXPECT_EQ(CardAtlas::card_renders(), before);
    }
    EXPECT_GT(CardAtlas::card_renders(), start);

    // They go with the last instance.
    atlas.reset();
    EXPECT_EQ(CardAtlas::kept_bytes(), 0);
}
