/*
 * Prints the stakes and recent results on a dice table's felt. paint() walks the six zones, turns
 * each zone centre into felt pixels through DiceBowlStage::felt_px, and places a pill and a strip
 * of cells around it. amount() adds up a symbol's chips in the cents a pill shows, and signature()
 * condenses stakes, history and hint into one text that can be compared to tell whether a repaint
 * is due.
 */
#include "games/dice/bowl/dice_table_print.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <algorithm>

#include "core/points.h"
#include "games/dice/bowl/dice_bowl_stage.h"
#include "games/dice/motion/dice_roll_plan.h"

namespace {

// QMap iterates in key order, so equal stakes give equal text whatever order they were added in.
QString stakes_text(const DiceTablePrint::Stakes& s) {
    QStringList parts;
    for (auto it = s.begin(); it != s.end(); ++it) parts << it.key() + QLatin1Char(':') + QString::number(it.value());
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

QFont font_of(int px) {
    QFont f = QApplication::font();
    f.setPixelSize(px);
    return f;
}

QColor with_alpha(QColor c, double a) {
    c.setAlphaF(float(a));
    return c;
}

void rounded_box(QPainter& p, const QRectF& r, double radius, const QColor& fill, const QColor& border) {
    // The border lies inside the box, as a style box draws it.
    const double half = DiceTablePrint::BORDER / 2;
    // The pen is centred on its path, so with BORDER 2 a radius of 16 becomes 15 on the path and
    // 16 again at the outer edge.
    p.setPen(QPen(border, DiceTablePrint::BORDER));
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(half, half, -half, -half), radius - half, radius - half);
}

void centred_text(QPainter& p, const QFont& f, const QColor& c, double left, double width, double baseline,
                  const QString& text) {
    // An empty label leaves before the font and pen are touched; a cell without a result relies on
    // this.
    if (text.isEmpty()) return;
    const QFontMetricsF m(f);
    p.setFont(f);
    p.setPen(c);
    p.drawText(QPointF(left + (width - m.horizontalAdvance(text)) / 2, baseline), text);
}

}  // namespace

qint64 DiceTablePrint::amount(const QString& symbol, const Stakes& staged, const Stakes& placed,
                              const Stakes& settling) {
    return staged.value(symbol, 0) + placed.value(symbol, 0) + settling.value(symbol, 0);
}

double DiceTablePrint::chip_alpha(const QString& symbol, const Stakes& placed, const Stakes& settling) {
    // The key decides, not the value: an entry of 0 in either map still counts as placed or
    // settling.
    return placed.contains(symbol) || settling.contains(symbol) ? 1.0 : STAGED_ALPHA;
}

QString DiceTablePrint::signature(const Stakes& staged, const Stakes& placed, const Stakes& settling,
                                  const QList<QList<int>>& history, const QString& hint) {
    QStringList rows;
    for (const QList<int>& row : history) {
        QStringList cells;
        for (int v : row) cells << QString::number(v);
        rows << QLatin1Char('[') + cells.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return QStringList{stakes_text(staged), stakes_text(placed), stakes_text(settling),
                       QLatin1Char('[') + rows.join(QLatin1Char(',')) + QLatin1Char(']'), hint}
        .join(QLatin1Char('|'));
}

double DiceTablePrint::pill_width(const Geometry& g, const QString& text) {
    // Measured with the same font that paint() draws with. With the default geometry, text 60 wide
    // gives max(96, 88) = 96 and text 80 wide gives 108.
    return std::max(g.pill_min_w, QFontMetricsF(font_of(g.pill_font)).horizontalAdvance(text) + g.pill_pad);
}

void DiceTablePrint::paint(QPainter& p, const Geometry& g, const std::array<qint64, 6>& amounts,
                           const QList<QList<int>>& history, const QString& hint) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const QFont pill_font = font_of(g.pill_font);
    const QFont cell_font = font_of(CELL_FONT);
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    for (int s = 0; s < 6; ++s) {
        const Vec3& z = DiceRollPlan::ZONES[size_t(s)];

        const qint64 cents = amounts[size_t(s)];
        const QString text = cents > 0 ? Points::format(cents) : hint;
        const double w = pill_width(g, text);
        const QPointF pc = DiceBowlStage::felt_px(z.x, z.z + g.pill_dz);
        const QRectF pill(pc.x() - w / 2, pc.y() - g.pill_h / 2, w, g.pill_h);
        rounded_box(p, pill, g.pill_radius, cents > 0 ? GOLD : with_alpha(black, EMPTY_PILL_ALPHA),
                    with_alpha(white, PILL_BORDER_ALPHA));
        centred_text(p, pill_font, cents > 0 ? DARK_RED : white, pill.left(), w, pill.top() + g.pill_baseline, text);

        const QPointF sc = DiceBowlStage::felt_px(z.x, z.z + g.strip_dz);
        // A missing row or entry reads as -1, no result yet, which stays distinct from 0, a round
        // without the symbol.
        const QList<int> counts = s < history.size() ? history[s] : QList<int>{};
        for (int k = 0; k < CELLS; ++k) {
            const int v = k < counts.size() ? counts[k] : -1;
            // The strip is 7 * 35 + 30 = 275 wide, so cell 0 starts 137.5 left of the centre and
            // cell 7 ends 137.5 right of it.
            const QRectF cell(sc.x() - STRIP_W / 2 + k * CELL_STEP, sc.y() - CELL / 2, CELL, CELL);
            QColor fill = with_alpha(black, NO_RESULT_ALPHA);
            QColor ink = white;
            QString label;
            if (v == 0) {
                fill = with_alpha(black, MISS_ALPHA);
                label = QStringLiteral("×");
            } else if (v == 1 && g.single_red) {
                fill = SINGLE_RED;
                label = QStringLiteral("1");
            } else if (v >= 1) {
                // A count of 1 lands here too unless single_red is set.
                fill = GOLD;
                ink = DARK_RED;
                label = QString::number(v);
            }
            rounded_box(p, cell, CELL_RADIUS, fill,
                        with_alpha(white, k == 0 ? NEWEST_BORDER_ALPHA : OLDER_BORDER_ALPHA));
            centred_text(p, cell_font, ink, cell.left(), CELL, cell.top() + CELL_BASELINE, label);
        }
    }
}
