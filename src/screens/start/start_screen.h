#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;

// A plain first screen: signs in to the server and shows the balance.
class StartScreen : public QWidget {
    Q_OBJECT
public:
    explicit StartScreen(QWidget* parent = nullptr);

    // Signs in with the fields' values, then reads the balance.
    QCoro::Task<> sign_in();

    QString status_text() const;
    QString balance_text() const;

private:
    QLineEdit* _user;
    QLineEdit* _pass;
    QPushButton* _button;
    QLabel* _status;
    QLabel* _balance;
    bool _busy = false;
};
