/*
 * Wraps a Qt box layout with no outer margins and a fixed gap, and passes children and stretches
 * to it.
 */
#include "ui/kit_box.h"

KitBox::KitBox(QBoxLayout::Direction direction, int sep, QWidget* parent)
    : QWidget(parent), _layout(new QBoxLayout(direction, this)) {
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(sep);
}

void KitBox::add(QWidget* child, int stretch, Qt::Alignment align) { _layout->addWidget(child, stretch, align); }

void KitBox::add_stretch(int stretch) { _layout->addStretch(stretch); }
