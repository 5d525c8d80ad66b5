/*
 * Paints playing cards and hands them out in two forms: one shared picture of all cells, and
 * single cards painted at the device size they cover. The first CardAtlas fills the shared
 * picture. draw() takes a card's cell from region(), treats a missing picture as a sign that no
 * instance lives, and paints the card through paint_face or paint_back rather than scaling the
 * picture. While PaintCache::keeping() holds, kept_sized stores the results by last use. The
 * picture, list and counters are file-wide statics without locks, so calls belong on one thread;
 * the last destructor empties the picture and the list.
 */
#include "games/cards/card_atlas.h"

#include "core/andar_bahar_rules.h"
#include "engine/clock.h"
#include "games/kit/pieces/game_fonts.h"
#include "games/kit/pieces/suit_pips.h"
#include "ui/components/tint_paint.h"
#include "ui/paint_cache.h"
#include "ui/ui_kit.h"

#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPolygonF>

#include <cmath>
#include <list>
#include <numbers>
#include <optional>

namespace {

constexpr double CARD_INSET = 2.0;  // the card inside its cell
constexpr double CARD_RADIUS = 11.0;
const QColor BAND = QColor::fromRgbF(0.85f, 0.8f, 0.68f);
constexpr double BAND_OPACITY = 0.10;
constexpr int INDEX_PX = 26;
// Smaller because the two characters of 10 share a column made for one.
constexpr int INDEX_PX_TEN = 22;
constexpr double INDEX_COLUMN = 20.0;
constexpr QPointF INDEX_ORIGIN{5.0, 4.0};
constexpr double INDEX_SUIT = 14.0;
const QColor OLD_GOLD = QColor(0xb8913e);
const QColor GOLD = QColor(0xd9b45a);
const QColor DARK_GOLD = QColor(0x8a6a22);
const QColor BACK_STOCK = QColor(0xf3ecda);
const QColor BACK_PANEL = QColor(0x3d0f6e);
const QColor BACK_GOLD = QColor(0xc9a24a);
const QColor BACK_DARK = QColor(0x2a0850);
const QColor VIOLET = QColor(0x8e5bd6);
constexpr double LATTICE_STEP = 11.0;

// Made on first call, so it does not depend on the order in which globals of different files are
// initialised.
QImage& shared_texture() {
    static QImage image;
    return image;
}
// Constructors minus destructors; the shared picture and the kept cards last while this is above
// zero.
int live_instances = 0;
int paint_count = 0;

// Cards kept at the device size they were last drawn at, most recent first.
struct SizedCard {
    // Cell, cut and size together form the key. The cell stands for the card, so codes that are no
    // card share the back's entries.
    QRect cell;
    QRectF cut;
    QSize size;
    QImage image;
};
std::list<SizedCard>& sized_cards() {
    static std::list<SizedCard> cards;
    return cards;
}
// Sum of the image bytes in the list. Each insertion and removal must adjust it, or the budget
// check in kept_sized drifts.
qint64 sized_bytes = 0;
int card_paint_count = 0;
// Sizes kept of one card: a card growing or shrinking on screen would
// otherwise push every other card out, one size per frame.
constexpr int SIZES_PER_CARD = 2;

void drop_sized_cards() {
    sized_cards().clear();
    sized_bytes = 0;
}

QColor with_alpha(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}

QColor suit_colour(const QString& card) { return AndarBaharRules::is_red(card) ? CardAtlas::RED : CardAtlas::BLACK; }

// Qt wants a pixel size above zero, and tiny cards can round down to 0.
QFont serif(int px) { return UiKit::sized(GameFonts::serif(), std::max(1, px)); }

// Text centred across [x, x + w] with its baseline at y.
void text_centred(QPainter& p, const QString& text, double x, double w, double baseline) {
    const double tw = p.fontMetrics().horizontalAdvance(text);
    p.drawText(QPointF(x + (w - tw) / 2.0, baseline), text);
}

void rounded(QPainter& p, const QRectF& r, double radius, const QColor& fill, const QColor& edge, double edge_w) {
    p.setBrush(fill);
    p.setPen(edge_w > 0 ? QPen(edge, edge_w) : QPen(Qt::NoPen));
    // Half the pen width is taken off each side so the stroke stays inside r: a 2-pixel edge moves
    // the outline in by 1 and covers the outer 2 pixels.
    const double m = edge_w / 2.0;
    p.drawRoundedRect(r.adjusted(m, m, -m, -m), radius, radius);
}

// Liang-Barsky: the part of segment a-b inside box, if any.
std::optional<QLineF> clip_to(const QRectF& box, QPointF a, QPointF b) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
    double t0 = 0.0, t1 = 1.0;
    // The four rounds stand for the left, right, top and bottom sides. Entering a side raises t0,
    // leaving one lowers t1. With a box from 0 to 10 and a segment from (-5, 5) to (15, 5), the
    // left side gives t0 = 5/20 = 0.25 and the right side t1 = 15/20 = 0.75, so the part kept runs
    // from (0, 5) to (10, 5).
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side: it is either wholly outside it or not limited by
        // it, and dividing by zero is avoided.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return std::nullopt;
    }
    return QLineF(a.x() + t0 * dx, a.y() + t0 * dy, a.x() + t1 * dx, a.y() + t1 * dy);
}

