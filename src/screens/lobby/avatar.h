#pragma once

#include "screens/lobby/lobby_screen.h"

#include <QWidget>

// The player's initial on a gold-ringed disc.
class LobbyScreen::Avatar : public QWidget {
    Q_OBJECT
public:
    explicit Avatar(QWidget* parent = nullptr);

    QString initial = QStringLiteral("P");

    // The first character of a display name in capitals, or "P" for none.
    static QString initial_of(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
};
