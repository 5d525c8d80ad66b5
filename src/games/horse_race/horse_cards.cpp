/*
 * Builds the betting board, spreads its state over cards and group buttons, and draws its backdrop
 * and the shared metal, glow and LED shapes. _build() registers each button under its spot in
 * three maps with the same keys, for the button, its stake badge and its win burst; show_state()
 * walks them together. A click leaves as spot_pressed(), and the new stakes come back through
 * show_state(). The backdrop is painted through a cache kept for the process, keyed by the
 * geometry it depends on. Size, visibility and quality changes all end in _resync_effects(), which
 * also restores the stacking of the overlays.
 */
#include "games/horse_race/horse_cards.h"

#include "core/horse_race_rules.h"
#include "engine/seeded_rng.h"
#include "games/kit/pieces/kept_paint_cache.h"
#include "games/horse_race/gold_title.h"
#include "games/horse_race/group_button.h"
#include "games/horse_race/halo.h"
#include "games/horse_race/horse_card.h"
#include "games/horse_race/light_sweep.h"
#include "games/horse_race/stake_badge.h"
#include "games/horse_race/win_burst.h"
#include "games/kit/pieces/rounded_rect_points.h"
#include "services/fx.h"
#include "ui/components/timer_ring.h"
#include "ui/kit_label.h"
#include "ui/kit_paint.h"
#include "ui/ui_kit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <numbers>

using R = HorseRaceRules;

namespace {

const QString DASH = QStringLiteral("\u2014");
const QString TIMES = QStringLiteral("\u00d7");

// The band of x in [0, 1] that maps to a metal colour.
QColor lerp(const QColor& a, const QColor& b, double t) { return KitPaint::mix(a, b, std::clamp(t, 0.0, 1.0)); }

// Lays the header out at once: a layout request that arrives while the board
// is hidden is dropped and never asked again, and the title would keep the
// width of its earlier, shorter text.
void relayout_header(QWidget* header) {
    // A missing header or layout is accepted. invalidate() has to come first, because activate()
    // does no work on a layout that still counts as up to date.
    if (QLayout* l = header ? header->layout() : nullptr) {
        l->invalidate();
        l->activate();
    }
}

// One backdrop cache for the process, built on first use. A board holds a reference to it, so a
// later board of the same geometry can copy the picture.
KeptPaintCache& kept_background() {
    static KeptPaintCache background;
    return background;
}

}  // namespace

void HorseCards::drop_kept_pictures() {
    kept_background().clear();
    HorseCard::drop_kept_faces();
}

// The quality signal is connected only after _build(), since its handler uses the sweep, the halos
// and the bursts without checking for them. With no Fx there is no connection, and the sweep stays
// off.
HorseCards::HorseCards(QWidget* parent) : QWidget(parent), _background(kept_background()) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    _build();
    if (Fx* fx = Fx::instance()) connect(fx, &Fx::quality_changed, this, &HorseCards::_resync_effects);
}

HorseCards::~HorseCards() {
    // At low quality nothing is kept past the board.
    if (_low_graphics) drop_kept_pictures();
}