// Here w and h are the full diagonals, not the side lengths.
QPolygonF rhombus(QPointF c, double w, double h) {
    return QPolygonF({c + QPointF(0, -h / 2), c + QPointF(w / 2, 0), c + QPointF(0, h / 2), c + QPointF(-w / 2, 0)});
}

// Rank over suit in a 20-pixel column whose top-left is origin.
void corner_index(QPainter& p, const QString& card, QPointF origin) {
    const QString rank = AndarBaharRules::rank(card);
    const bool ten = rank == QLatin1String("10");
    const int px = ten ? INDEX_PX_TEN : INDEX_PX;
    const QColor col = suit_colour(card);
    p.setFont(serif(px));
    p.setPen(col);
    // The wider 10 is moved 3 pixels left. Baseline and suit both follow the font size, so the
    // suit's centre lies 37 pixels below the origin for a 26-pixel rank and 33 for the 22-pixel
    // 10.
    text_centred(p, rank, origin.x() - (ten ? 3.0 : 0.0), INDEX_COLUMN, origin.y() + 0.92 * px);
    CardAtlas::_suit(p, AndarBaharRules::suit(card), origin + QPointF(10.0, px + 11.0), INDEX_SUIT, col);
}

// The headdress is 0.42 as high as it is wide and hangs down from top_centre. J gets the cap;
// other ranks fall through to the crown.
void headdress(QPainter& p, const QString& card, QPointF top_centre, double size) {
    const QString rank = AndarBaharRules::rank(card);
    const double w = size, h = 0.42 * size;
    const double x = top_centre.x() - w / 2, y = top_centre.y();
    p.setPen(QPen(DARK_GOLD, 1.0));
    p.setBrush(GOLD);
    if (rank == QLatin1String("J")) {
        // A cap leaning to one side.
        QPainterPath cap;
        cap.moveTo(x, y + h);
        cap.lineTo(x + 0.12 * w, y + 0.25 * h);
        cap.quadTo(x + 0.55 * w, y - 0.15 * h, x + w, y + 0.35 * h);
        cap.lineTo(x + 0.9 * w, y + h);
        cap.closeSubpath();
        p.drawPath(cap);
        p.drawLine(QPointF(x + 0.1 * w, y + 0.72 * h), QPointF(x + 0.92 * w, y + 0.78 * h));
        return;
    }
    // Five points over a band; jewels on the outer and middle points.
    QPolygonF crown;
    const double tips[5] = {0.0, 0.25, 0.5, 0.75, 1.0};
    crown << QPointF(x, y + h);
    // Even points reach the full height, odd ones stop at 0.4 of it, and the dips lie halfway
    // between. At 80 wide the points stand at 0, 20, 40, 60 and 80 and the dips at 10, 30, 50 and
    // 70.
    for (int i = 0; i < 5; ++i) {
        crown << QPointF(x + tips[i] * w, y + (i % 2 == 0 ? 0.0 : 0.4 * h));
        if (i < 4) crown << QPointF(x + (tips[i] + 0.125) * w, y + 0.6 * h);
    }
    crown << QPointF(x + w, y + h);
    p.drawPolygon(crown);
    p.setPen(Qt::NoPen);
    p.setBrush(suit_colour(card));
    // Keeps the jewels visible on small cards: a crown 40 wide gets a radius of 2.2, one 20 wide
    // is held at 1.2 instead of 1.1.
    const double jr = std::max(1.2, 0.055 * w);
    for (int i : {0, 2, 4}) p.drawEllipse(QPointF(x + tips[i] * w, y), jr, jr);
}

