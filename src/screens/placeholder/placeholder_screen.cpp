/*
 * Builds a plain centred page for the route name it is given: emblem, the name as title and a
 * short notice. The constructor does everything, and it shows the route text exactly as passed in.
 */
#include "screens/placeholder/placeholder_screen.h"

#include "ui/components/brand_mark.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"

#include <QVBoxLayout>

PlaceholderScreen::PlaceholderScreen(const QString& route, QWidget* parent) : ScreenBase(parent), _route(route) {
    setObjectName(QStringLiteral("placeholder_screen"));
    setup_frame(UiKit::BG_2, UiKit::BG, 40);
    // The stretches above and below share the spare height, which keeps the group centred
    // vertically.
    KitBox* column = UiKit::vbox(18);
    column->add_stretch();
    auto* mark = new BrandMark;
    mark->setFixedSize(120, 120);
    column->add(mark, 0, Qt::AlignHCenter);
    KitLabel* name = UiKit::title(route, 40);
    name->setAlignment(Qt::AlignCenter);
    column->add(name);
    KitLabel* note = UiKit::label(QStringLiteral("Coming in a later update."), 22, UiKit::MUTED);
    note->setAlignment(Qt::AlignCenter);
    column->add(note);
    column->add_stretch();
    content_layout()->addWidget(column);
}
