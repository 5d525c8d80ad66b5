/*
 * Builds a table line cell by cell, from left to right. Both add methods take their cell from
 * _slot(), which gives the next column its share of the width, so the order of calls decides the
 * column.
 */
#include "ui/desktop/desktop_table_row.h"

#include "ui/desktop/desktop_kit.h"
#include "ui/elided_label.h"
#include "ui/ui_kit.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
// Layout stretch factors are whole numbers: shares in thousandths.
constexpr double STRETCH_SCALE = 1000.0;
}

DesktopTableRow::DesktopTableRow(QList<double> shares, bool striped, QWidget* parent)
    : KitPanel(DesktopKit::box(striped ? STRIPE : QColor(Qt::transparent), 8, Qt::transparent, 0, 12), parent),
      _shares(std::move(shares)),
      _striped(striped) {
    _row = new QHBoxLayout;
    _row->setContentsMargins(0, 4, 0, 4);
    _row->setSpacing(10);
    content()->addLayout(_row);
}

// The number of cells so far is the new column's index. A share of 0.44 becomes a stretch of 440;
// a column past the end of the shares gets 1, the least allowed here.
QWidget* DesktopTableRow::_slot() {
    const int column = int(_cells.size());
    auto* slot = new QWidget;
    // Ignoring the width hint lets the shares alone set the widths, so long text can't push its
    // column wider.
    slot->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    const double share = column < _shares.size() ? _shares[column] : 0.0;
    _row->addWidget(slot, std::max(1, int(share * STRETCH_SCALE)));
    _cells << slot;
    return slot;
}

ElidedLabel* DesktopTableRow::add_text(const QString& text, int size, const QColor& color, bool bold,
                                       Qt::Alignment align) {
    QWidget* slot = _slot();
    auto* layout = new QHBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new ElidedLabel(text);
    label->setFont(UiKit::sized(bold ? UiKit::bold_font() : UiKit::default_font(size), size));
    label->set_color(color);
    label->setAlignment(align | Qt::AlignVCenter);
    label->setObjectName(QStringLiteral("cell"));
    layout->addWidget(label);
    return label;
}

void DesktopTableRow::add_widget(QWidget* child, Qt::Alignment align) {
    QWidget* slot = _slot();
    auto* layout = new QHBoxLayout(slot);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child, 0, align | Qt::AlignVCenter);
}

// Null for an index out of range, or for a column that holds no label named "cell".
ElidedLabel* DesktopTableRow::text_cell(int column) const {
    if (column < 0 || column >= _cells.size()) return nullptr;
    return _cells[column]->findChild<ElidedLabel*>(QStringLiteral("cell"));
}
