/*
 * Paints one horse's board card and keeps the finished face in a cache that outlives the card. The
 * setters and the button state decide what the face looks like; _face_key() sums that up as text,
 * and paintEvent() hands the key to the cache together with a callback that decodes the thumbnail
 * and paints. The painting helpers work from one body rectangle, already moved by the lift, so the
 * parts travel together. Anything new that changes the look has to enter the key as well, or an
 * old face would be copied.
 */
#include "games/horse_race/horse_card.h"

#include "core/horse_race_rules.h"
#include "games/horse_race/halo.h"
#include "games/horse_race/horse_cards.h"
#include "games/horse_race/stake_badge.h"
#include "games/kit/pieces/kept_paint_cache.h"
#include "services/fx.h"
#include "ui/ui_kit.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

using R = HorseRaceRules;

namespace {

// Greys a picture for a disabled card.
QImage greyed(const QImage& src) {
    // The premultiplied format needs colour channels no larger than alpha. The grey is a weighted
    // mean of the channels and the factors are below 1, so that still holds afterwards. A grey of
    // 100 becomes 55, 55, 60: dark with a slight blue cast.
    QImage out = src.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb c = line[x];
            const int g = qGray(c);
            line[x] = qRgba(int(g * 0.55), int(g * 0.55), int(g * 0.6), qAlpha(c));
        }
    }
    return out;
}

// Slots are indexed by horse number, with slot 0 left for numbers below 1. The array is built on
// first use and lives as long as the process, so the references the cards hold stay valid after
// clear().
std::array<KeptPaintCache, R::HORSES + 1>& kept_faces() {
    static std::array<KeptPaintCache, R::HORSES + 1> faces;
    return faces;
}

}  // namespace

void HorseCard::drop_kept_faces() {
    for (KeptPaintCache& c : kept_faces()) c.clear();
}

// Only the cache slot is clamped: a number of -2 binds slot 0, while _number keeps -2 for the
// name, the picture and the key. Until the board supplies a pay text the tag shows a dash.
HorseCard::HorseCard(int number, QWidget* parent)
    : BoardButton(R::horse_spot(number), parent),
      _number(number),
      _face(kept_faces()[std::size_t(std::clamp(number, 0, R::HORSES))]) {
    setMinimumSize(MIN_SIZE, MIN_SIZE);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    _name = R::name_of({}, number);
    _pay = QStringLiteral("\u2014");
}

void HorseCard::set_name(const QString& name) {
    if (name == _name) return;
    _name = name;
    update();
}

void HorseCard::set_pay(const QString& pay) {
    if (pay == _pay) return;
    _pay = pay;
    update();
}

bool HorseCard::lit() const { return (selected() || hovered()) && isEnabled(); }

// Gives 3 at rest, 4 hovered, 4.5 selected and 5.5 for both; a disabled card stays at 3. The inner
// frame outline and its corner radius are derived from this width.
double HorseCard::frame_width() const {
    double w = 3.0;
    if (hovered() && isEnabled()) w += 1.0;
    if (selected() && isEnabled()) w += 1.5;
    return w;
}

double HorseCard::lift() const { return selected() && isEnabled() ? LIFT : 0.0; }

// The badge is placed again here because its top depends on lift(); without it the badge would
// stay behind when a selected card rises.
void HorseCard::state_changed() {
    setProperty("lift", lift());
    follow();
    place_badge();
}

// The tier chooses the thumbnail file, so a change has to throw away the loaded picture. The early
// return saves a needless decode when the board passes the same value again.
void HorseCard::set_low_graphics(bool low) {
    if (low == _low) return;
    _low = low;
    release();
}

// Clearing _thumb_tried is what allows another load. The face cache is shared by number, so
// trimming it also affects other cards of this horse. If the face left in it still matches the
// key, the card goes on painting with no thumbnail in memory.
void HorseCard::release() {
    _thumb = QImage();
    _thumb_grey = QImage();
    _thumb_tried = false;
    _face.keep_last_only();
    update();
}

void HorseCard::_load_thumb() {
    if (_thumb_tried) return;
    // Set before the load, so a picture that fails to load is not tried again on each face paint;
    // release() opens the way for another attempt.
    _thumb_tried = true;
    ++thumbnail_loads;
    QImage img(R::thumb_path(_number, _low));
    _thumb = img.isNull() ? QImage() : img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    _thumb_grey = QImage();
}