void court(QPainter& p, const QRectF& card_r, const QString& card) {
    const double w = card_r.width(), h = card_r.height();
    // The margins match on opposite sides, 0.2 of the width and 0.14 of the height, so the panel
    // is centred on the card.
    const QRectF panel(card_r.left() + 0.2 * w, card_r.top() + 0.14 * h, 0.6 * w, 0.72 * h);
    const QColor col = suit_colour(card);
    p.setPen(Qt::NoPen);
    p.setBrush(with_alpha(col, 0.07));
    p.drawRect(panel);
    // Without this the two outlines would fill the panel with the tint again and darken it.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(OLD_GOLD, 2.0));
    p.drawRect(panel);
    p.setPen(QPen(OLD_GOLD, 1.0));
    p.drawRect(panel.adjusted(4, 4, -4, -4));
    headdress(p, card, QPointF(panel.center().x(), panel.top() + 0.16 * panel.height() - 0.1 * panel.width()),
              0.56 * panel.width());
    const int px = int(std::round(0.42 * panel.height()));
    p.setFont(serif(px));
    p.setPen(col);
    const QFontMetricsF fm(p.font());
    // Half of ascent minus descent below the centre puts the middle of the text line on it; the
    // extra 0.04 of the height moves the letter down, away from the headdress.
    text_centred(p, AndarBaharRules::rank(card), panel.left(), panel.width(),
                 panel.center().y() + (fm.ascent() - fm.descent()) / 2.0 + 0.04 * panel.height());
    CardAtlas::_suit(p, AndarBaharRules::suit(card),
                     QPointF(panel.center().x(), panel.bottom() - 0.13 * panel.height()), 0.26 * panel.width(), col);
}

}  // namespace