void HorseCards::_build() {
    auto* column = new QVBoxLayout(this);
    // The screen gives the board its area; the board never asks for more.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->setContentsMargins(10, 4, 10, 8);
    column->setSpacing(8);

    auto* header = new QWidget(this);
    // The height is fixed because the backdrop derives the foot of the grandstand from the same
    // constant.
    header->setFixedHeight(HEADER_H);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    _title = new KitLabel(QStringLiteral("RACE"), header);
    _title->setFont(UiKit::sized(UiKit::black_font(), 15));
    _title->set_color(UiKit::GOLD_2);
    _title->setContentsMargins(12, 5, 12, 5);
    _title->setAlignment(Qt::AlignCenter);
    // The label stays as large as its text plus margins. Its geometry is the box the backdrop
    // draws in gold, so stretching the label would stretch the box.
    _title->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    row->addWidget(_title, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    _headline = new GoldTitle(26, header);
    _headline->set_text(QStringLiteral("PLACE YOUR BETS"));
    _sub = new KitLabel(QString(), header);
    _sub->setFont(UiKit::default_font(13));
    _sub->set_color(UiKit::TEXT_SOFT);
    // Ignoring the text's width keeps a long subtitle from pushing the clock and the ring out of
    // the header.
    _sub->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(_headline);
    texts->addWidget(_sub);
    row->addLayout(texts, 1);
    _clock = new KitLabel(QString(), header);
    _clock->setFont(UiKit::sized(UiKit::bold_font(), 16));
    _clock->set_color(UiKit::TEXT);
    _clock->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(_clock, 0, Qt::AlignVCenter);
    _ring = new TimerRing(header);
    _ring->setFixedSize(54, 54);
    row->addWidget(_ring, 0, Qt::AlignVCenter);
    column->addWidget(header);

    auto* cards = new QWidget(this);
    _card_grid = new QGridLayout(cards);
    _card_grid->setContentsMargins(0, 0, 0, 0);
    _card_grid->setSpacing(8);
    column->addWidget(cards, 1);

    _group_row = new QWidget(this);
    _group_grid = new QGridLayout(_group_row);
    _group_grid->setContentsMargins(0, 0, 0, 0);
    _group_grid->setHorizontalSpacing(8);
    _group_grid->setVerticalSpacing(6);
    column->addWidget(_group_row);

    // Gives a button everything the board tracks by spot. A button left out of one of the maps
    // would break show_state(), which looks up its badge and burst without testing for null.
    const auto add = [this](QAbstractButton* b, const QString& spot, double radius) {
        buttons.insert(spot, b);
        auto* badge = new StakeBadge(b);
        badges.insert(spot, badge);
        auto* burst = new WinBurst(b, radius, this);
        rings.insert(spot, burst);
        // The spot is captured by value: the parameter is a reference, and the lambda runs long
        // after this call has ended.
        connect(b, &QAbstractButton::clicked, this, [this, b, spot] {
            if (Fx* fx = Fx::instance()) fx->pop(b, qobject_cast<HorseCard*>(b) ? 1.05 : 1.04, 0.2);
            emit spot_pressed(spot);
        });
        return badge;
    };
    // Horse numbers start at 1 and are added in order, which is why card() can find horse n at
    // index n - 1.
    for (int n = 1; n <= R::HORSES; ++n) {
        auto* c = new HorseCard(n, cards);
        _cards << c;
        c->set_badge(add(c, c->spot(), HorseCard::RADIUS));
        // The halo belongs to the board and not to the card, because its band lies outside the
        // card's outline and a child widget is clipped to its parent.
        c->set_halo(new Halo(c, HorseCard::RADIUS, this));
    }
    for (const R::Group& g : R::GROUPS) {
        auto* b = new GroupButton(g.id, _group_row);
        _groups << b;
        // Half the button's height as radius turns the ends of the outline into half circles.
        b->set_badge(add(b, g.id, GroupButton::MIN_H / 2.0));
        b->set_halo(new Halo(b, GroupButton::MIN_H / 2.0, this));
    }
    _sweep = new LightSweep(this);
    _relayout_grids();
}

// Takes a horse number from 1; 0 or a number past the last horse gives null, so callers have to
// check.
HorseCard* HorseCards::card(int n) const { return n >= 1 && n <= _cards.size() ? _cards.at(n - 1) : nullptr; }

GroupButton* HorseCards::group(const QString& id) const {
    for (GroupButton* g : _groups)
        if (g->spot() == id) return g;
    return nullptr;
}

// Switches between three and six card columns, and two and four group columns. It runs on each
// resize, so it leaves early when the columns are unchanged; the count test lets the first call
// through whatever the stored columns are.
void HorseCards::_relayout_grids() {
    const int card_cols = portrait() ? 3 : 6;
    const int group_cols = portrait() ? 2 : 4;
    if (card_cols == _card_columns && group_cols == _group_columns && _card_grid->count() > 0) return;
    _card_columns = card_cols;
    _group_columns = group_cols;
    for (HorseCard* c : _cards) _card_grid->removeWidget(c);
    for (GroupButton* g : _groups) _group_grid->removeWidget(g);
    // Row by row, in list order: the eighth card, index 7, lands in row 2, column 1 with three
    // columns, and in row 1, column 1 with six.
    for (int i = 0; i < _cards.size(); ++i) _card_grid->addWidget(_cards[i], i / card_cols, i % card_cols);
    for (int i = 0; i < _groups.size(); ++i) _group_grid->addWidget(_groups[i], i / group_cols, i % group_cols);
    // The groups keep their height; the cards take what is left.
    const int group_rows = int((_groups.size() + group_cols - 1) / group_cols);
    // The row count is rounded up: seven groups in four columns take two rows, so the height is
    // twice MIN_H plus one gap of 6.
    _group_row->setFixedHeight(group_rows * GroupButton::MIN_H + (group_rows - 1) * _group_grid->verticalSpacing());
    // Goes through all six columns, not just those in use: a grid keeps the stretch of an emptied
    // column, and after a change from six to three the empty ones would still claim width.
    for (int c = 0; c < 6; ++c) _card_grid->setColumnStretch(c, c < card_cols ? 1 : 0);
    for (int r = 0; r < 4; ++r) _card_grid->setRowStretch(r, r < (R::HORSES + card_cols - 1) / card_cols ? 1 : 0);
}

// Also decides what outlives the board: with low graphics on, release() and the destructor empty
// the process-wide caches.
void HorseCards::set_low_graphics(bool on) {
    _low_graphics = on;
    for (HorseCard* c : _cards) c->set_low_graphics(on);
    _resync_effects();
}

void HorseCards::release() {
    // The cards go first, each trimming its own face cache; at low quality the next step then
    // empties the caches completely.
    for (HorseCard* c : _cards) c->release();
    if (_low_graphics) drop_kept_pictures();
    // What stays for a board opened again is what it showed last.
    _background.keep_last_only();
}

// All horses share the one multiplier under the key "horse", while a group shows how many horses
// it covers. An empty headline means no change, so the old text and its urgent look both stay.
void HorseCards::apply(const QStringList& names, const QMap<QString, QString>& mult, const QString& title,
                       const QString& sub, const QString& headline) {
    const QString pay = pay_text(mult, QStringLiteral("horse"));
    for (HorseCard* c : _cards) {
        c->set_name(R::name_of(names, c->number()));
        c->set_pay(pay);
    }
    for (GroupButton* g : _groups) g->set_pay(QStringLiteral("ALL %1").arg(g->covers().size()));
    _title->setText(title);
    _sub->setText(sub);
    if (!headline.isEmpty()) {
        _headline->set_text(headline);
        _headline->set_urgent(headline == LAST_CALL);
    }
    // Comes before update() because the gold box is drawn at the title's geometry: the new text
    // has to settle the label's width first.
    relayout_header(_title->parentWidget());
    update();
}

void HorseCards::set_countdown(double fraction, int seconds, bool urgent, const QString& caption) {
    if (!_ring) return;
    // A negative number of seconds stands for no running clock and shows as two dashes.
    _ring->set_state(fraction, seconds < 0 ? QStringLiteral("--") : QString::number(seconds), QString(),
                     urgent ? UiKit::DANGER : UiKit::GOLD, urgent);
    // Called again and again during a countdown, so the header is laid out only when the caption
    // really differs.
    if (caption != _clock->text()) {
        _clock->setText(caption);
        relayout_header(_clock->parentWidget());
    }
    if (urgent != _urgent) {
        _urgent = urgent;
        _clock->set_color(urgent ? UiKit::lightened(UiKit::DANGER, 0.25) : UiKit::TEXT);
    }
    // One pop for each new second, however often this is called: after 6, the urgent calls 5, 5, 4
    // pop twice. The last value is stored even when nothing pops, so a hidden or calm second is
    // not made up for later.
    if (urgent && seconds != _last_seconds && isVisible()) {
        ++countdown_pops;
        if (Fx* fx = Fx::instance()) fx->pop(_clock, 1.12, 0.25);
    }
    _last_seconds = seconds;
}

// Brings each button in line with the round: enabled while bets are open, stake on the badge,
// burst on winning spots, glow on the chosen ones. Stakes are in cents, and a spot missing from
// the map counts as 0. A winner of 0 or less means there is none yet.
void HorseCards::show_state(const QMap<QString, qint64>& staked, bool open, int winner, const QString& selected) {
    // A group lights its horses' cards, never its own button.
    const QStringList glowing = R::is_group(selected) ? R::spread_spots(selected) : QStringList{selected};
    for (auto it = buttons.cbegin(); it != buttons.cend(); ++it) {
        const QString& spot = it.key();
        QAbstractButton* b = it.value();
        // Goes before set_selected(), because a card's lift and light depend on both flags and
        // should be read with the new enabled state.
        b->setEnabled(open);
        const qint64 cents = staked.value(spot);
        badges.value(spot)->set_cents(cents);
        WinBurst* burst = rings.value(spot);
        const bool won = winner > 0 && R::spot_wins(spot, winner);
        // The burst moves to its button before it is shown, so it does not appear at an earlier
        // position.
        if (won) burst->follow();
        burst->setVisible(won);
        // A glow needs open bets, a stake and the choice all at once. If the chosen group covers
        // horses 1 and 2 but only 1 has a stake, only card 1 lights up.
        const bool on = open && cents > 0 && glowing.contains(spot);
        if (auto* board_button = qobject_cast<BoardButton*>(b)) {
            board_button->set_selected(on);
            board_button->halo()->set_shown(on);
        }
    }
}

// Brings the overlays up to date after a resize, a show or a quality change. The last widget
// raised ends on top, so the sweep lies above the cards, the halos above the sweep and the bursts
// above both.
void HorseCards::_resync_effects() {
    const Fx* fx = Fx::instance();
    // The sweep needs ambient motion, full shading and a visible board with some width; without Fx
    // it is off.
    const bool sweep = fx && fx->ambient_motion() && !fx->simple_shading() && isVisible() && width() > 0;
    _sweep->setGeometry(rect());
    _sweep->restart(sweep);
    _sweep->raise();
    for (Halo* h : findChildren<Halo*>()) {
        h->resync();
        h->raise();
    }
    for (WinBurst* w : rings) w->raise();
    update();
    // Simple shading is part of a card's face key, so the buttons are asked to paint again and
    // pick the face for the new quality.
    for (QAbstractButton* b : buttons) b->update();
}

void HorseCards::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The grids come first, since a new column count moves the buttons that the overlays surround.
    _relayout_grids();
    _resync_effects();
}

