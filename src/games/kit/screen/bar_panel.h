#pragma once

class KitBox;
class KitPanel;
class QColor;

// The rounded panels a game screen's bars and strips sit in, and the row
// inside one.
class BarPanel {
public:
    BarPanel() = delete;

    // A panel of `fill` with a one-pixel `border`, its content inset by `margin`.
    static KitPanel* make(const QColor& fill, int radius, const QColor& border, int margin);
    // A horizontal row without margins, added to `panel`.
    static KitBox* row_in(KitPanel* panel, int spacing);
};