// Entry i holds the layout for value i + 2. The table is built once and lives as long as the
// program, so references into it stay valid.
const std::array<QList<CardAtlas::Pip>, 9>& CardAtlas::pips() {
    static const std::array<QList<Pip>, 9> table = [] {
        const QList<Pip> four{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        const QList<Pip> six{{0, 0}, {1, 0}, {0, 0.5}, {1, 0.5}, {0, 1}, {1, 1}};
        std::array<QList<Pip>, 9> t;
        t[0] = {{0.5, 0}, {0.5, 1}};
        t[1] = {{0.5, 0}, {0.5, 0.5}, {0.5, 1}};
        t[2] = four;
        t[3] = four + QList<Pip>{{0.5, 0.5}};
        t[4] = six;
        // Seven, eight and six share the same two columns; the entries after this one add pips to
        // the middle between them.
        t[5] = six + QList<Pip>{{0.5, 0.25}};
        t[6] = six + QList<Pip>{{0.5, 0.25}, {0.5, 0.75}};
        t[7] = {{0, 0}, {1, 0}, {0, 0.333}, {1, 0.333}, {0.5, 0.5}, {0, 0.667}, {1, 0.667}, {0, 1}, {1, 1}};
        t[8] = {{0, 0},     {1, 0},     {0.5, 0.167}, {0, 0.333}, {1, 0.333},
                {0, 0.667}, {1, 0.667}, {0.5, 0.833}, {0, 1},     {1, 1}};
        return t;
    }();
    return table;
}

// Aces, courts and values out of range get the empty list, which is static so that the returned
// reference stays valid.
const QList<CardAtlas::Pip>& CardAtlas::pips_of(int value) {
    static const QList<Pip> none;
    return value >= 2 && value <= 10 ? pips()[std::size_t(value - 2)] : none;
}

CardAtlas::CardAtlas(QObject* parent) : QObject(parent) {
    ++live_instances;
    // Null for the first instance, and again after the last one has gone, so a later atlas paints
    // the picture anew.
    if (shared_texture().isNull()) {
        QImage image(WIDTH, HEIGHT, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        paint(p);
        // Ended before the copy below: copying a QImage while a painter is active on it makes a
        // deep copy instead of sharing the pixels.
        p.end();
        shared_texture() = image;
        ++paint_count;
    }
    // Deferred either way, so a screen can connect after making the atlas.
    QPointer<CardAtlas> self(this);
    // The guarded pointer covers an atlas deleted before the deferred call runs; no signal is sent
    // then.
    auto announce = [self] {
        if (self) emit self->ready_to_draw();
    };
    // With no Clock the queued call waits for the event loop, so in neither case is the signal
    // sent from inside the constructor.
    if (Clock* clock = Clock::instance()) clock->call_after(0, this, announce);
    else QMetaObject::invokeMethod(this, announce, Qt::QueuedConnection);
}

CardAtlas::~CardAtlas() {
    // Kept while any screen still holds an atlas: a screen opened before the
    // previous one is gone must not lose its cards.
    if (--live_instances == 0) {
        shared_texture() = QImage();
        drop_sized_cards();
    }
}

QImage CardAtlas::texture() { return shared_texture(); }

int CardAtlas::renders() { return paint_count; }

QRect CardAtlas::region(const QString& card) {
    const int col = AndarBaharRules::rank_index(card);
    const int row = AndarBaharRules::suit_index(card);
    // A negative index marks a rank or suit the rules do not know. For a card with rank index 2
    // and suit index 1 the cell starts at (256, 180).
    if (col < 0 || row < 0 || card.size() < 2) return back_region();
    return {col * CW, row * CH, CW, CH};
}

namespace {

// The part cut of cell painted into an image of size pixels.
QImage paint_sized(const QRect& cell, const QRectF& cut, QSize size, const QString& card) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter q(&image);
    q.setRenderHint(QPainter::Antialiasing);
    q.setRenderHint(QPainter::TextAntialiasing);
    // The translation below acts on coordinates first and this scale second, so the cut's top-left
    // lands on (0, 0) and the cut fills the image. With a cut of 128 x 180 at (256, 180) and an
    // image of 256 x 360, atlas point (258, 182) lands on (4, 4).
    q.scale(size.width() / cut.width(), size.height() / cut.height());
    q.translate(-cut.topLeft());
    const QRectF inside = QRectF(cell).adjusted(CARD_INSET, CARD_INSET, -CARD_INSET, -CARD_INSET);
    // Decided by the cell and not by the code, so a code that is no card is painted as a back and
    // not read as a face.
    if (cell == CardAtlas::back_region()) CardAtlas::paint_back(q, inside);
    else CardAtlas::paint_face(q, inside, card);
    q.end();
    ++card_paint_count;
    return image;
}

// Returns the kept image for this key, or paints and keeps a new one. The result shares its pixels
// by reference count, so it stays usable after its entry is dropped.
QImage kept_sized(const QRect& cell, const QRectF& cut, QSize size, const QString& card) {
    auto& cards = sized_cards();
    int sizes = 0;
    auto oldest_size = cards.end();
    for (auto it = cards.begin(); it != cards.end(); ++it) {
        if (it->cell != cell || it->cut != cut) continue;
        if (it->size == size) {
            // Moves the entry to the front without copying it, which keeps the list in order of
            // last use.
            cards.splice(cards.begin(), cards, it);
            return cards.front().image;
        }
        ++sizes;
        // The list runs from newest to oldest, so the last match is the size of this card unused
        // for longest.
        oldest_size = it;
    }
    // Makes room before the new size goes in. If a card has two sizes kept and a third is asked
    // for, the one drawn longer ago is erased, while other cards stay.
    if (sizes >= SIZES_PER_CARD) {
        sized_bytes -= oldest_size->image.sizeInBytes();
        cards.erase(oldest_size);
    }
    cards.push_front({cell, cut, size, paint_sized(cell, cut, size, card)});
    sized_bytes += cards.front().image.sizeInBytes();
    // Stops at one entry, so the card just painted survives even if it alone exceeds the budget,
    // and front() below stays valid. At four bytes a pixel a 256 x 360 card takes 368,640 bytes,
    // so the budget holds 68 of them.
    while (sized_bytes > CardAtlas::KEPT_BUDGET && cards.size() > 1) {
        sized_bytes -= cards.back().image.sizeInBytes();
        cards.pop_back();
    }
    return cards.front().image;
}

}  // namespace

void CardAtlas::draw(QPainter& p, const QRectF& target, const QString& card, const QRectF& cut) {
    const QImage& atlas = shared_texture();
    // paint_sized divides by the cut's width and height, so an empty cut must not get that far.
    if (atlas.isNull() || target.isEmpty() || cut.isEmpty()) return;
    // Device pixels per painter pixel along the card's own axes: a card
    // squashed in a flip keeps the size of the flat card, so a flip paints
    // it once.
    const QTransform t = p.deviceTransform();
    // The lengths of both axis vectors also hold under rotation. If a flip leaves 0.6 across and
    // 2.0 down, the scale is 2.0 and a target of 100 x 140 is painted at 200 x 280.
    const double scale = std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
    const QSize size(std::max(1, int(std::lround(target.width() * scale))),
                     std::max(1, int(std::lround(target.height() * scale))));
    const bool keeping = PaintCache::keeping();
    const QRect cell = region(card);
    // With keeping off, the kept list is neither searched nor filled.
    const QImage image = keeping ? kept_sized(cell, cut, size, card) : paint_sized(cell, cut, size, card);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The transform still on the painter squashes or turns the flat image here.
    p.drawImage(target, image);
    p.restore();
}

int CardAtlas::card_renders() { return card_paint_count; }

qint64 CardAtlas::kept_bytes() { return sized_bytes; }

void CardAtlas::paint(QPainter& p) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Each face is inset by 2 pixels, so it measures 124 x 176 and neighbouring cards lie 4
    // transparent pixels apart.
    for (const QString& s : AndarBaharRules::SUITS)
        for (const QString& r : AndarBaharRules::RANKS) {
            const QString card = r + s;
            paint_face(p, QRectF(region(card)).adjusted(CARD_INSET, CARD_INSET, -CARD_INSET, -CARD_INSET), card);
        }
    paint_back(p, QRectF(back_region()).adjusted(CARD_INSET, CARD_INSET, -CARD_INSET, -CARD_INSET));
    p.restore();
}

