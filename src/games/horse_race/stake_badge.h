#pragma once

#include <QLabel>

// The staked amount on a board button: a dark pill with a gold border, the
// amount in gold and a small chip stack in its left margin. Hidden at 0.
class StakeBadge : public QLabel {
    Q_OBJECT
public:
    static constexpr int HEIGHT = 24;
    static constexpr int CHIP_MARGIN = 27;

    explicit StakeBadge(QWidget* parent = nullptr);

    qint64 cents() const { return _cents; }
    void set_cents(qint64 cents);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qint64 _cents = 0;
};
