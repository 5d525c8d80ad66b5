/*
 * Sums up the pots of several games on one card that opens the gullak page when clicked.
 * set_status keeps one entry per slug, and summary and lines derive the totals and wording from
 * those entries at each paint. Painting is split so that a pulsing card stays cheap: a background
 * and a content layer go through paint caches, while the glow between them and the ready line on
 * top are drawn each time. The clock asks for a repaint of just those two moving areas, so their
 * rectangles must match what paintEvent draws.
 */
#include "ui/components/gullak_summary.h"

#include "core/points.h"
#include "engine/clock.h"
#include "engine/stage.h"
#include "services/fx.h"
#include "services/game_catalog.h"
#include "services/router.h"
#include "services/sfx.h"
#include "ui/components/art_paint.h"
#include "ui/ui_kit.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
double percent_of(const QJsonObject& status) {
    const QJsonValue v = status.value(QStringLiteral("progress_percent"));
    double pct = 0.0;
    if (v.isDouble()) pct = v.toDouble();
    else if (v.isString()) pct = v.toString().trimmed().toDouble();
    // A NaN would pass through std::clamp and then fail each comparison made with it, so it
    // becomes 0 first.
    if (!std::isfinite(pct)) pct = 0.0;
    return std::clamp(pct, 0.0, 100.0);
}

// An enabled pot that is armed or nearly full.
bool is_hot(const QJsonObject& status) {
    // Comparing with a JSON true is strict: a missing field, a 1 or the text "true" doesn't count
    // as enabled.
    return status.value(QStringLiteral("enabled")) == QJsonValue(true) &&
           (status.value(QStringLiteral("state")).toString() == QLatin1String("armed") ||
            percent_of(status) >= GullakSummary::HOT_PERCENT);
}

// A game without a name in the catalog is shown by its slug.
QString name_of(const QString& slug) {
    const QString name = GameCatalog::get_definition(slug).value(QStringLiteral("name")).toString();
    return name.isEmpty() ? slug : name;
}

const QColor PALE_GOLD = QColor(0xffe9a8);
}  // namespace

GullakSummary::GullakSummary(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setMinimumHeight(HEIGHT);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // _time runs on while no pot is hot, so the pulse joins mid-beat when one becomes hot. Without
    // a clock at construction, a hot card holds the middle of its pulse.
    if (Clock* clock = Clock::instance())
        connect(clock, &Clock::frame, this, [this](double dt) {
            _time += dt;
            // Only a hot card moves, and only its glow and its ready line;
            // the rest redraws when a status comes.
            if (_hot())
                Stage::update_apart(this, _glow_rect().united(_ready_rect()).toAlignedRect().adjusted(-2, -2, 2, 2));
        });
    connect(this, &QAbstractButton::clicked, this, [this]() {
        if (UiKit::was_drag(this)) return;
        UiKit::play_click();
        if (Router* router = Router::instance()) router->go(QStringLiteral("gullak"));
    });
}

QSize GullakSummary::sizeHint() const { return {640, HEIGHT}; }

void GullakSummary::set_status(const QString& slug, const QJsonObject& status) {
    // The search uses const iterators, so looking an entry up doesn't detach a list that shares
    // its data with _hot_of.
    auto it = std::find_if(statuses.cbegin(), statuses.cend(), [&](const auto& e) { return e.first == slug; });
    // Each pass of the lobby hands every status over again, mostly unchanged.
    if (it != statuses.cend() && it->second == status) return;
    // A known slug is replaced in its place and a new one goes to the end, so the order of first
    // arrival lasts; summary's rule for ties depends on it.
    if (it != statuses.cend())
        statuses[it - statuses.cbegin()].second = status;
    else
        statuses.append({slug, status});
    update();
}

bool GullakSummary::_hot() const {
    // Asked every frame; the statuses compare equal at once while they are
    // the very list last read, so each is read again only after a change.
    if (statuses != _hot_of) {
        // Keeping a copy of the list is what lets the next change be noticed, since set_status
        // then alters statuses and not this copy.
        _hot_of = statuses;
        _hot_now = std::any_of(statuses.cbegin(), statuses.cend(), [](const auto& e) { return is_hot(e.second); });
    }
    return _hot_now;
}

// Only enabled pots count towards the number, the total and the fullest. With pots at 40, 75 and
// 75 the third is named. The result is worked out anew on each call.
GullakSummary::Summary GullakSummary::summary() const {
    Summary s;
    bool any = false;
    for (const auto& [slug, status] : statuses) {
        if (status.value(QStringLiteral("enabled")) != QJsonValue(true)) continue;
        ++s.active;
        const double pct = percent_of(status);
        s.total_cents += Points::parse_or_zero(status.value(QStringLiteral("pool_balance")));
        // Ties go to the later game, so an all-zero list names the last one.
        if (pct >= s.best_percent || !any) {
            s.best_percent = pct;
            s.best_slug = slug;
            any = true;
        }
        if (is_hot(status)) s.hot = true;
    }
    return s;
}