// The height is 15% of the card, held between 22 and 28: a card 150 high gets 22.5, with the top
// at 120.5. The width stops at 0 on a very narrow card instead of turning negative.
QRectF HorseCard::plate_rect() const {
    const double h = std::clamp(0.15 * height(), 22.0, 28.0);
    return QRectF(7, height() - 7 - h, std::max(0.0, width() - 14.0), h);
}

// Right-aligned 9 px from the edge, with its foot 2 px above the plate. plate_rect() ignores the
// lift, so it is subtracted here.
void HorseCard::place_badge() {
    StakeBadge* b = badge();
    if (!b) return;
    const QRectF plate = plate_rect();
    const QSize s = b->sizeHint();
    b->setGeometry(int(width() - 9 - s.width()), int(plate.top() - s.height() - 2 - lift()), s.width(),
                        s.height());
}

void HorseCard::paintEvent(QPaintEvent*) {
    if (width() < 40 || height() < 40) return;
    QPainter p(this);
    // The thumbnail is decoded only for a face that is painted: a kept face
    // is copied without it.
    _face.draw(p, rect(), _face_key(), [this](QPainter& q) {
        // Has to come before the painting: _paint_picture() skips a null thumbnail, and the cache
        // would then keep a face without its horse.
        _load_thumb();
        _paint_face(q);
    });
}

// Two equal keys must mean two equal faces. The flags are packed as bits, so enabled and hovered
// give 1 + 4 = 5. The lift needs no field of its own, as it follows from the enabled and selected
// bits.
QString HorseCard::_face_key() const {
    const Fx* fx = Fx::instance();
    const bool simple = fx && fx->simple_shading();
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(_number)
        // The thumbnails are built in: number and tier say which one shows.
        .arg(int(isEnabled()) + 2 * int(selected()) + 4 * int(hovered()) + 8 * int(simple) + 16 * int(_low))
        .arg(width())
        .arg(height())
        .arg(_name, _pay)
        .arg(frame_width(), 0, 'g', 6);
}

// Paints from back to front: shadow, body, light, picture, ribbon, medallion, pay tag, the film of
// a disabled card and last the frame. Only the cache callback calls it, so face_paints counts real
// paints and not copies.
void HorseCard::_paint_face(QPainter& p) {
    ++face_paints;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const Fx* fx = Fx::instance();
    const bool simple = fx && fx->simple_shading();
    const bool enabled = isEnabled();
    const double lifted = lift();
    // Room for the shadow under the card and the lift above it.
    const QRectF r = QRectF(rect()).adjusted(1, 1 + LIFT, -1, -6).translated(0, -lifted);

    if (!simple) {
        p.setPen(Qt::NoPen);
        p.setBrush(UiKit::at(Qt::black, selected() ? 60 : 45));
        p.drawPolygon(HorseCards::rounded(r.translated(0, 5), RADIUS));
    }
    _paint_body(p, r, simple);
    // Measured from the lifted body and not from the widget, so the ribbon rises with the card. At
    // 150 x 150 and at rest the body runs from 4 to 144 and the plate from 116 to 138.
    const QRectF plate = QRectF(r.left() + 6, r.bottom() - 6 - std::clamp(0.15 * r.height(), 22.0, 28.0),
                                std::max(0.0, r.width() - 12), std::clamp(0.15 * r.height(), 22.0, 28.0));
    // The line the horse stands on lies 30% down the plate, so the ribbon, painted later, overlaps
    // the foot of the picture.
    const double stand = plate.top() + 0.3 * plate.height();
    if (!simple) {
        const QColor glow = UiKit::at(UiKit::lightened(R::silk(_number), 0.6), enabled ? 42 : 15);
        QRadialGradient g(QPointF(r.center().x(), r.top() + 0.46 * r.height()), 0.5 * r.width());
        g.setColorAt(0, glow);
        g.setColorAt(1, Qt::transparent);
        // The glow and the vignette fill the whole rectangle and need the clip to keep the round
        // corners free. It is lifted again before the picture is drawn.
        p.save();
        p.setClipPath([&] {
            QPainterPath path;
            path.addPolygon(HorseCards::rounded(r, RADIUS));
            return path;
        }());
        p.fillRect(r, g);
        p.drawImage(r, HorseCards::vignette());
        QRadialGradient ground(QPointF(r.center().x(), stand), 0.36 * r.width());
        ground.setColorAt(0, UiKit::at(Qt::black, 45));
        ground.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(ground);
        p.drawEllipse(QPointF(r.center().x(), stand), 0.36 * r.width(), 0.05 * r.height());
        p.restore();
    }
    // Repeats the radius formula of _paint_medallion(); the two must change together, since the
    // picture's room ends at the medallion's centre.
    const double medallion_mid = r.top() + 9 + std::clamp(0.105 * r.height(), 13.0, 19.0);
    _paint_picture(p, r, plate, medallion_mid);
    _paint_ribbon(p, plate);
    _paint_medallion(p, r);

    const int pay_px = height() < 150 ? 13 : 15;
    const QString pay = HorseCards::short_pay(_pay);
    QFont f = UiKit::sized(UiKit::black_font(), pay_px);
    const double tag_w = QFontMetricsF(f).horizontalAdvance(pay) + 16;
    HorseCards::led(p, QRectF(r.right() - 8 - tag_w, r.top() + 8, tag_w, pay_px + 10), pay, pay_px, !enabled);

    // The film lies under the frame, which has its own dim palette and would otherwise be darkened
    // twice.
    if (!enabled) {
        p.setPen(Qt::NoPen);
        p.setBrush(UiKit::at(QColor(0x05060c), 45));
        p.drawPolygon(HorseCards::rounded(r, RADIUS));
    }
    const double fw = frame_width();
    const QPolygonF outer = HorseCards::rounded(r, RADIUS);
    // Taking the frame width off the radius keeps both curves concentric. Both outlines use the
    // same segment count, which lets frame() join them point by point.
    const QPolygonF inner = HorseCards::rounded(r.adjusted(fw, fw, -fw, -fw), RADIUS - fw);
    HorseCards::frame(p, outer, inner, r, !enabled ? HorseCards::DIM_PAL
                                          : lit()   ? HorseCards::GOLD_PAL
                                                    : HorseCards::SILVER_PAL);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(UiKit::at(Qt::white, 14), 1.0));
    p.drawPolygon(HorseCards::rounded(r.adjusted(fw + 1, fw + 1, -fw - 1, -fw - 1), RADIUS - fw - 1));
}

