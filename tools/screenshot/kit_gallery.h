#pragma once

#include "ui/screen_base.h"

#include <QList>

class BalanceChip;
class BrandMark;
class GlossButton;
class Modal;
class TimerRing;

// Every kit widget in its states on one screen: what the screenshot tool
// renders to show the kit, and what the frame benchmark draws.
class KitGallery : public ScreenBase {
    Q_OBJECT
public:
    static constexpr int WIDTH = 1600;
    static constexpr int HEIGHT = 1400;

    explicit KitGallery(QWidget* parent = nullptr);

    QList<GlossButton*> gold_buttons;
    QList<TimerRing*> rings;
    QList<BalanceChip*> chips;
    BrandMark* brand = nullptr;
    BalanceChip* held_chip = nullptr;
    Modal* modal = nullptr;
    QWidget* effects_layer = nullptr;
    QWidget* modal_host = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
};
