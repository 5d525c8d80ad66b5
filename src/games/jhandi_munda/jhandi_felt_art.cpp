/*
 * Paints the felt from the bottom up: ground, speckle, zone lines, frame, then a disc, symbol and
 * label per zone. The order matters because later layers lie over earlier ones. Positions come
 * from JhandiRoll's zone table, so the picture follows the zones the dice use, and FeltArt turns
 * table units into pixels. image() is paint() on a blank canvas.
 */
#include "games/jhandi_munda/jhandi_felt_art.h"

#include "engine/seeded_rng.h"
#include "games/dice/stage/felt_art.h"
#include "games/jhandi_munda/jhandi_roll.h"
#include "games/jhandi_munda/jhandi_symbols.h"
#include "ui/ui_kit.h"

#include <QPainter>

namespace {
constexpr double LINE_W = 3;
constexpr double FRAME_INSET = 6, FRAME_W = 5;
constexpr int RING_POINTS = 48;

void zone_lines(QPainter& p) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor::fromRgbF(0.85f, 1.0f, 0.88f, 0.35f), LINE_W, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    // The grid is three zones wide and two deep, centred on the origin: it reaches 1.5 zone widths
    // to each side and one zone depth to the front and back.
    const double half_w = JhandiRoll::ZONE_W / 2, grid_w = 1.5 * JhandiRoll::ZONE_W, grid_d = JhandiRoll::ZONE_D;
    p.drawRect(QRectF(FeltArt::felt_px(-grid_w, -grid_d), FeltArt::felt_px(grid_w, grid_d)));
    for (double x : {-half_w, half_w}) p.drawLine(FeltArt::felt_px(x, -grid_d), FeltArt::felt_px(x, grid_d));
    p.drawLine(FeltArt::felt_px(-grid_w, 0), FeltArt::felt_px(grid_w, 0));
    p.restore();
}

void frame(QPainter& p) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(JhandiFeltArt::FRAME, FRAME_W, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    // A 5 px pen centred 6 px in covers 3.5 to 8.5 px from the edge, so the whole stroke stays on
    // the canvas.
    p.drawRect(QRectF(QPointF(0, 0), QSizeF(FeltArt::SIZE)).adjusted(FRAME_INSET, FRAME_INSET, -FRAME_INSET, -FRAME_INSET));
    p.restore();
}

void disc(QPainter& p, QPointF c, double r, const QString& id) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgbF(1, 1, 1, 0.1f));
    p.drawPolygon(FeltArt::circle(c, 1.05 * r));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgbF(0.95f, 1.0f, 0.92f, 0.35f), 2.5));
    p.drawPolygon(FeltArt::circle(c, 1.05 * r, RING_POINTS));
    p.restore();
    // The symbol's square has its sides 0.82 r from the centre, inside the ring at 1.05 r, but its
    // corners reach about 1.16 r.
    const double side = 1.64 * r;
    JhandiSymbols::draw(p, id, QRectF(c.x() - side / 2, c.y() - side / 2, side, side), true);
}
}  // namespace

QImage JhandiFeltArt::image() {
    QImage picture = FeltArt::blank();
    QPainter p(&picture);
    paint(p);
    return picture;
}

void JhandiFeltArt::paint(QPainter& p) {
    FeltArt::ground(p, UiKit::darkened(FELT, 0.22), UiKit::lightened(FELT, 0.14));
    // A new generator with the fixed seed on each call makes the speckle the same every time.
    SeededRng rng(SEED);
    FeltArt::speckle(p, rng, QColor::fromRgbF(0, 0, 0, 0.14f), QColor::fromRgbF(1, 1, 1, 0.06f));
    zone_lines(p);
    frame(p);

    const QStringList& ids = JhandiSymbols::ids();
    const double box_w = JhandiRoll::ZONE_W * FeltArt::PX;
    // The index pairs a symbol with its zone, so the order of ids decides the layout. A shorter
    // list leaves the last zones without disc and label.
    for (int i = 0; i < 6 && i < ids.size(); ++i) {
        const double zx = JhandiRoll::ZONES[i].x, zz = JhandiRoll::ZONES[i].z;
        disc(p, FeltArt::felt_px(zx, zz + JhandiRoll::BAND_DZ), DISC_R * FeltArt::PX, ids[i]);
        // The left edge and box_w together span the full zone, which gives the label the same
        // width as its column.
        const double left = FeltArt::felt_px(zx - JhandiRoll::ZONE_W / 2, 0).x();
        const double baseline = FeltArt::felt_px(0, zz + JhandiRoll::LABEL_DZ + 0.05).y();
        FeltArt::label(p, JhandiSymbols::label(ids[i]), JhandiSymbols::label_font(), LABEL_PX, left, box_w, baseline,
                       QColor::fromRgbF(1.0f, 0.97f, 0.88f), QColor::fromRgbF(0, 0, 0, 0.55f), 6);
    }
}
