#include "ui/kit_label.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

KitLabel::KitLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void KitLabel::set_color(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    setPalette(p);
}

QColor KitLabel::color() const { return palette().color(QPalette::WindowText); }

void KitLabel::set_outline(const QColor& color, int px) {
    _outline = color;
    _outline_px = std::max(0, px);
    updateGeometry();
    update();
}

void KitLabel::set_break_anywhere(bool on) {
    _break_anywhere = on;
    if (on) setWordWrap(true);
    updateGeometry();
    update();
}

double KitLabel::_layout(QTextLayout& layout, double width) const {
    QTextOption option(alignment());
    if (!wordWrap())
        option.setWrapMode(QTextOption::NoWrap);
    else
        option.setWrapMode(_break_anywhere ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.setFont(font());
    layout.beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max(1.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

int KitLabel::heightForWidth(int width) const {
    if (!_custom()) return QLabel::heightForWidth(width);
    QTextLayout layout(text());
    const QMargins m = contentsMargins();
    return int(std::ceil(_layout(layout, width - m.left() - m.right() - 2 * _outline_px))) + m.top() + m.bottom() +
           _outline_px;
}

QSize KitLabel::sizeHint() const {
    QSize s = QLabel::sizeHint();
    if (_outline_px > 0) s += QSize(_outline_px * 2, _outline_px);
    return s;
}

QSize KitLabel::minimumSizeHint() const {
    if (_break_anywhere) {
        const QFontMetrics fm(font());
        return QSize(fm.averageCharWidth() * 4 + 2 * _outline_px, fm.height() + _outline_px);
    }
    QSize s = QLabel::minimumSizeHint();
    if (_outline_px > 0) s += QSize(_outline_px * 2, _outline_px);
    return s;
}

void KitLabel::paintEvent(QPaintEvent* event) {
    if (!_custom() || text().isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    // Lay the text out ourselves so the outline and long words follow the
    // wrapping and the alignment.
    const QRectF area =
        QRectF(contentsRect()).adjusted(_outline_px, _outline_px / 2.0, -_outline_px, -_outline_px / 2.0);
    QTextLayout layout(text());
    const double height = _layout(layout, area.width());
    double top = area.top();
    if (alignment() & Qt::AlignVCenter)
        top += (area.height() - height) / 2.0;
    else if (alignment() & Qt::AlignBottom)
        top += area.height() - height;

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (_outline_px <= 0) {
        p.setPen(color());
        layout.draw(&p, QPointF(area.left(), top));
        return;
    }
    const QString key = text() + QLatin1Char('|') + font().key() + QLatin1Char('|') +
                        QString::number(area.left()) + QLatin1Char(',') + QString::number(top) + QLatin1Char(',') +
                        QString::number(area.width()) + QLatin1Char(',') + QString::number(area.height()) +
                        QLatin1Char('|') + QString::number(int(alignment())) + QLatin1Char('|') +
                        QString::number(_outline_px) + QLatin1Char(wordWrap() ? 'w' : '-') +
                        QLatin1Char(_break_anywhere ? 'b' : '-');
    if (key != _path_key) {
        QPainterPath path;
        const QFontMetricsF fm(font());
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const QString part = text().mid(line.textStart(), line.textLength()).trimmed();
            const double w = fm.horizontalAdvance(part);
            double x = area.left();
            if (alignment() & Qt::AlignHCenter)
                x += (area.width() - w) / 2.0;
            else if (alignment() & Qt::AlignRight)
                x += area.width() - w;
            path.addText(QPointF(x, top + line.y() + line.ascent()), font(), part);
        }
        QPainterPathStroker stroker(QPen(_outline, _outline_px, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        _outline_path = stroker.createStroke(path);
        _text_path = path;
        _path_key = key;
    }
    p.fillPath(_outline_path, _outline);
    p.fillPath(_text_path, color());
}