double GullakSummary::pulse() const { return _hot() ? 0.5 + 0.5 * std::sin(PULSE_RATE * _time) : 0.0; }

// The positions are fixed, because _paint_over picks lines by index: title, state or total,
// fullest. READY comes last and is not drawn from this list; paintEvent writes it separately so
// that it can pulse.
QStringList GullakSummary::lines() const {
    QStringList out{TITLE};
    if (statuses.isEmpty()) return out << LOADING;
    const Summary s = summary();
    if (s.active == 0) return out << NONE_FILLING;
    out << QStringLiteral("%1 filling · total pool %2 pts").arg(s.active).arg(Points::format(s.total_cents, true));
    out << QStringLiteral("Fullest: %1 %2%").arg(name_of(s.best_slug)).arg(int(std::lround(s.best_percent)));
    if (s.hot) out << READY;
    return out;
}

namespace {
QRectF card_rect(const QRect& widget) { return QRectF(widget).adjusted(1, 1, -1, -1); }
// The box reaches from 62 above the card's middle to 50 below it, so its centre, and with it the
// glow's, lies 6 above the middle.
QRectF pig_rect(const QRectF& r) { return QRectF(r.left() + 22, r.center().y() - 62, 132, 112); }
constexpr double GLOW_RADIUS = 100.0;
constexpr double TEXT_TOP = 24.0;
// The ready line's top below TEXT_TOP, after the title and two lines.
constexpr double READY_OFFSET = 38.0 + 34.0 + 32.0;
constexpr double READY_HEIGHT = 26.0;
}  // namespace

QPainterPath GullakSummary::_frame() const {
    QPainterPath frame;
    frame.addRoundedRect(card_rect(rect()), 22, 22);
    return frame;
}

// Cut to the card because paintEvent clips the glow to the frame, so nothing outside needs a
// repaint.
QRectF GullakSummary::_glow_rect() const {
    const QPointF c = pig_rect(card_rect(rect())).center();
    return QRectF(c.x() - GLOW_RADIUS, c.y() - GLOW_RADIUS, 2 * GLOW_RADIUS, 2 * GLOW_RADIUS) & card_rect(rect());
}

// Serves both for drawing the line and for the repaint asked for on each frame. Its left edge and
// width repeat the text column of _paint_over, and its top is 128 below the card's, so a change to
// the line spacing there must be carried into READY_OFFSET.
QRectF GullakSummary::_ready_rect() const {
    const QRectF r = card_rect(rect());
    const double x = pig_rect(r).right() + 22;
    return QRectF(x, r.top() + TEXT_TOP + READY_OFFSET, r.right() - 24 - x, READY_HEIGHT);
}

void GullakSummary::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const Summary s = summary();
    const QStringList text = lines();
    // The size alone is the key, since the background depends on nothing else that varies.
    _under.draw(p, rect(), QStringLiteral("%1x%2").arg(width()).arg(height()), [this](QPainter& q) {
        _paint_under(q);
    });
    {
        // The glow pulses with a hot pot, so it is painted every time.
        const double k = pulse();
        p.save();
        p.setClipPath(_frame());
        // The glow has to come after the background and before the content, so that it shines
        // behind the piggy. It is there on a calm card too, at 0.22, and swings between 0.22 and
        // 0.52 on a hot one.
        ArtPaint::glow(p, pig_rect(card_rect(rect())).center(), GLOW_RADIUS, UiKit::GOLD, 0.22 + 0.3 * k);
        p.restore();
    }
    // What _paint_over takes from the summary and the lines must be in this key. The percentage
    // goes in with 17 digits because the text rounds it: 41.2 and 41.4 both read 41%, yet fill the
    // piggy to different heights.
    const QString over = QStringLiteral("%1x%2|%3|%4|%5")
                             .arg(width())
                             .arg(height())
                             .arg(text.join(QLatin1Char('\n')))
                             .arg(s.best_percent, 0, 'g', 17)
                             .arg(int(s.hot));
    _over.draw(p, rect(), over, [this, &s, &text](QPainter& q) { _paint_over(q, s, text); });
    if (s.hot) {
        QColor c = UiKit::GOLD_2;
        // The opacity stays between 0.45 and 1, so the line remains readable at the low point of
        // the beat.
        c.setAlphaF(float(0.45 + 0.55 * pulse()));
        p.setFont(UiKit::sized(UiKit::black_font(), 18));
        p.setPen(c);
        p.drawText(_ready_rect(), Qt::AlignLeft | Qt::AlignVCenter, READY);
    }
}