void CardAtlas::paint_face(QPainter& p, const QRectF& r, const QString& card) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const double w = r.width(), h = r.height();
    rounded(p, r, CARD_RADIUS, STOCK, STOCK_EDGE, 1.0);
    {
        QPainterPath shape;
        shape.addRoundedRect(r, CARD_RADIUS, CARD_RADIUS);
        // An inner save keeps the clip and the low opacity from reaching the indexes and pips
        // painted next.
        p.save();
        p.setClipPath(shape);
        p.setOpacity(BAND_OPACITY);
        p.fillRect(QRectF(r.left() + 3, r.top() + 0.72 * h, w - 6, 0.26 * h), BAND);
        p.restore();
    }
    corner_index(p, card, r.topLeft() + INDEX_ORIGIN);
    p.save();
    // Turning about the mirrored origin puts the second index opposite the first: on a 124 x 176
    // card the first starts at (5, 4) and this one at (119, 172), running left and up.
    p.translate(r.bottomRight() - INDEX_ORIGIN);
    p.rotate(180.0);
    corner_index(p, card, QPointF(0, 0));
    p.restore();

    // The pip area, centred on the card; pip fractions from 0 to 1 span it, so the outermost pips
    // have their centres on its edges.
    const QRectF area(r.left() + 0.3 * w, r.top() + 0.17 * h, 0.4 * w, 0.66 * h);
    const QString suit = AndarBaharRules::suit(card);
    const QColor col = suit_colour(card);
    const int rank = AndarBaharRules::rank_index(card);  // 0 = ace
    if (rank == 0) {
        const double aw = area.width();
        p.setPen(Qt::NoPen);
        p.setBrush(with_alpha(col, 0.06));
        p.drawEllipse(area.center(), 0.52 * aw, 0.52 * aw);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(with_alpha(col, 0.35), 1.2));
        p.drawEllipse(area.center(), 0.5 * aw, 0.5 * aw);
        _suit(p, suit, area.center(), 0.62 * aw, col);
    } else if (rank >= 1 && rank <= 9) {
        // Rank index 1 is the two, hence the + 1. Pips below 0.55 of the height are turned over:
        // the middle row at 0.5 stays upright, the one at 0.667 does not.
        for (const Pip& pip : pips_of(rank + 1))
            _suit(p, suit, QPointF(area.left() + pip.x * area.width(), area.top() + pip.y * area.height()), 0.19 * w,
                  col, pip.y > 0.55);
    } else if (rank >= 10) {
        court(p, r, card);
    }
    p.restore();
}

