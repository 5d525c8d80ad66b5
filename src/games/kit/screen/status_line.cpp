/*
 * Lays out and paints a label's text in at most a fixed number of word-wrapped lines. Painting and
 * shown_lines both go through _lines_for, so what a caller reads is what is drawn at the current
 * width. The height hint comes from the line limit and not from the text, so a new text leaves it
 * alone.
 */
#include "games/kit/screen/status_line.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {
const QString ELLIPSIS = QStringLiteral("\u2026");
}

StatusLine::StatusLine(int max_lines, QWidget* parent) : KitLabel(QString(), parent), _max_lines(std::max(1, max_lines)) {
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize StatusLine::sizeHint() const {
    const QFontMetricsF fm(font());
    return QSize(PREFERRED_WIDTH, int(std::ceil(fm.lineSpacing() * _max_lines)) + 2);
}

QSize StatusLine::minimumSizeHint() const { return QSize(MIN_WIDTH, sizeHint().height()); }

QStringList StatusLine::_lines_for(double width) const {
    QStringList out;
    // A width of 1 or less gives no lines, and paintEvent then draws nothing.
    if (width <= 1) return out;
    const QFontMetricsF fm(font());
    const QStringList paragraphs = text().split(QLatin1Char('\n'));
    bool cut = false;
    for (int pi = 0; pi < paragraphs.size() && !cut; ++pi) {
        const QString para = paragraphs[pi];
        QTextLayout layout(para, font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            if (out.size() == _max_lines) {
                cut = true;
                break;
            }
            out << para.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        // A paragraph that ends exactly on the last permitted line asks for no further one, so the
        // check inside the loop misses it; the paragraphs still to come count as cut text here.
        if (out.size() == _max_lines && pi + 1 < paragraphs.size()) cut = true;
    }
    // Each pass drops the ellipsis and the character before it, so "status…" becomes "statu…",
    // until the line fits or only the ellipsis is left.
    if (cut && !out.isEmpty()) {
        // The last line keeps what fits before the ellipsis.
        QString last = out.last() + ELLIPSIS;
        while (last.size() > 1 && fm.horizontalAdvance(last) > width) last = last.left(last.size() - 2).trimmed() + ELLIPSIS;
        out.last() = last;
    }
    return out;
}

QStringList StatusLine::shown_lines() const { return _lines_for(contentsRect().width()); }

void StatusLine::paintEvent(QPaintEvent*) {
    const QStringList lines = shown_lines();
    if (lines.isEmpty()) return;
    const QRectF area(contentsRect());
    const QFontMetricsF fm(font());
    const double block = fm.lineSpacing() * lines.size();
    double y = area.top() + std::max(0.0, (area.height() - block) / 2.0) + fm.ascent();
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font());
    p.setPen(color());
    for (const QString& line : lines) {
        p.drawText(QPointF(area.left(), y), line);
        y += fm.lineSpacing();
    }
}
