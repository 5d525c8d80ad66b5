/*
 * Shows a headline as a stroked and filled text path, drawn through a picture cache. The setters
 * ignore unchanged values; paintEvent() builds a key from the current state, and _paint() serves
 * as the cache's drawing callback.
 */
#include "games/horse_race/gold_title.h"

#include "ui/ui_kit.h"

#include <QPainter>
#include <QPainterPath>

GoldTitle::GoldTitle(int px, QWidget* parent) : QWidget(parent), _px(px) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(UiKit::sized(UiKit::black_font(), px));
}

void GoldTitle::set_text(const QString& text) {
    if (text == _text) return;
    _text = text;
    updateGeometry();
    update();
}

void GoldTitle::set_urgent(bool on) {
    if (on == _urgent) return;
    _urgent = on;
    update();
}

QSize GoldTitle::sizeHint() const {
    // The 12 px are 6 on each side, matching the x at which _paint() starts the text and the reach
    // of its widest glow stroke.
    return QSize(fontMetrics().horizontalAdvance(_text) + 12, fontMetrics().height() + 4);
}

// Width 0 lets a layout squeeze the headline below its text width.
QSize GoldTitle::minimumSizeHint() const { return QSize(0, fontMetrics().height() + 4); }

void GoldTitle::paintEvent(QPaintEvent*) {
    if (_text.isEmpty()) return;
    QPainter p(this);
    // The key must name whatever _paint() depends on; a new input left out of it would keep
    // showing the old picture.
    const QString key =
        QStringLiteral("%1|%2|%3x%4|%5").arg(_text).arg(int(_urgent)).arg(width()).arg(height()).arg(_px);
    _picture.draw(p, rect(), key, [this](QPainter& q) { _paint(q); });
}

void GoldTitle::_paint(QPainter& p) {
    ++renders;
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF fm(font());
    // Centres the line: with height 40, ascent 22 and descent 6 the baseline is 28, and the text
    // spans 6 to 34.
    const double base = (height() + fm.ascent() - fm.descent()) / 2.0;
    QPainterPath path;
    path.addText(QPointF(6, base), font(), _text);

    const QColor low = _urgent ? QColor(0xff5a4e) : QColor(0xe3a22c);
    const QColor high = _urgent ? QColor(0xffd2c4) : QColor(0xfff2c0);
    const QColor glow = _urgent ? QColor(0xff3020) : UiKit::GOLD;
    // A soft glow from a few widening strokes.
    for (const double w : {12.0, 9.0}) {
        p.strokePath(path, QPen(UiKit::at(glow, 12), w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    // Half of the 6 px stroke lies inside the letters and is covered by the fill, leaving a 3 px
    // outline.
    p.strokePath(path, QPen(QColor(0x3d2304), 6.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(path, low);
    const QRectF box = path.boundingRect();
    p.setClipRect(QRectF(0, 0, width(), box.top() + box.height() / 2));
    p.fillPath(path, high);
}