void CardAtlas::paint_back(QPainter& p, const QRectF& r) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    rounded(p, r, CARD_RADIUS, BACK_STOCK, STOCK_EDGE, 1.0);
    const QRectF panel = r.adjusted(6, 6, -6, -6);
    rounded(p, panel, 7, BACK_PANEL, BACK_GOLD, 2.0);
    {
        // Fades to nothing at the panel's middle, where the filled rectangle ends too, so the
        // sheen shows no lower edge.
        QLinearGradient sheen(panel.topLeft(), QPointF(panel.left(), panel.center().y()));
        sheen.setColorAt(0.0, with_alpha(VIOLET, 0.35));
        sheen.setColorAt(1.0, with_alpha(VIOLET, 0.0));
        p.setPen(Qt::NoPen);
        p.setBrush(sheen);
        p.drawRoundedRect(QRectF(panel.left() + 2, panel.top() + 2, panel.width() - 4, panel.height() / 2 - 2), 6, 6);
    }
    // The lattice: both diagonals every LATTICE_STEP, cut to the panel.
    const QRectF lattice = panel.adjusted(4, 4, -4, -4);
    p.setPen(QPen(with_alpha(BACK_GOLD, 0.22), 1.0));
    const double span = lattice.width() + lattice.height();
    // Starting a full height to the left also catches the diagonals that enter through the side.
    // For a 104 x 156 lattice d runs from -156 in steps of 11, and span is 260, long enough for
    // each line to cross the box before clip_to trims it.
    for (double d = -lattice.height(); d <= lattice.width(); d += LATTICE_STEP) {
        const QPointF a(lattice.left() + d, lattice.top());
        if (auto seg = clip_to(lattice, a, a + QPointF(span, span))) p.drawLine(*seg);
        const QPointF b(lattice.right() - d, lattice.top());
        if (auto seg = clip_to(lattice, b, b + QPointF(-span, span))) p.drawLine(*seg);
    }
    const QRectF frame = panel.adjusted(6, 6, -6, -6);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(BACK_GOLD, 1.2));
    p.drawRoundedRect(frame, 4, 4);
    p.setPen(QPen(BACK_GOLD, 0.8));
    p.drawRoundedRect(frame.adjusted(3, 3, -3, -3), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(BACK_GOLD);
    const double dd = 9.0 / std::numbers::sqrt2;  // 9 pixels along the diagonal
    for (const QPointF& corner : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()}) {
        // The signs point from each corner toward the centre, so the four ornaments sit inside the
        // frame.
        const QPointF in((corner.x() < frame.center().x() ? dd : -dd), (corner.y() < frame.center().y() ? dd : -dd));
        p.drawPolygon(rhombus(corner + in, 6, 6));
    }
    const QPointF c = r.center();
    p.setPen(QPen(BACK_GOLD, 1.6, Qt::SolidLine, Qt::RoundCap));
    // Angle 0 points straight up, since y grows downward. Rays alternate between 34 and 24 pixels.
    // The rhombus painted afterwards hides their inner ends: of the upright ray just the stretch
    // from 26 to 34 stays in view.
    for (int i = 0; i < 8; ++i) {
        const double a = i * std::numbers::pi / 4.0;
        const double outer = i % 2 == 0 ? 34.0 : 24.0;
        const QPointF dir(std::sin(a), -std::cos(a));
        p.drawLine(c + 10.0 * dir, c + outer * dir);
    }
    p.setPen(QPen(BACK_GOLD, 1.2));
    p.setBrush(BACK_DARK);
    p.drawPolygon(rhombus(c, 34, 52));
    p.setPen(Qt::NoPen);
    p.setBrush(BACK_GOLD);
    p.drawPolygon(rhombus(c, 18, 28));
    p.setBrush(VIOLET);
    p.drawEllipse(c, 3.0, 3.0);
    p.restore();
}

