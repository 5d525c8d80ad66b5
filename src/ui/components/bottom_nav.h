#pragma once

#include "ui/kit_panel.h"

#include <QList>
#include <QString>

class QAbstractButton;

// The tab bar under the phone account screens: five tabs, each a drawn icon
// over a caption, that switch between the lobby, wallet, history, profile
// and settings screens.
class BottomNav : public KitPanel {
    Q_OBJECT
public:
    struct Item {
        QString key;
        QString caption;
    };
    static inline const QList<Item> ITEMS{
        {"lobby", "Lobby"}, {"wallet", "Wallet"}, {"history", "History"}, {"profile", "Profile"}, {"settings", "Settings"},
    };
    static constexpr int TAB_MIN_HEIGHT = 84;
    static constexpr int ICON_SIZE = 30;
    static constexpr int CAPTION_SIZE = 17;

    explicit BottomNav(const QString& active_screen, QWidget* parent = nullptr);

    QString active() const { return _active; }
    QAbstractButton* tab(const QString& key) const;

    static void draw_icon(QPainter& p, const QString& key, QRectF rect, const QColor& color);

private:
    void _pressed(const QString& key);

    QString _active;
    QList<QAbstractButton*> _tabs;
};
