#pragma once

#include "core/seven_up_down_rules.h"
#include "games/dice/table/dice_table_screen_of.h"
#include "games/seven_up_down/seven_up_down_table.h"
#include "games/seven_up_down/sud_stage.h"

#include <QList>
#include <QString>

class Modal;

// The 7 Up 7 Down game screen. Chips are staged on the three zones by
// selection; when betting closes the cup gathers the two dice and shakes
// them, and when the result is in it pours them onto the server's values.
class SevenUpDownScreen : public DiceTableScreenOf<SevenUpDownTable, SudStage, SevenUpDownRules> {
    Q_OBJECT
public:
    static constexpr double NORMAL_ROLL_S = 3.4;
    static constexpr int RULES_WIDTH = 820;

    // Without a maker the table gets the 3D stage.
    explicit SevenUpDownScreen(StageMaker make_stage = {}, QWidget* parent = nullptr);

    // --- the controls, as the table and the buttons call them ---
    void stage_selection(const QString& selection) { _stage_on_table(selection); }
    QCoro::Task<> place_selections() { return _place_staged(); }
    Modal* show_rules() override;

    FairnessCheck verify_fairness(const FairnessRecord& f) override;
    QList<QPair<QString, QString>> fairness_rows(const FairnessRecord& f) override;

protected:
    QString _key_prefix() const override { return QStringLiteral("sud"); }
    QString _history_detail_text(const HistoryEntry& entry, const QString& when) const override;

    QWidget* _build_top_bar() override;
    KitLabel* _make_status(int lines) const override;
    void _connect_table() override;
    bool _is_spot(const QString& spot) const override { return SevenUpDownRules::is_selection(spot); }
    void _lock_table(bool closed) override { table()->locked = closed; }
    QMap<QString, QString> _multipliers(const RoundRecord& round) const override;
    void _mark_winners(const Roll& roll) override { table()->winning = roll.category; }
    bool _is_winner(const QString& selection) const override { return selection == table()->winning; }
    QPointF _origin_of_total(int total) const override;
};