void CardAtlas::draw_card_simple(QPainter& p, const QRectF& r, const QString& card, double rot) {
    if (r.width() <= 0 || r.height() <= 0) return;
    const double W = r.width(), H = r.height();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(r.center());
    // QPainter turns in degrees, rot is in radians.
    p.rotate(rot * 180.0 / std::numbers::pi);
    const QRectF card_r(-W / 2, -H / 2, W, H);
    // Wider than the card and shifted down by 0.15 H: for 100 x 140 it reaches 25 past each side,
    // starts 3 below the top and ends 39 below the bottom.
    const QRectF shadow = card_r.adjusted(-0.25 * W, -0.25 * W + 0.2 * H, 0.25 * W, 0.25 * W + 0.1 * H);
    TintPaint::glow(p, shadow, QColor::fromRgbF(0, 0, 0, 0.45f));
    rounded(p, card_r, std::round(0.09 * W), STOCK, STOCK_EDGE, 1.0);
    const QColor col = suit_colour(card);
    const int px = int(std::round(0.26 * W));
    p.setFont(serif(px));
    p.setPen(col);
    p.drawText(QPointF(card_r.left() + 0.08 * W, card_r.top() + 1.05 * px), AndarBaharRules::rank(card));
    _suit(p, AndarBaharRules::suit(card), QPointF(0, 0.06 * H), 0.5 * W, col);
    p.restore();
}

void CardAtlas::_suit(QPainter& p, const QString& suit, QPointF c, double s, const QColor& col, bool down) {
    if (!down) {
        SuitPips::draw(p, suit, c, s, col);
        return;
    }
    p.save();
    p.translate(c);
    // Turned about the symbol's own centre, which is why it is drawn at (0, 0) after the
    // translation.
    p.rotate(180.0);
    SuitPips::draw(p, suit, QPointF(0, 0), s, col);
    p.restore();
}
