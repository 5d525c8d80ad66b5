/*
 * Gives tests a concrete GameSceneBase whose hooks record their calls instead of drawing a game.
 * Build, round, result, bonus and settlement calls also or only go to one shared log, so their
 * order relative to each other can be checked. The remaining hooks fill their own list or counter,
 * which tells their values and number but not where they fell between the logged ones.
 */
#pragma once

#include "games/kit/screen/game_scene_base.h"

#include <QJsonArray>
#include <QStringList>

// The least game screen: a slip, and every hook written down in order.
class TestGameScreen : public GameSceneBase {
public:
    explicit TestGameScreen(const QString& slug = QStringLiteral("spin-wheel-12"), QWidget* parent = nullptr)
        : GameSceneBase(slug, parent) {
        resize(1280, 720);
    }

    QStringList log;
    int builds = 0;
    // The raw result with its live flag, true when the hook was told the result is live.
    QList<QPair<QJsonObject, bool>> results_seen;
    QList<SettlementSummary> settled;
    QList<QJsonObject> rewards;
    QList<QJsonObject> statuses;
    QList<qint64> pending_changes;
    QList<int> countdowns;
    QList<QPair<bool, QString>> connections;
    int history_calls = 0;
    int ledger_changes = 0;
    int settlement_pending_changes = 0;
    QStringList voids;
    QList<RoundPhase::Phase> phases;

    // Made on _build_game_ui like a real screen's.
    BetSlip* staged() const { return slip.data(); }

protected:
    void _build_game_ui() override {
        ++builds;
        // The screen is the parent and so owns the slip.
        slip = new BetSlip(this);
        log << "build";
    }
    void _on_round_changed(const RoundRecord& n, const RoundRecord& o) override {
        // The new round comes first: going from r1 to r2 logs "round:r2<-r1".
        log << QStringLiteral("round:%1<-%2").arg(n.uuid, o.uuid);
    }
    void _on_phase_changed(RoundPhase::Phase p) override { phases << p; }
    void _on_countdown(int s) override { countdowns << s; }
    void _on_result(const ResultRecord& r, bool live) override {
        results_seen.append({r.raw, live});
        log << QStringLiteral("result:%1:%2").arg(r.round_uuid, live ? "live" : "old");
    }
    void _on_bonus(const ResultRecord&, const BonusInfo& info) override { log << "bonus:" + info.kind; }
    void _on_results_history(const QJsonArray&) override { ++history_calls; }
    void _on_settled(const SettlementSummary& s) override {
        settled << s;
        log << "settled:" + s.round_uuid;
    }
    void _on_ledger_changed() override { ++ledger_changes; }
    void _on_connection(bool ok, const QString& m) override { connections.append({ok, m}); }
    void _on_gullak_status(const QJsonObject& s) override { statuses << s; }
    void _on_gullak_reward(const QJsonObject& p) override { rewards << p; }
    void _on_round_void(const QString& uuid) override { voids << uuid; }
    void _on_pending_result_changed(qint64 n) override { pending_changes << n; }
    void _on_settlement_pending_changed() override { ++settlement_pending_changes; }
};
