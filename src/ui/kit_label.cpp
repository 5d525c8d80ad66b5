#include "ui/kit_label.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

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

QSize KitLabel::sizeHint() const {
    const QSize s = QLabel::sizeHint();
    return _outline_px > 0 ? s + QSize(_outline_px * 2, _outline_px) : s;
}

QSize KitLabel::minimumSizeHint() const {
    const QSize s = QLabel::minimumSizeHint();
    return _outline_px > 0 ? s + QSize(_outline_px * 2, _outline_px) : s;
}

void KitLabel::paintEvent(QPaintEvent* event) {
    if (_outline_px <= 0 || text().isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    // Lay the text out ourselves so the outline follows wrapping and alignment.
    const QRectF area = QRectF(contentsRect()).adjusted(_outline_px, _outline_px / 2.0, -_outline_px, -_outline_px / 2.0);
    QTextLayout layout(text(), font());
    QTextOption option(alignment());
    option.setWrapMode(wordWrap() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    QList<QTextLine> lines;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(area.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
        lines.append(line);
    }
    layout.endLayout();
    double top = area.top();
    if (alignment() & Qt::AlignVCenter) top += (area.height() - y) / 2.0;
    else if (alignment() & Qt::AlignBottom) top += area.height() - y;

    QPainterPath path;
    for (const QTextLine& line : lines) {
        double x = area.left();
        const QString part = text().mid(line.textStart(), line.textLength()).trimmed();
        const double w = QFontMetricsF(font()).horizontalAdvance(part);
        if (alignment() & Qt::AlignHCenter) x += (area.width() - w) / 2.0;
        else if (alignment() & Qt::AlignRight) x += area.width() - w;
        path.addText(QPointF(x, top + line.y() + line.ascent()), font(), part);
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.strokePath(path, QPen(_outline, _outline_px, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(path, color());
}
