#pragma once

#include <QWidget>

class KitLabel;

// The "WIN" box of a game screen's bottom bar: the payout of the player's
// last settled round.
class LastWinBox : public QWidget {
    Q_OBJECT
public:
    explicit LastWinBox(int caption_size = 11, int amount_size = 24, int min_width = 100, QWidget* parent = nullptr);

    void show_cents(qint64 cents);
    void set_caption(const QString& text);
    QString amount_text() const;

private:
    KitLabel* _caption;
    KitLabel* _amount;
};