void HorseCard::_paint_body(QPainter& p, const QRectF& r, bool simple) {
    const QColor silk = R::silk(_number);
    const QPolygonF body = HorseCards::rounded(r, RADIUS);
    const QColor top = UiKit::darkened(UiKit::lightened(silk, 0.06), 0.08);
    HorseCards::fill_v(p, body, top, UiKit::darkened(silk, 0.78));
    if (simple) return;
    // Diagonal stripes, clipped to the body.
    p.save();
    QPainterPath clip;
    clip.addPolygon(body);
    p.setClipPath(clip);
    const double w = std::max(9.0, 0.075 * r.width());
    const double every = 2.7 * w;
    p.setPen(Qt::NoPen);
    p.setBrush(UiKit::at(UiKit::lightened(silk, 0.5), 13));
    // A stripe leans right by the full body height on its way up, so the first one starts that far
    // left of the card; otherwise the top left corner would stay bare.
    for (double x = r.left() - r.height(); x < r.right(); x += every) {
        p.drawPolygon(QPolygonF{QPointF(x, r.bottom()), QPointF(x + w, r.bottom()),
                                QPointF(x + w + r.height(), r.top()), QPointF(x + r.height(), r.top())});
    }
    p.restore();
}

void HorseCard::_paint_medallion(QPainter& p, const QRectF& r) {
    const bool enabled = isEnabled();
    const double rad = std::clamp(0.105 * r.height(), 13.0, 19.0);
    const QPointF c(r.left() + 9 + rad, r.top() + 9 + rad);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x7a4e0e));
    p.drawEllipse(c, rad, rad);
    p.setBrush(enabled ? QColor(0xf0b43a) : QColor(0x8a7a55));
    p.drawEllipse(c, rad - 1.5, rad - 1.5);
    p.setPen(QPen(QColor(0xfff3c4), 1.2));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree: the highlight runs from 40 to 140 degrees,
    // across the top of the rim.
    p.drawArc(QRectF(c.x() - rad + 2, c.y() - rad + 2, 2 * rad - 4, 2 * rad - 4), 40 * 16, 100 * 16);
    const QColor silk = enabled ? R::silk(_number) : UiKit::darkened(R::silk(_number), 0.45);
    p.setPen(Qt::NoPen);
    p.setBrush(silk);
    p.drawEllipse(c, rad - 4, rad - 4);
    p.setBrush(UiKit::at(Qt::white, 22));
    p.drawEllipse(QPointF(c.x(), c.y() - 0.4 * rad), 0.55 * rad, 0.28 * rad);

    // Two digits need a smaller font to fit the disc: with a radius of 14.7 a single digit gets 19
    // px and a pair 15 px.
    const double px = (_number <= 9 ? 1.3 : 1.05) * rad;
    QFont f = UiKit::sized(UiKit::black_font(), int(std::lround(px)));
    const QColor ink = R::number_color(_number);
    const bool light_ink = ink.lightnessF() > 0.5;
    QPainterPath path;
    const QString text = QString::number(_number);
    const QFontMetricsF fm(f);
    path.addText(QPointF(c.x() - fm.horizontalAdvance(text) / 2, c.y() + (fm.ascent() - fm.descent()) / 2), f, text);
    // The outline contrasts with the ink so the number reads on any silk. It is stroked first, and
    // the fill then covers its inner half.
    p.strokePath(path, QPen(light_ink ? UiKit::at(Qt::black, 55) : UiKit::at(Qt::white, 55), 2.5));
    p.fillPath(path, ink);
}

