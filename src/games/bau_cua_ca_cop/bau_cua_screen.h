#pragma once

#include "games/shared/dice_bowl_screen.h"

#include <functional>
#include <memory>

class BauStage;
class BauTable;

// Bau Cua Ca Cop's game screen: three dice under the bowl on the dice-bowl
// screen, a bet on each symbol that at least one die shows winning.
class BauCuaScreen : public DiceBowlScreen {
    Q_OBJECT
public:
    using StageMaker = std::function<std::unique_ptr<BauStage>()>;

    // Without a maker the table gets the 3D stage.
    explicit BauCuaScreen(StageMaker make_stage = {}, QWidget* parent = nullptr);

    BauTable* bau_table() const;

protected:
    DiceBowlTable* _make_table() override;
    DiceBowlBackdrop* _make_backdrop() override;
    KitLabel* _make_status(int lines) const override;
    QList<qint64> _chip_values(qint64 min_cents, qint64 max_cents) const override;

private:
    StageMaker _make_stage;
};
