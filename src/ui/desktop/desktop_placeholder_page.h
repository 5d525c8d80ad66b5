#pragma once

#include <QWidget>

// A shell page that this build does not have yet: its title and a line.
class DesktopPlaceholderPage : public QWidget {
    Q_OBJECT
public:
    explicit DesktopPlaceholderPage(const QString& title, QWidget* parent = nullptr);

    // The games page's stand-in refreshes the wallet each time it shows.
    bool refreshes_wallet = false;

protected:
    void showEvent(QShowEvent* event) override;
};