void HorseCards::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A sweep refused while the board was hidden starts here, as the board now counts as visible.
    _resync_effects();
}

void HorseCards::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Stops the sweep so that it does not keep running on a board nobody sees.
    _sweep->restart(false);
}

// --- pay texts ---

QString HorseCards::pay_text(const QMap<QString, QString>& mult, const QString& key) {
    // A missing key and an empty value both give the dash, without a times sign; "5.00" gives
    // "5.00×".
    const auto it = mult.constFind(key);
    return it == mult.cend() || it->isEmpty() ? DASH : *it + TIMES;
}

QString HorseCards::short_pay(const QString& text) {
    QString out = text;
    // Matches only a ".00" directly before the times sign: "5.00×" becomes "5×", while "5.50×" and
    // the dash pass unchanged.
    out.replace(QStringLiteral(".00") + TIMES, TIMES);
    return out;
}

// --- drawing ---

QPolygonF HorseCards::rounded(const QRectF& rect, double radius, int seg) {
    // Caps the radius just below half the shorter side, so opposite corners do not meet: a 20 x 10
    // box with radius 13 gets 4.25. On a tiny box the floor of 1 wins.
    const double most = std::min(rect.width(), rect.height()) / 2.0 - 0.75;
    const double r = std::max(1.0, std::min(radius, most));
    const int steps = std::max(1, seg);
    QList<QPointF> pts = rounded_rect_points(rect, r, steps);
    // The shared outline starts at the bottom-right corner; begin at the top-right one.
    const qsizetype corner = qsizetype(steps) + 1;
    // Each corner has steps + 1 points. With 4 steps that makes 20, and point 15 becomes the
    // first. Any other count is left in its own order, because the offset would then not fall on a
    // corner.
    if (pts.size() == 4 * corner) std::rotate(pts.begin(), pts.begin() + 3 * corner, pts.end());
    return QPolygonF(pts);
}

