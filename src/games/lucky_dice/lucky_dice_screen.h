#pragma once

#include "core/lucky_dice_rules.h"
#include "games/dice/table/dice_table_screen_of.h"
#include "games/lucky_dice/lucky_dice_table.h"
#include "games/lucky_dice/lucky_stage.h"

#include <QList>
#include <QString>

class Modal;

// The Lucky 3 Dice game screen. Chips are staged on the table's spots by
// spot id; when betting closes the dice are shaken in the jar, and the
// server's dice are rolled onto the jar's floor when the result is in.
class LuckyDiceScreen : public DiceTableScreenOf<LuckyDiceTable, LuckyStage, LuckyDiceRules> {
    Q_OBJECT
public:
    static constexpr double NORMAL_ROLL_S = 3.6;
    static constexpr int RULES_WIDTH = 860;

    // Without a maker the table gets the 3D stage.
    explicit LuckyDiceScreen(StageMaker make_stage = {}, QWidget* parent = nullptr);

    // --- the controls, as the table and the buttons call them ---
    void stage_spot(const QString& spot) { _stage_on_table(spot); }
    QCoro::Task<> place_spots() { return _place_staged(); }
    Modal* show_rules() override;

    FairnessCheck verify_fairness(const FairnessRecord& f) override;
    QList<QPair<QString, QString>> fairness_rows(const FairnessRecord& f) override;

protected:
    QString _key_prefix() const override { return QStringLiteral("l3d"); }
    QString _history_detail_text(const HistoryEntry& entry, const QString& when) const override;

    QWidget* _build_top_bar() override;
    KitLabel* _make_status(int lines) const override;
    void _connect_table() override;
    bool _is_spot(const QString& spot) const override { return LuckyDiceRules::is_spot(spot); }
    void _lock_table(bool closed) override { table()->set_locked(closed); }
    QMap<QString, QString> _multipliers(const RoundRecord& round) const override {
        return LuckyDiceRules::multipliers(round);
    }
    void _mark_winners(const Roll& roll) override { table()->winning = LuckyDiceRules::winning_spots(roll.dice); }
    bool _is_winner(const QString& spot) const override { return table()->winning.contains(spot); }
    QPointF _origin_of_total(int total) const override;
};