void HorseCard::_paint_picture(QPainter& p, const QRectF& r, const QRectF& plate, double medallion_mid) {
    if (_thumb.isNull()) return;
    const double stand = plate.top() + 0.3 * plate.height();
    const double room_h = stand - medallion_mid;
    const double room_w = r.width() - 16;
    if (room_h <= 4 || room_w <= 4) return;
    // The smaller ratio keeps the whole picture inside the room: 300 x 200 in a room of 132 x 94.9
    // gives 0.44, so 132 x 88. The hover factor comes afterwards and may pass the room a little;
    // the foot stays on the stand line, so growth goes upwards.
    double k = std::min(room_h / _thumb.height(), room_w / _thumb.width());
    if (hovered() && isEnabled()) k *= 1.05;
    const QSizeF s(_thumb.width() * k, _thumb.height() * k);
    const QRectF at(r.center().x() - s.width() / 2, stand - s.height(), s.width(), s.height());
    // Made on the first disabled paint and then reused until the thumbnail is loaded again or
    // released.
    if (!isEnabled() && _thumb_grey.isNull()) _thumb_grey = greyed(_thumb);
    p.drawImage(at, isEnabled() ? _thumb : _thumb_grey);
}

void HorseCard::_paint_ribbon(QPainter& p, const QRectF& plate) {
    if (plate.width() <= 0) return;
    const bool enabled = isEnabled();
    const double notch = 0.32 * plate.height();
    const QPolygonF ribbon{plate.topLeft(), plate.topRight(), QPointF(plate.right() - notch, plate.center().y()),
                           plate.bottomRight(), plate.bottomLeft(), QPointF(plate.left() + notch, plate.center().y())};
    const double a = enabled ? 100 : 35;
    HorseCards::fill_v(p, ribbon, UiKit::at(QColor(0x4a3410), a), UiKit::at(QColor(0x140c04), a));
    p.setPen(QPen(UiKit::at(QColor(0xfff3c4), 30), 1.0));
    p.drawLine(QPointF(plate.left() + 2, plate.top() + 1.5), QPointF(plate.right() - 2, plate.top() + 1.5));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(UiKit::at(UiKit::GOLD, 85), 1.5));
    p.drawPolygon(ribbon);

    const QString text = _name.toUpper();
    // Starts between 12 and 16 px by plate height and shrinks a pixel at a time until the name
    // fits between the notches. 10 px is the floor, even for a name that is still too wide.
    int px = int(std::clamp(0.58 * plate.height(), 12.0, 16.0));
    QFont f = UiKit::sized(UiKit::bold_font(), px);
    const double room = plate.width() - 2 * notch - 6;
    while (px > 10 && QFontMetricsF(f).horizontalAdvance(text) > room) f = UiKit::sized(UiKit::bold_font(), --px);
    QPainterPath path;
    const QFontMetricsF fm(f);
    path.addText(QPointF(plate.center().x() - fm.horizontalAdvance(text) / 2,
                         plate.center().y() + (fm.ascent() - fm.descent()) / 2),
                 f, text);
    p.strokePath(path, QPen(UiKit::at(Qt::black, 70), 2.5));
    p.fillPath(path, enabled ? UiKit::TEXT : UiKit::MUTED);
}
