#include "games/kit/pieces/chip_row.h"

#include "games/kit/pieces/chip_button.h"
#include "ui/node_effect.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>

ChipRow::ChipRow(int spacing, QWidget* parent) : QWidget(parent), _layout(new QHBoxLayout(this)) {
    // What a chip paints past its button is cut at the row's edges.
    _layout->setContentsMargins(ROOM, ROOM, ROOM, 0);
    _layout->setSpacing(spacing);
}

void ChipRow::add(ChipButton* chip, Qt::Alignment align) {
    chip->set_drawn_by_row(true);
    _layout->addWidget(chip, 0, align);
}

void ChipRow::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    for (ChipButton* chip : findChildren<ChipButton*>(Qt::FindDirectChildrenOnly)) {
        if (chip->isHidden()) continue;
        // A selected chip's pulse repaints its own spot only; its glow and
        // ring reach at most a chip's size past its button (a pop included).
        const QRect reach = chip->geometry().adjusted(-chip->width(), -chip->height(), chip->width(), chip->height());
        if (!event->region().intersects(reach)) continue;
        p.save();
        p.translate(chip->pos());
        // A pop scales the chip about its button's centre.
        const NodeEffect* pop = NodeEffect::find(chip);
        if (pop && pop->scale() != 1.0) {
            const QPointF centre = QRectF(chip->rect()).center();
            p.translate(centre);
            p.scale(pop->scale(), pop->scale());
            p.translate(-centre);
        }
        chip->paint_chip(p);
        p.restore();
    }
}
