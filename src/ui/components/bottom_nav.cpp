/*
 * Builds a row of equally wide tabs and sends a tap on one that is not active to the router. Each
 * tab paints its background, icon and caption through its own cache, with the icon coming from a
 * static routine that can also draw outside the bar. The item key ties everything together: it
 * picks the icon, names the tab's object for lookup, marks the active tab and is the screen passed
 * to the router. The active screen is fixed at construction, so a tab never changes its highlight.
 */
#include "ui/components/bottom_nav.h"

#include "services/router.h"
#include "ui/kit_paint.h"
#include "ui/paint_cache.h"
#include "ui/ui_kit.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace {
// One tab: its own background, icon and caption, all drawn here.
class NavTab : public QAbstractButton {
public:
    // The object name set here is what BottomNav::tab searches for, so the "tab_" prefix must stay
    // the same in both places.
    NavTab(const QString& key, const QString& caption, bool active) : _key(key), _active(active) {
        setText(caption);
        setFocusPolicy(Qt::NoFocus);
        setMinimumHeight(BottomNav::TAB_MIN_HEIGHT);
        // Ignoring the hinted width lets the equal stretch factors in the row decide, so a long
        // caption does not widen its tab.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setObjectName(QStringLiteral("tab_") + key);
    }
    QSize sizeHint() const override { return QSize(84, BottomNav::TAB_MIN_HEIGHT); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // What a tab shows changes only with its size and caption.
        const QString key = QStringLiteral("%1x%2|%3").arg(width()).arg(height()).arg(text());
        // The item key and active flag can stay out of the cache key because they are set once in
        // the constructor and each tab has its own cache.
        _cache.draw(p, rect(), key, [this](QPainter& q) { _paint(q); });
    }

private:
    void _paint(QPainter& p) const {
        if (_active) UiKit::box(UiKit::at(UiKit::GOLD, 14), 18, Qt::transparent, 0, 4).paint(p, QRectF(rect()));
        const QColor color = _active ? UiKit::GOLD_2 : UiKit::MUTED;
        const QFont font = _active ? UiKit::sized(UiKit::bold_font(), BottomNav::CAPTION_SIZE)
                                   : UiKit::default_font(BottomNav::CAPTION_SIZE);
        const QFontMetrics fm(font);
        const int gap = 2;
        const int total = BottomNav::ICON_SIZE + gap + fm.height();
        // Icon, gap and caption are centred as one block: in a tab 84 high with a font 22 high the
        // block is 30 + 2 + 22 = 54, so it starts at 15.
        const int top = (height() - total) / 2;
        const QRectF icon((width() - BottomNav::ICON_SIZE) / 2.0, top, BottomNav::ICON_SIZE, BottomNav::ICON_SIZE);
        BottomNav::draw_icon(p, _key, icon, color);
        p.setFont(font);
        p.setPen(color);
        p.drawText(QRect(0, top + BottomNav::ICON_SIZE + gap, width(), fm.height()), Qt::AlignCenter, text());
    }

    QString _key;
    bool _active;
    PaintCache _cache;
};
}  // namespace

BottomNav::BottomNav(const QString& active_screen, QWidget* parent)
    : KitPanel(UiKit::box(UiKit::at(UiKit::BG_2, 97), 26, UiKit::at(UiKit::GOLD, 25), 1, 8), parent),
      _active(active_screen) {
    // The panel's style is copied, given a shadow and set back, since the box passed to the base
    // constructor has none of these shadow settings.
    StyleBox style = style_box();
    style.shadow = UiKit::at(Qt::black, 50);
    style.shadow_size = 12;
    set_style(style);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (const Item& item : ITEMS) {
        auto* tab = new NavTab(item.key, item.caption, item.key == _active);
        layout->addWidget(tab, 1);
        _tabs.append(tab);
        const QString key = item.key;
        // The tab's clicked signal carries no screen key, so each connection captures its own.
        connect(tab, &QAbstractButton::clicked, this, [this, key]() { _pressed(key); });
    }
    add(row);
}

