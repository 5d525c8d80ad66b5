#pragma once

#include <QPointer>
#include <QWidget>

// A drawing that follows a button of the board: it lies `margin` px around
// the button's rectangle (shifted by the button's lift), above it, and lets
// taps through. Halo and WinBurst are such overlays.
class ButtonOverlay : public QWidget {
    Q_OBJECT
public:
    ButtonOverlay(QWidget* target, int margin, QWidget* parent);

    QWidget* target() const { return _target; }
    int margin() const { return _margin; }
    // The button's outline in this overlay's coordinates.
    QRectF target_rect() const;
    // Puts the overlay around its button again (after a move, resize or lift).
    void follow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> _target;
    int _margin;
};
