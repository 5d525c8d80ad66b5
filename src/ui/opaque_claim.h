#pragma once

#include <QObject>

class QWidget;

// Tells Qt that a widget covers every pixel of its rectangle with opaque
// paint (Qt::WA_OpaquePaintEvent), so that nothing under it is painted: not
// its parent's background, not the siblings it hides. The claim is made
// after a paint that showed it held, for the device placement of that paint;
// it is dropped before the widget paints another picture and whenever the
// stage's scale or placement changes, so no frame is painted on a claim that
// does not hold there.
class OpaqueClaim : public QObject {
    Q_OBJECT
public:
    explicit OpaqueClaim(QWidget* widget);

    // After a paint: whether it covered every device pixel of the widget's
    // rectangle with opaque pixels.
    void painted(bool opaque);
    // Before the widget's picture changes (a resize, another look).
    void drop();
    bool claimed() const { return _claimed; }

private:
    QWidget* _widget;
    bool _claimed = false;
};
