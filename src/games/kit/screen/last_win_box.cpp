/*
 * Stacks a caption over an amount, both centred, without margins or spacing. The label's text is
 * the only store of the amount: show_cents() writes it formatted, and amount_text() reads that
 * text back.
 */
#include "games/kit/screen/last_win_box.h"

#include "core/points.h"
#include "ui/kit_label.h"
#include "ui/ui_kit.h"

#include <QVBoxLayout>

LastWinBox::LastWinBox(int caption_size, int amount_size, int min_width, QWidget* parent) : QWidget(parent) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->setAlignment(Qt::AlignCenter);
    _caption = UiKit::label(QStringLiteral("WIN"), caption_size, QColor(0x8fa1c7), true);
    _amount = new KitLabel(QStringLiteral("0"));
    _amount->setFont(UiKit::sized(UiKit::black_font(), amount_size));
    _amount->set_color(QColor(0xffd977));
    for (KitLabel* l : {_caption, _amount}) {
        l->setAlignment(Qt::AlignCenter);
        // Adding a label to the layout makes this widget its parent, so both labels are deleted
        // with the box.
        box->addWidget(l, 0, Qt::AlignHCenter);
    }
    setMinimumWidth(min_width);
}

void LastWinBox::show_cents(qint64 cents) { _amount->setText(Points::format(cents)); }

QString LastWinBox::amount_text() const { return _amount->text(); }

void LastWinBox::set_caption(const QString& text) { _caption->setText(text); }