// Returns null for a key that is not among the items.
QAbstractButton* BottomNav::tab(const QString& key) const {
    for (QAbstractButton* t : _tabs)
        if (t->objectName() == QStringLiteral("tab_") + key) return t;
    return nullptr;
}

void BottomNav::_pressed(const QString& key) {
    // Tapping the current tab is silent and does not navigate again.
    if (key == _active) return;
    UiKit::play_click();
    if (Router* router = Router::instance()) router->go(key);
}

// Icon shapes are given in a unit square, which pt scales by the shorter side and centres in rect:
// in a 40 by 30 rect the side is 30 and the square starts 5 in from the left. An unknown key draws
// nothing.
void BottomNav::draw_icon(QPainter& p, const QString& key, QRectF rect, const QColor& color) {
    const double pi = std::numbers::pi;
    const double s = std::min(rect.width(), rect.height());
    const QPointF o(rect.x() + (rect.width() - s) / 2.0, rect.y() + (rect.height() - s) / 2.0);
    auto pt = [&](double x, double y) { return o + QPointF(x, y) * s; };
    // Strokes grow with the icon but never go below 2: a side of 30 gives 2.7, and sides under
    // about 22 stay at 2.
    const double w = std::max(2.0, 0.09 * s);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (key == QLatin1String("lobby")) {
        p.drawPolyline(QPolygonF({pt(0.1, 0.5), pt(0.5, 0.12), pt(0.9, 0.5)}));
        p.drawPolyline(QPolygonF({pt(0.22, 0.42), pt(0.22, 0.9), pt(0.78, 0.9), pt(0.78, 0.42)}));
        p.fillRect(QRectF(pt(0.42, 0.62), QSizeF(0.16 * s, 0.28 * s)), color);
    } else if (key == QLatin1String("wallet")) {
        // The stroke and corner radius are cut to whole numbers here: at a side of 30 they are 2
        // and 3 rather than 2.7 and 3.6.
        p.setPen(QPen(color, int(w)));
        const double radius = int(0.12 * s);
        p.drawRoundedRect(QRectF(pt(0.08, 0.22), QSizeF(0.84 * s, 0.62 * s)), radius, radius);
        p.fillRect(QRectF(pt(0.6, 0.44), QSizeF(0.32 * s, 0.2 * s)), color);
    } else if (key == QLatin1String("history")) {
        // The circle is drawn with the caller's painter state. The save that follows pairs with
        // the restore at the end of the function, so a branch that restores early must save again.
        p.restore();
        KitPaint::circle(p, pt(0.5, 0.5), 0.4 * s, 32, color, w);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(color, w, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(pt(0.5, 0.5), pt(0.5, 0.25));
        p.drawLine(pt(0.5, 0.5), pt(0.68, 0.6));
    } else if (key == QLatin1String("profile")) {
        p.restore();
        KitPaint::circle(p, pt(0.5, 0.34), 0.18 * s, 24, color, w);
        KitPaint::arc(p, pt(0.5, 0.98), 0.36 * s, 1.08 * pi, 1.92 * pi, 24, color, w);
        p.save();
    } else if (key == QLatin1String("settings")) {
        p.setPen(QPen(color, 1.4 * w, Qt::SolidLine, Qt::FlatCap));
        const QPointF c = pt(0.5, 0.5);
        // Eight teeth, 45 degrees apart, run from the ring's radius of 0.28 out to 0.44; the ring
        // drawn afterwards covers their inner ends.
        for (int i = 0; i < 8; ++i) {
            const double a = i * 2 * pi / 8;
            const QPointF d(std::cos(a), std::sin(a));
            p.drawLine(c + d * 0.28 * s, c + d * 0.44 * s);
        }
        p.restore();
        KitPaint::circle(p, c, 0.28 * s, 28, color, w);
        KitPaint::circle(p, c, 0.1 * s, 16, color, w);
        p.save();
    }
    p.restore();
}
