#pragma once

#include "ui/screen_base.h"

class BalanceChip;
class BottomNav;
class KitBox;
class KitLabel;
class QScrollArea;

// The standard phone account screen: a title row with the balance chip, a
// scrolling body and the bottom navigation.
class PortraitScreen : public ScreenBase {
    Q_OBJECT
public:
    static constexpr int PAD = 24;
    static constexpr int DRAG_DEAD_ZONE = 8;

    explicit PortraitScreen(QWidget* parent = nullptr);

    KitBox* header = nullptr;
    KitBox* body = nullptr;
    QScrollArea* scroll = nullptr;
    QString nav_name;
    KitLabel* title_label = nullptr;
    BalanceChip* balance_chip = nullptr;
    BottomNav* nav = nullptr;

    void build_layout(const QString& title_text, const QString& nav_key = {}, bool show_balance = true);
    void on_back() override;

    static KitBox* kv_row(const QString& key, const QString& value, const QColor& value_color = UiKit::TEXT);
    static KitLabel* empty_state(const QString& text);
};
