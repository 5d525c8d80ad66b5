#pragma once

#include "games/shared/dice_bowl_screen.h"

#include <functional>
#include <memory>

class JhandiStage;
class JhandiTable;

// Jhandi Munda's game screen: six dice under the cup on the dice-bowl
// screen, a bet on each symbol that two dice or more show winning.
class JhandiMundaScreen : public DiceBowlScreen {
    Q_OBJECT
public:
    using StageMaker = std::function<std::unique_ptr<JhandiStage>()>;

    // Without a maker the table gets the 3D stage.
    explicit JhandiMundaScreen(StageMaker make_stage = {}, QWidget* parent = nullptr);

    JhandiTable* jhandi_table() const;

protected:
    DiceBowlTable* _make_table() override;
    DiceBowlBackdrop* _make_backdrop() override;
    KitLabel* _make_status(int lines) const override;
    QList<qint64> _chip_values(qint64 min_cents, qint64 max_cents) const override;

private:
    StageMaker _make_stage;
};