QPolygonF HorseCards::ellipse(QPointF center, double rx, double ry, int seg) {
    QPolygonF out;
    // At least three points, so the result has an area. They start at the right and run clockwise
    // on screen, as y grows downwards.
    const int n = std::max(3, seg);
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * std::numbers::pi * i / n;
        out << QPointF(center.x() + rx * std::cos(a), center.y() + ry * std::sin(a));
    }
    return out;
}

// The gradient spans the polygon's own bounding box, so the two colours fall on its highest and
// lowest points. The painter keeps the gradient brush and no pen afterwards; callers set their own
// before drawing on.
void HorseCards::fill_v(QPainter& p, const QPolygonF& poly, const QColor& top, const QColor& bottom) {
    if (poly.isEmpty()) return;
    const QRectF box = poly.boundingRect();
    QLinearGradient g(QPointF(0, box.top()), QPointF(0, box.bottom()));
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPolygon(poly);
}

QColor HorseCards::metal(QPointF at, const QRectF& rect, const Palette& palette) {
    const double hx = rect.width() > 0 ? (at.x() - rect.left()) / rect.width() : 0.0;
    const double hy = rect.height() > 0 ? (at.y() - rect.top()) / rect.height() : 0.0;
    // Height counts more than width, as if lit from the top left. The centre gives 0.5, the middle
    // colour; the top right corner gives 0.3, which is 60% of the way from the first colour to the
    // second.
    const double k = std::clamp(0.3 * hx + 0.7 * hy, 0.0, 1.0);
    return k < 0.5 ? lerp(palette[0], palette[1], k / 0.5) : lerp(palette[1], palette[2], (k - 0.5) / 0.5);
}

