#pragma once

#include "core/seven_up_down_rules.h"
#include "games/shared/number_game_screen.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class Modal;
class SevenUpDownTable;
class SudStage;

// The 7 Up 7 Down game screen: the standard screen's bars over one
// full-width 3D table under the history strip. Chips are staged on the
// three zones by selection; when betting closes the cup gathers the two
// dice and shakes them, and when the result is in it pours them onto the
// server's values.
class SevenUpDownScreen : public NumberGameScreen {
    Q_OBJECT
public:
    using StageMaker = std::function<std::unique_ptr<SudStage>()>;

    static constexpr double NORMAL_ROLL_S = 3.4;
    static constexpr double LATE_ROLL_S = 1.1;
    static constexpr qint64 FRESH_MS = 10000;
    static constexpr double RESERVE_S = 10.0;
    static constexpr int HISTORY_BALL = 34;
    static constexpr int HISTORY_GAP = 8;
    static constexpr int RULES_WIDTH = 820;
    static constexpr int TOKEN_PX = 54;
    static constexpr int TOKEN_LIFT = 40;
    static constexpr double STAGE_FLIGHT_S = 0.28;
    static constexpr int STAGE_CHIP_PX = 40;
    static constexpr int STACK_CHIP_PX = 34;
    static constexpr qint64 DEFAULT_MIN_CENTS = 1000;
    static constexpr qint64 DEFAULT_MAX_CENTS = 1000000;

    // Without a maker the table gets the 3D stage.
    explicit SevenUpDownScreen(StageMaker make_stage = {}, QWidget* parent = nullptr);
    ~SevenUpDownScreen() override;

    SevenUpDownTable* table() const { return _table; }
    QString status_text() const;
    const QString& reveal_round() const { return _reveal_round; }
    int landings = 0;

    // --- the controls, as the table and the buttons call them ---
    void stage_selection(const QString& selection);
    QCoro::Task<> place_selections();
    Modal* show_rules();

    FairnessCheck verify_fairness(const FairnessRecord& f) override;
    QList<QPair<QString, QString>> fairness_rows(const FairnessRecord& f) override;

    void _exit_tree() override;

protected:
    QList<qint64> _chip_values(qint64 min_cents, qint64 max_cents) const override {
        return SevenUpDownRules::chip_values(min_cents, max_cents);
    }
    QJsonObject _spot_payload(const QString& round_uuid, const QString& spot, qint64 cents,
                              const QString& key) const override {
        return SevenUpDownRules::build_bet_payload(round_uuid, spot, cents, key);
    }
    QString _key_prefix() const override { return QStringLiteral("sud"); }
    void _refresh_bets() override { _refresh_board(); }
    void _show_refused(const QString& spot) override;
    QString _history_detail_text(const HistoryEntry& entry, const QString& when) const override;
    QString _drawing_caption() const override { return QStringLiteral("rolling"); }

    void _build_game_ui() override;
    void _on_round_changed(const RoundRecord& new_round, const RoundRecord& old_round) override;
    void _on_phase_changed(RoundPhase::Phase phase) override;
    void _on_result(const ResultRecord& result, bool is_live) override;
    void _on_results_history(const QJsonArray& rows) override;
    void _on_round_void(const QString& round_uuid) override;
    void _on_pending_result_changed(qint64 round_number) override;

    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* _build_top_bar();
    QWidget* _build_history_strip();
    QWidget* _build_bottom_bar();
    void _place_connection_banner() override;

    void _refresh_board();
    QCoro::Task<> _roll(ResultRecord result, SevenUpDownRules::Roll roll, double seconds);
    void _fly_result_token(const ResultRecord& result, int sum);
    void _fly_stack(const QString& selection, qint64 cents, QPointF to_window);
    void _on_banner_finished();
    void _on_settlement_shown(qint64 stake_cents, qint64 payout_cents);

    StageMaker _make_stage;
    QWidget* _backdrop = nullptr;
    QWidget* _table_box = nullptr;
    SevenUpDownTable* _table = nullptr;
    KitLabel* _status = nullptr;
    GlossButton* _rules_btn = nullptr;
};
