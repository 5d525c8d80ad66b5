#pragma once

#include "ui/kit_label.h"

// The bottom bar's status: word-wrapped text of which at most max_lines
// lines are shown; when more would be needed, the last shown line ends in
// an ellipsis instead of being cut through. It asks for a comfortable width
// but gives it up before the buttons beside it drop below their minimum.
class StatusLine : public KitLabel {
    Q_OBJECT
public:
    static constexpr int PREFERRED_WIDTH = 240;
    // Two short lines' worth; the bar's buttons shrink to their minimum first.
    static constexpr int MIN_WIDTH = 150;

    explicit StatusLine(int max_lines, QWidget* parent = nullptr);

    int max_lines() const { return _max_lines; }
    // The lines as painted at the current width.
    QStringList shown_lines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList _lines_for(double width) const;

    int _max_lines;
};
