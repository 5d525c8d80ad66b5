#pragma once

#include <QAbstractButton>

class Halo;
class StakeBadge;

// What the board's horse cards and group buttons share: a custom-drawn
// button without focus that tracks hovering (only while enabled), shows a
// selection, and carries its stake badge and selection halo along.
class BoardButton : public QAbstractButton {
    Q_OBJECT
public:
    BoardButton(const QString& spot, QWidget* parent);

    QString spot() const { return _spot; }
    bool selected() const { return _selected; }
    void set_selected(bool on);
    bool hovered() const { return _hovered; }

    void set_halo(Halo* halo) { _halo = halo; }
    Halo* halo() const { return _halo; }
    void set_badge(StakeBadge* badge) { _badge = badge; }
    StakeBadge* badge() const { return _badge; }
    // Puts the stake badge where this kind of button shows it.
    virtual void place_badge() = 0;

protected:
    // A change of selection or enabled state (a card lifts with them).
    virtual void state_changed() {}
    void follow();

    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    QString _spot;
    bool _selected = false;
    bool _hovered = false;
    Halo* _halo = nullptr;
    StakeBadge* _badge = nullptr;
};
