#pragma once

#include "games/dice/bowl/dice_bowl_screen.h"

#include <functional>
#include <memory>

// A dice-bowl game's screen from the game's description G, which names
// what is its own and holds no logic:
//   G::Rules     the rules class (SLUG, game(), chip_values())
//   G::Stage     the stage interface its table drives
//   G::Table     its table, built over a std::unique_ptr<G::Stage>
//   G::Backdrop  its backdrop
//   G::Status    its bottom bar's status line, built from a line count
//   G::texts()   the screen's words
//   G::stage_3d() the drawn stage, the table's stage without a maker
//   G::prepare() optional; runs once the shared screen is built
template <class G>
class DiceBowlScreenOf : public DiceBowlScreen {
public:
    using Rules = typename G::Rules;
    using Stage = typename G::Stage;
    using Table = typename G::Table;
    using StageMaker = std::function<std::unique_ptr<Stage>()>;

    // Without a maker the table gets the 3D stage.
    explicit DiceBowlScreenOf(StageMaker make_stage = {}, QWidget* parent = nullptr)
        : DiceBowlScreen(Rules::SLUG, Rules::game(), G::texts(), parent), _make_stage(std::move(make_stage)) {
        if constexpr (requires { G::prepare(); }) G::prepare();
    }

    Table* game_table() const { return static_cast<Table*>(table()); }

protected:
    DiceBowlTable* _make_table() override {
        std::unique_ptr<Stage> stage = _make_stage ? _make_stage() : G::stage_3d();
        return new Table(std::move(stage));
    }
    DiceBowlBackdrop* _make_backdrop() override { return new typename G::Backdrop; }
    KitLabel* _make_status(int lines) const override { return new typename G::Status(lines); }
    QList<qint64> _chip_values(qint64 min_cents, qint64 max_cents) const override {
        return Rules::chip_values(min_cents, max_cents);
    }

private:
    StageMaker _make_stage;
};