void GullakSummary::_paint_under(QPainter& p) const {
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const QRectF r = card_rect(rect());
    const QPainterPath frame = _frame();
    QLinearGradient bg(r.topLeft(), r.bottomRight());
    bg.setColorAt(0.0, QColor(0x1f1533));
    bg.setColorAt(1.0, QColor(0x0d0a1f));
    p.fillPath(frame, bg);
}

void GullakSummary::_paint_over(QPainter& p, const Summary& s, const QStringList& text) const {
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    const QRectF r = card_rect(rect());
    const QPainterPath frame = _frame();
    // Intersecting keeps any clip the painter already carries, where a plain setClipPath would
    // replace it.
    p.setClipPath(frame, Qt::IntersectClip);

    // The piggy bank, dimmed, filled in gold up to the fullest pot.
    const QRectF pig = pig_rect(r);
    const QImage piggy = Fx::instance() ? Fx::instance()->tex(QStringLiteral("piggy")) : QImage();
    if (!piggy.isNull()) {
        // The picture keeps its proportions and is centred: a square one in the 132 by 112 box
        // becomes 112 by 112.
        const QSizeF fit = QSizeF(piggy.size()).scaled(pig.size(), Qt::KeepAspectRatio);
        const QRectF at(pig.center() - QPointF(fit.width() / 2, fit.height() / 2), fit);
        ArtPaint::image(p, piggy, at, QColor(0x8a8aa8), 0.55);
        const double fill = std::clamp(s.best_percent / 100.0, 0.0, 1.0);
        if (fill > 0) {
            p.save();
            // The gold is measured on the fitted picture and not on the box around it, so 50%
            // covers exactly its lower half.
            p.setClipRect(QRectF(at.left(), at.bottom() - fill * at.height(), at.width(), fill * at.height()),
                          Qt::IntersectClip);
            ArtPaint::image(p, piggy, at, UiKit::GOLD);
            p.restore();
        }
    }

    // The text lines beside it.
    const double x = pig.right() + 22;
    const double w = r.right() - 24 - x;
    double y = r.top() + TEXT_TOP;
    p.setPen(UiKit::GOLD);
    p.setFont(UiKit::sized(UiKit::black_font(), 20));
    p.drawText(QRectF(x, y, w, 28), Qt::AlignLeft | Qt::AlignVCenter, text.value(0));
    // This step of 38 and the following 34 are the first two terms of READY_OFFSET.
    y += 38;
    p.setFont(UiKit::default_font(22));
    p.setPen(UiKit::TEXT);
    p.drawText(QRectF(x, y, w, 30), Qt::AlignLeft | Qt::AlignVCenter,
               p.fontMetrics().elidedText(text.value(1), Qt::ElideRight, int(w)));
    y += 34;
    // A third line exists only when at least one pot is enabled; the loading and nothing-filling
    // texts end at two.
    if (text.size() > 2) {
        p.setFont(UiKit::sized(UiKit::bold_font(), 20));
        p.setPen(s.hot ? PALE_GOLD : UiKit::GOLD_2);
        p.drawText(QRectF(x, y, w, 28), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(text.value(2), Qt::ElideRight, int(w)));
    }

    // "View all" pill at the bottom right.
    p.setFont(UiKit::sized(UiKit::bold_font(), 18));
    // The pill grows with its label, leaving 16 on each side, and is anchored to the right edge.
    const double pw = p.fontMetrics().horizontalAdvance(VIEW_ALL) + 32;
    const QRectF pill(r.right() - 20 - pw, r.bottom() - 20 - 38, pw, 38);
    p.setPen(Qt::NoPen);
    p.setBrush(UiKit::GOLD);
    p.drawRoundedRect(pill, 19, 19);
    p.setPen(UiKit::GOLD_INK);
    p.drawText(pill, Qt::AlignCenter, VIEW_ALL);

    // A thin gold line across the top edge.
    p.setClipping(false);
    QLinearGradient line(r.topLeft(), r.topRight());
    line.setColorAt(0.0, UiKit::at(UiKit::GOLD, 0));
    line.setColorAt(0.5, UiKit::GOLD_2);
    line.setColorAt(1.0, UiKit::at(UiKit::GOLD, 0));
    // The inset of 22 equals the corner radius, so the line covers just the straight part of the
    // top edge.
    p.fillRect(QRectF(r.left() + 22, r.top(), r.width() - 44, 2), line);
    // The border is centred on the frame's path and needs the clip off, or its outer half would be
    // lost.
    p.setPen(QPen(UiKit::at(UiKit::GOLD, 60), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(frame);
}
