#pragma once

#include <QBoxLayout>
#include <QWidget>

// A plain vertical or horizontal box container with a fixed separation.
class KitBox : public QWidget {
    Q_OBJECT
public:
    KitBox(QBoxLayout::Direction direction, int sep, QWidget* parent = nullptr);

    QBoxLayout* box() const { return _layout; }
    void add(QWidget* child, int stretch = 0, Qt::Alignment align = {});
    void add_stretch(int stretch = 1);

private:
    QBoxLayout* _layout;
};
