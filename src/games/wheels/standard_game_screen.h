#pragma once

#include "games/kit/screen/board_game_screen.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

class ChipButton;
class GameView;
class GlossButton;
class KitLabel;
class SpinWheelBoard;

// The standard game screen of the twelve-number games: a top bar, the
// result view beside the history strip and the 12-box board, and a bottom
// bar with chips, the status line, Undo, Clear, Repeat, ×2, the stake, the
// last win and PLACE. It stages chips locally and hands them to the round
// engine's submit_bets; it animates every fresh result exactly once on its
// view and shows the settlement. A game supplies its values, its view and
// its rules by overriding the pure hooks below.
class StandardGameScreen : public BoardGameScreen {
    Q_OBJECT
public:
    // What a game sets for itself.
    struct Values {
        QString title;
        QString palette;
        QString board_style;
        QColor frame_top = QColor(0x1a0b33);
        QColor frame_bottom = QColor(0x07030f);
        int frame_margin = 12;
        QColor room_top = QColor(0x1f0b3d);
        QColor room_bottom = QColor(0x07030f);
        double view_share = 0.48;
        QColor bar_fill = QColor::fromRgbF(0.1f, 0.04f, 0.2f, 0.92f);
        double top_border_alpha = 0.45;
        double bottom_border_alpha = 0.4;
        QColor strip_fill = QColor::fromRgbF(0.08f, 0.03f, 0.16f, 0.6f);
        double strip_border_alpha = 0.2;
        double normal_land_s = 4.6;
        double late_land_s = 1.8;
        qint64 fresh_ms = 10000;
        // Timer ring caption while the round draws.
        QString drawing_caption = QStringLiteral("spinning");
        QString rules_title;
        QList<QPair<QString, QString>> rules_rows;
        // %1 payout, %2 minimum, %3 maximum, %4 algorithm.
        QString rules_footer;
        int rules_width = 820;
        // %1 payout.
        QString idle_status;
        // %1 round, %2 number, %3 colour name, %4 time suffix.
        QString history_detail;
        QString algorithm;
        QString key_prefix = QStringLiteral("sw");
        // Between draws the view shows the newest result at rest (a wheel's
        // pointer, the ball in its holder); a stage that empties for each
        // new round does not.
        bool newest_at_rest = true;
    };

    static constexpr int BODY_SPACING = 14;
    static constexpr double VIEW_HEIGHT_SHARE = 1.08;
    static constexpr int HISTORY_BALL = 30;
    static constexpr int HISTORY_GAP = 6;
    static constexpr double RESERVE_S = 10.0;
    static constexpr int STAGE_CHIP_PX = 40;
    static constexpr double STACK_FLIGHT_S = 0.45;
    static constexpr double STACK_FLIGHT_STEP_S = 0.05;
    static constexpr int STACK_FLIGHT_CHIPS = 3;
    static constexpr int CHIP_W = 62;
    static constexpr int CHIP_H = 72;

    StandardGameScreen(const QString& game_slug, Values values, QWidget* parent = nullptr);
    ~StandardGameScreen() override;

    const Values& values() const { return _values; }

    // --- what the screen is made of (after it became ready) ---
    GameView* view() const { return _view; }
    SpinWheelBoard* board() const { return _board; }
    QWidget* view_box() const { return _view_box; }
    QWidget* right_column() const { return _right; }

    // --- the controls, as their buttons and taps call them ---
    void stage_number(int n) override;
    Modal* open_rules();

protected:
    // --- what each game supplies ---
    virtual GameView* _make_view() = 0;
    // The room behind the controls; the casino room by default.
    virtual QWidget* _make_backdrop();
    virtual QString _multiplier_text(const RoundRecord& r) const = 0;
    // The number adapter: a spot per number, and the body of a bet on one.
    virtual QJsonObject _bet_payload(const QString& round_uuid, int number, qint64 cents,
                                     const QString& key) const = 0;
    virtual QString _spot_id(int number) const = 0;
    virtual int _number_of_spot(const QString& spot) const = 0;
    virtual bool _is_number(int n) const { return n >= 1 && n <= 12; }
    virtual QString _color_name(int number) const = 0;

    QJsonObject _spot_payload(const QString& round_uuid, const QString& spot, qint64 cents,
                              const QString& key) const override {
        return _bet_payload(round_uuid, _number_of_spot(spot), cents, key);
    }
    QString _key_prefix() const override { return _values.key_prefix; }
    void _refresh_bets() override { _refresh_board(); }
    void _show_refused(const QString& spot) override;
    QString _history_detail_text(const HistoryEntry& entry, const QString& when) const override;
    QString _drawing_caption() const override { return _values.drawing_caption; }
    ChipButton* _make_chip(qint64 cents) override;

    // --- the round loop's hooks ---
    void _build_game_ui() override;
    void _on_phase_changed(RoundPhase::Phase phase) override;
    void _on_result(const ResultRecord& result, bool is_live) override;
    QList<QPair<QString, QString>> fairness_rows(const FairnessRecord& f) override;

    void _cancel_view() override;
    void _show_pending(qint64 round_number) override;
    void _show_newest_at_rest(const QJsonArray& rows) override;
    QPointF _win_origin() const override;
    void _winner_goes_dark() override;
    void _show_round(const RoundRecord& new_round) override;
    // The board keeps its stakes by number; here they are by each number's spot.
    QList<Stake> _settling_stakes() const override;
    void _set_settling_stakes(const QList<Stake>& stakes) override;
    QPointF _stack_anchor(const QString& spot) const override;
    void _split_body() override;

private:
    QWidget* _build_top_bar();
    QWidget* _build_history_strip();
    QWidget* _build_bottom_bar();

    void _refresh_board();
    void _refresh_status(const QList<LedgerEntry>& entries);
    QString _payout_text() const;

    QCoro::Task<> _land(int n, QString key, qint64 round_number, bool has_bets, double seconds);
    QPointF _view_center_window() const;

    Values _values;

    // Widgets.
    QWidget* _view_box = nullptr;
    GameView* _view = nullptr;
    QWidget* _right = nullptr;
    SpinWheelBoard* _board = nullptr;
};