// Builds the ring from one quad per outline edge, each with the metal colour of its own place and
// darker towards the inside. Point i of one outline must face point i of the other, so both should
// come from the same function with the same segment count.
void HorseCards::frame(QPainter& p, const QPolygonF& outer, const QPolygonF& inner, const QRectF& rect,
                       const Palette& palette) {
    const qsizetype n = std::min(outer.size(), inner.size());
    if (n < 2) return;
    p.save();
    // With antialiasing, neighbouring quads would blend at their shared edges and show seams; the
    // thin pen in the same gradient closes the gaps that remain.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype j = (i + 1) % n;
        const QPointF mid = (outer[i] + outer[j]) / 2.0;
        const QColor o = metal(mid, rect, palette);
        const QColor in = UiKit::darkened(o, 0.35);
        QLinearGradient g((outer[i] + outer[j]) / 2.0, (inner[i] + inner[j]) / 2.0);
        g.setColorAt(0, o);
        g.setColorAt(1, in);
        p.setPen(QPen(QBrush(g), 0.6));
        p.setBrush(g);
        p.drawPolygon(QPolygonF{outer[i], outer[j], inner[j], inner[i]});
    }
    p.restore();
}

void HorseCards::glow_band(QPainter& p, const QPolygonF& inner, const QPolygonF& outer, const QColor& color) {
    const qsizetype n = std::min(outer.size(), inner.size());
    if (n < 2) return;
    p.save();
    p.setPen(Qt::NoPen);
    for (qsizetype i = 0; i < n; ++i) {
        // Wraps the last point back to the first, which closes the band.
        const qsizetype j = (i + 1) % n;
        QLinearGradient g((inner[i] + inner[j]) / 2.0, (outer[i] + outer[j]) / 2.0);
        g.setColorAt(0, color);
        g.setColorAt(1, Qt::transparent);
        p.setBrush(g);
        p.drawPolygon(QPolygonF{inner[i], inner[j], outer[j], outer[i]});
    }
    p.restore();
}

