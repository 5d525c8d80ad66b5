#pragma once

#include "games/kit/screen/number_game_screen.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <functional>

class GlossButton;
class KitLabel;
class KitPanel;
class ResultHistoryRow;

// A game screen of one board of spots beside (or under) the view that draws
// the result: what every such screen does alike around the round. The
// stakes of a round left without its result stand on the board as
// "settling"; the losers fly to the house when the result lands, the rest to
// the balance with the win's coins, and whatever is left goes with the
// banner. The screen says through the hooks below where its winner sits,
// what its view does between draws and how its board keeps those stakes.
class BoardGameScreen : public NumberGameScreen {
    Q_OBJECT
public:
    // The kit's defaults; a screen may say otherwise.
    static constexpr qint64 FRESH_MS = 10000;
    static constexpr int TOKEN_PX = 54;
    static constexpr double STAGE_FLIGHT_S = 0.28;
    static constexpr int STACK_CHIP_PX = 34;
    static constexpr qint64 DEFAULT_MIN_CENTS = 1000;
    static constexpr qint64 DEFAULT_MAX_CENTS = 1000000;
    // The detail line's hint where the history's tokens are balls.
    static inline const QString IDLE_DETAIL = QStringLiteral("Tap a ball for its round");

    explicit BoardGameScreen(const QString& game_slug, QWidget* parent = nullptr);

    // --- what the screen is made of (after it became ready) ---
    QWidget* body() const { return _body; }
    QWidget* board_box() const { return _board_box; }
    GlossButton* rules_button() const { return _rules_btn; }
    QString status_text() const;
    const QString& locked_round() const { return _locked_round; }

    // --- diagnostic counters ---
    int landings = 0;
    int chips_collected = 0;

    void _exit_tree() override;

protected:
    // One stake by spot id, as a board keeps it.
    using Stake = QPair<QString, qint64>;

    // --- the view that draws the result ---
    // Stops its draw (the screen is left, the round is void).
    virtual void _cancel_view() {}
    // A void round: by default the draw just stops.
    virtual void _void_view() { _cancel_view(); }
    // The caption of a result still pending for round_number; 0 clears it.
    virtual void _show_pending(qint64 round_number) { Q_UNUSED(round_number) }
    // The history is in (newest first): an idle view may show the newest at rest.
    virtual void _show_newest_at_rest(const QJsonArray& rows) { Q_UNUSED(rows) }
    // The winner's place, a window point: the win's coins come from there.
    virtual QPointF _win_origin() const { return QPointF(); }
    // The banner is done: the winner goes dark where it does not stay lit.
    virtual void _winner_goes_dark() {}

    // --- the board ---
    // What a new round sets on it (payouts, limits, hints).
    virtual void _show_round(const RoundRecord& new_round) { Q_UNUSED(new_round) }
    // The settling stakes, in the board's order, and setting them (which
    // redraws it); by default those of the map `_settling` points to.
    virtual QList<Stake> _settling_stakes() const;
    virtual void _set_settling_stakes(const QList<Stake>& stakes);
    // The board shows its stakes and its winner anew.
    virtual void _redraw_board() {}
    // Where the stack of a spot's stake flies from, a window point.
    virtual QPointF _stack_anchor(const QString& spot) const {
        Q_UNUSED(spot)
        return QPointF();
    }
    // Shares the body's width between the view and the board.
    virtual void _split_body() {}

    // --- the round loop's hooks, through the ones above ---
    void _on_round_changed(const RoundRecord& new_round, const RoundRecord& old_round) override;
    void _on_results_history(const QJsonArray& rows) override;
    void _on_round_void(const QString& round_uuid) override;
    void _on_pending_result_changed(qint64 round_number) override;
    virtual void _on_banner_finished();
    virtual void _on_settlement_shown(qint64 stake_cents, qint64 payout_cents);

    // --- building blocks ---
    // A box that `inner` fills.
    static QWidget* _boxed(QWidget* inner);
    // The history strip: a caption, `history` (configured by the caller), the
    // detail line, then Rules (opening `open_rules`) and Fairness.
    KitPanel* _make_history_strip(ResultHistoryRow* history, const QColor& fill, double border_alpha,
                                  std::function<void()> open_rules, const QString& caption = QStringLiteral("LAST 10"),
                                  int caption_px = 12);
    // The overlays with the banner in the screen's palette, the banner's and
    // the slip's wiring, then the first look of the bets and the phase.
    void _finish_board_ui();
    // The status line: the bets' lines, or `idle` when they say nothing.
    void _show_status(const QList<LedgerEntry>& entries, const QString& idle);
    // This round's ledger entries (none without a round).
    QList<LedgerEntry> _round_entries() const;
    // The slip's stakes by spot.
    QMap<QString, qint64> _staged_by_spot() const;
    // The ledger's placed stakes this round; each that grew is the server's
    // confirmation of a bet, flashed on its spot by `flash` and counted.
    StakingController::PlacedLook _look_confirmed(const QList<LedgerEntry>& entries,
                                                  const std::function<void(const QString&)>& flash);

    // --- the settling stakes ---
    // An unresolved round's stakes that still wait for its result, summed by spot.
    QList<Stake> _unresolved_stakes(const RoundRecord& old_round) const;
    // Flies the settling stakes to a window point, but those `keeps` holds on the board.
    void _collect_stakes(QPointF to_window, const std::function<bool(const QString&)>& keeps = {});
    void _fly_stack(const QString& spot, qint64 cents, QPointF to_window);
    // The result's token rising from `from` by `via` into the history strip.
    void _fly_result_token(int number, const QString& key, QPointF from, QPointF via,
                           const QString& land_sound = QStringLiteral("chip_land"));

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The banner's, the history's and the tokens' palette.
    QString _palette;
    // The board's settling stakes, where it keeps them by spot.
    QMap<QString, qint64>* _settling = nullptr;
    int _stack_chip_px = STACK_CHIP_PX;

    QWidget* _body = nullptr;
    // Holds the board; the connection banner shows over it.
    QWidget* _board_box = nullptr;
    KitLabel* _status = nullptr;
    GlossButton* _rules_btn = nullptr;

private:
    void _place_connection_banner() override;
};
