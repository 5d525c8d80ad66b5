/*
 * Builds bordered panels and the margin-free rows inside them.
 */
#include "games/kit/screen/bar_panel.h"

#include "ui/kit_box.h"
#include "ui/kit_panel.h"
#include "ui/ui_kit.h"

KitPanel* BarPanel::make(const QColor& fill, int radius, const QColor& border, int margin) {
    auto* panel = new KitPanel(UiKit::box(fill, radius, border, 1, margin));
    panel->content()->setContentsMargins(margin, margin, margin, margin);
    return panel;
}

KitBox* BarPanel::row_in(KitPanel* panel, int spacing) {
    KitBox* row = UiKit::hbox(spacing);
    // The layout would otherwise bring its own margins and add to the panel's inset.
    row->box()->setContentsMargins(0, 0, 0, 0);
    panel->add(row);
    return row;
}
