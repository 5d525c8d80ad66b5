#pragma once

#include "ui/kit_panel.h"

#include <QColor>
#include <QList>
#include <QString>

class ElidedLabel;
class QHBoxLayout;

// One line of a desktop page's table: its cells share the line's width by
// the columns' shares, each text cut with an ellipsis; every second line
// can carry a faint stripe.
class DesktopTableRow : public KitPanel {
    Q_OBJECT
public:
    static inline const QColor STRIPE = QColor(255, 255, 255, 8);

    DesktopTableRow(QList<double> shares, bool striped = false, QWidget* parent = nullptr);

    // The next column's text cell.
    ElidedLabel* add_text(const QString& text, int size, const QColor& color, bool bold = false,
                          Qt::Alignment align = Qt::AlignLeft);
    // The next column holding a control of its own (a pill), placed by align.
    void add_widget(QWidget* child, Qt::Alignment align = Qt::AlignLeft);

    bool striped() const { return _striped; }
    ElidedLabel* text_cell(int column) const;

private:
    QWidget* _slot();

    QList<double> _shares;
    bool _striped = false;
    QHBoxLayout* _row = nullptr;
    QList<QWidget*> _cells;
};
