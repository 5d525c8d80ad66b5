#pragma once

#include "ui/desktop/desktop_gullak.h"
#include "ui/kit_panel.h"

#include <QJsonObject>
#include <QVariantMap>

class ElidedLabel;
class GullakBar;
class QPushButton;

// One game's gullak on the desktop page: its drawn thumbnail, name and
// state, the pool against its threshold and the fill bar, and PLAY for a
// game that can be played.
class DesktopGullak::Tile : public KitPanel {
    Q_OBJECT
public:
    static constexpr int THUMB_H = 96;
    static constexpr int RADIUS = 14;
    static constexpr double HOT_PERCENT = 90.0;

    explicit Tile(const QVariantMap& lobby_row, QWidget* parent = nullptr);

    void apply_status(const QJsonObject& status);

    QVariantMap row;
    bool enabled = false;
    double progress = 0.0;
    bool armed = false;

    ElidedLabel* name_label = nullptr;
    KitLabel* state_label = nullptr;
    KitLabel* pool_label = nullptr;
    KitLabel* threshold_label = nullptr;
    KitLabel* percent_label = nullptr;
    GullakBar* bar = nullptr;
    QPushButton* play_button = nullptr;
};