void HorseCards::led(QPainter& p, const QRectF& tag, const QString& text, int size, bool off) {
    if (tag.width() <= 0 || tag.height() <= 0) return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(off ? QColor(0x2a2f40) : QColor(0x4c5674), 1.0));
    p.setBrush(QColor(0x06070c));
    p.drawRoundedRect(tag, 6, 6);
    p.setPen(QPen(UiKit::at(Qt::white, 10), 1.0));
    p.drawLine(QPointF(tag.left() + 5, tag.top() + 1.5), QPointF(tag.right() - 5, tag.top() + 1.5));
    const QFont f = UiKit::sized(UiKit::black_font(), size);
    p.setFont(f);
    const Fx* fx = Fx::instance();
    // The halo around the digits is a broad faint stroke beneath the text. It is left out for a
    // dark display and for simple shading, but drawn when there is no Fx.
    if (!off && !(fx && fx->simple_shading())) {
        QPainterPath path;
        const QFontMetricsF fm(f);
        path.addText(QPointF(tag.center().x() - fm.horizontalAdvance(text) / 2,
                             tag.center().y() + (fm.ascent() - fm.descent()) / 2),
                     f, text);
        p.strokePath(path, QPen(UiKit::at(LED, 22), 5.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    p.setPen(off ? QColor(0x6b6450) : LED);
    p.drawText(tag, Qt::AlignCenter, text);
    p.setPen(QPen(UiKit::at(Qt::black, 30), 1.0));
    // Dark lines on every second pixel go over the finished text, which gives the look of a
    // segmented display.
    for (double y = tag.top() + 2; y < tag.bottom() - 1; y += 2)
        p.drawLine(QPointF(tag.left() + 2, y), QPointF(tag.right() - 2, y));
    p.restore();
}

const QImage& HorseCards::vignette() {
    // Painted once per process and stretched to each card. The centre stays clear up to 0.45 x 90
    // = 40.5 px; the corners lie about 90.5 px out, so they get the full shade.
    static const QImage image = [] {
        QImage img(128, 128, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        QRadialGradient g(QPointF(64, 64), 90);
        g.setColorAt(0.45, Qt::transparent);
        g.setColorAt(1.0, UiKit::at(Qt::black, 60));
        p.fillRect(img.rect(), g);
        return img;
    }();
    return image;
}

// --- the board ---

void HorseCards::paintEvent(QPaintEvent*) {
    if (width() < 20 || height() < 20) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Fx* fx = Fx::instance();
    const bool simple = fx && fx->simple_shading();
    const QRect turf = _group_row ? _group_row->geometry() : QRect();
    // The label's position is relative to the header, so the header's own position is added to get
    // board coordinates.
    const QRect title = _title ? QRect(_title->geometry()).translated(_title->parentWidget()->pos()) : QRect();
    // Holds what _paint_background() reads: size, shading, the turf's top edge and the title box.
    // The turf needs only its top, since it reaches to the board's sides and foot. A new input to
    // the painting belongs in here too.
    const QString key = QStringLiteral("%1x%2|%3|%4|%5,%6,%7,%8")
                            .arg(width())
                            .arg(height())
                            .arg(int(simple))
                            .arg(turf.top())
                            .arg(title.x())
                            .arg(title.y())
                            .arg(title.width())
                            .arg(title.height());
    _background.draw(p, rect(), key, [this, simple](QPainter& q) {
        q.setRenderHint(QPainter::Antialiasing);
        _paint_background(q, simple);
        ++background_paints;
    });
}

void HorseCards::_paint_background(QPainter& p, bool simple) {
    const QRectF r = rect();
    const double w = r.width();
    const double h = r.height();
    QPainterPath clip;
    clip.addRoundedRect(r, 16, 16);
    p.save();
    p.setClipPath(clip);

    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(0x0a1442));
    sky.setColorAt(0.16, QColor(0x1f1152));
    sky.setColorAt(0.45, QColor(0x190b3a));
    sky.setColorAt(1, QColor(0x050716));
    p.fillRect(r, sky);

    // The grandstand: roof sloping at both sides down to the header's foot.
    const double foot = HEADER_H + 16;
    const double side = 0.08 * w;
    const QPolygonF stand{QPointF(0, 24), QPointF(side, 10), QPointF(w - side, 10), QPointF(w, 24), QPointF(w, foot),
                          QPointF(0, foot)};
    p.setPen(Qt::NoPen);
    p.setBrush(UiKit::at(QColor(0x070a24), 90));
    p.drawPolygon(stand);
    p.setPen(QPen(UiKit::at(Qt::white, 8), 1.0));
    p.drawPolyline(QPolygonF{QPointF(0, 24), QPointF(side, 10), QPointF(w - side, 10), QPointF(w, 24)});
    // The rails lie at 21, 32, 43 and 54; the uprights in the next line divide the width into nine
    // equal bays.
    for (int i = 1; i <= 4; ++i) p.drawLine(QPointF(0, 10 + 11 * i), QPointF(w, 10 + 11 * i));
    for (int i = 1; i <= 8; ++i) p.drawLine(QPointF(w * i / 9.0, 10), QPointF(w * i / 9.0, foot));
    if (!simple) {
        // The fixed seed puts the crowd in the same places on each repaint at a given width; a
        // random one would make it jump.
        SeededRng rng(7);
        p.setPen(Qt::NoPen);
        const int specks = int(w / 9);
        for (int i = 0; i < specks; ++i) {
            const double x = rng.uniform(0, w);
            const double y = rng.uniform(16, foot - 2);
            p.setBrush(UiKit::at(QColor::fromHsvF(float(rng.uniform(0.02, 0.14)), 0.5f, 1.0f), rng.uniform(10, 30)));
            p.drawEllipse(QPointF(x, y), 0.9, 0.9);
        }
        // Floodlights from both top corners.
        const double alphas[] = {0.11, 0.075, 0.05};
        // Shares of the width, measured from the lamp's own side. At a width of 1000 the first
        // left beam lands around 300, reaching 120 to each side, and its mirror image around 700.
        const double reach[] = {0.30, 0.62, 0.90};
        for (const bool left : {true, false}) {
            const QPointF lamp(left ? 0.0 : w, 0.0);
            for (int b = 0; b < 3; ++b) {
                const double cx = left ? reach[b] * w : w - reach[b] * w;
                const double spread = 0.12 * w;
                QLinearGradient g(lamp, QPointF(cx, h));
                g.setColorAt(0, QColor::fromRgbF(1.0f, 0.95f, 0.8f, float(alphas[b])));
                g.setColorAt(1, Qt::transparent);
                p.setBrush(g);
                p.drawPolygon(QPolygonF{lamp, QPointF(cx - spread, h), QPointF(cx + spread, h)});
            }
            QRadialGradient glow(lamp, 40);
            glow.setColorAt(0, QColor::fromRgbF(1.0f, 0.95f, 0.8f, 0.35f));
            glow.setColorAt(1, Qt::transparent);
            p.setBrush(glow);
            p.drawEllipse(lamp, 40, 40);
        }
    }

    // Turf under the group row.
    if (_group_row) {
        // The turf starts 10 px above the group row and runs to the foot of the board. Its light
        // stripes are 34 px wide with gaps of the same width.
        const double top = _group_row->geometry().top() - 10;
        const QRectF turf(0, top, w, h - top);
        p.fillRect(turf, QColor(0x0f3d22));
        p.setPen(Qt::NoPen);
        p.setBrush(UiKit::at(Qt::white, 4));
        for (double x = 0; x < w; x += 68) p.drawRect(QRectF(x, top, 34, turf.height()));
        p.fillRect(QRectF(0, top, w, 3), UiKit::at(Qt::white, 85));
        p.fillRect(QRectF(0, top + 3, w, 2), UiKit::at(Qt::black, 35));
    }

    // The title's box.
    if (_title) {
        // The box is drawn by the board and lies behind the label, as child widgets paint over
        // their parent.
        const QRectF t = QRectF(_title->geometry()).translated(_title->parentWidget()->pos());
        if (!simple) {
            p.setPen(Qt::NoPen);
            p.setBrush(UiKit::at(UiKit::GOLD, 25));
            p.drawRoundedRect(t.adjusted(-3, -3, 3, 3), 12, 12);
        }
        p.setPen(QPen(UiKit::GOLD, 2.0));
        p.setBrush(QColor(0x120c24));
        p.drawRoundedRect(t, 10, 10);
    }
    // Ends the rounded clip before the border is drawn, so the clip edge does not cut into it. The
    // inset of half a pixel centres the 1 px line on whole pixels.
    p.restore();
    p.setPen(QPen(UiKit::at(UiKit::GOLD, 35), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}
