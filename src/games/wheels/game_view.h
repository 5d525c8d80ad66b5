#pragma once

#include <QPointF>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

// The result view of a standard game screen (a wheel, a ball machine, a
// reveal stage): what the screen drives it with. The view never decides a
// number; it shows what it is told. Every land_on completes exactly once:
// it seats, or a newer land_on or a cancel supersedes it, and the caller
// then finds highlight() different from the number it asked for.
class GameView : public QWidget {
    Q_OBJECT
public:
    enum class State { IDLE, SPINNING, LANDING, SEATED };

    using QWidget::QWidget;

    State state() const { return _state; }
    // The number just landed, 0 for none.
    int highlight() const { return _highlight; }
    const QString& pending_text() const { return _pending_text; }
    void set_pending_text(const QString& text);

    // Betting closed: start the draw's motion (ignored while already drawing).
    virtual void start_spin() = 0;
    // Land on n over that many seconds; suspends the caller until it ends.
    virtual QCoro::Task<> land_on(int n, double seconds) = 0;
    // Show n at rest, without a landing, an event or a sound.
    virtual void show_number(int n) = 0;
    // A new round: the landed result is no longer marked.
    virtual void release() = 0;
    // Stop any draw or landing; the view comes to rest.
    virtual void cancel() = 0;

    virtual QPointF center() const = 0;
    virtual double radius() const = 0;
    // Where the result token starts its flight into the history strip (local).
    virtual QPointF token_point() const;
    // Where it rises to and turns before it dives into the strip (local).
    virtual QPointF token_turn_point() const;

signals:
    void landed(int number);

protected:
    State _state = State::IDLE;
    int _highlight = 0;
    QString _pending_text;
};
