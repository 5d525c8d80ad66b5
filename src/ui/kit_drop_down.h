#pragma once

#include <QComboBox>

// The kit's drop-down list: a field-styled box with a drawn chevron that
// takes no keyboard focus.
class KitDropDown : public QComboBox {
    Q_OBJECT
public:
    static constexpr int HEIGHT = 72;
    static constexpr int CHEVRON = 14;

    explicit KitDropDown(int font_size = 24, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
