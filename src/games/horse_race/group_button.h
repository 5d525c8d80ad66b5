#pragma once

#include <QAbstractButton>
#include <QList>

class Halo;
class StakeBadge;

// One group of the board (Odd, Even, 1–6, 7–12): a pill with its label, a dot
// per covered horse in its silk and an LED pay tag.
class GroupButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int MIN_W = 120;
    static constexpr int MIN_H = 52;
    static constexpr int ODDS_W = 62;
    static constexpr int BADGE_RIGHT = 84;

    GroupButton(const QString& spot, QWidget* parent = nullptr);

    QString spot() const { return _spot; }
    QString label() const { return _label; }
    QList<int> covers() const { return _covers; }
    QString pay() const { return _pay; }
    void set_pay(const QString& pay);
    bool selected() const { return _selected; }
    void set_selected(bool on);
    bool hovered() const { return _hovered; }
    // "ODD HORSES", "HORSES 1–6", or the label alone when that does not fit.
    QString caption() const;

    void set_halo(Halo* halo) { _halo = halo; }
    Halo* halo() const { return _halo; }
    void set_badge(StakeBadge* badge) { _badge = badge; }
    StakeBadge* badge() const { return _badge; }
    void place_badge();

    QSize minimumSizeHint() const override { return {MIN_W, MIN_H}; }
    QSize sizeHint() const override { return {180, MIN_H}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    QString _spot;
    QString _label;
    QList<int> _covers;
    QString _pay;
    bool _selected = false;
    bool _hovered = false;
    Halo* _halo = nullptr;
    StakeBadge* _badge = nullptr;
};
