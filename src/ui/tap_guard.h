#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

class QAbstractButton;
class QWidget;

// Watches the pointer on one control inside a scroll area: passes presses
// and moves on to the area's drag scroller and, on a button, turns a press
// that moved further than the tap slop into a drag that won't click.
class TapGuard : public QObject {
    Q_OBJECT
public:
    explicit TapGuard(QWidget* node);

    static TapGuard* of(const QObject* node);
    bool dragged() const { return _dragged; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> _node;
    QAbstractButton* _button = nullptr;
    bool _has_press = false;
    bool _dragged = false;
    QPointF _press;
};
