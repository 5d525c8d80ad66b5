/*
 * Plays one round through the screen and takes the dice the server publishes as the reference for
 * everything checked afterwards. A derived fixture passes the game's slug, which also selects the
 * results path, and calls play_a_round with the symbols to stake. The steps follow the round's own
 * order: place, land, settle, credit, verify, each waiting with a time limit for the one before.
 * The round's uuid is read at the start and ties the server's row, the ledger entries, the reveal
 * and the fairness panel together.
 */
#pragma once

// A dice-bowl game played end to end against the local game server: one
// round staked on two symbols, placed, thrown onto the server's dice,
// settled and verified on the device.

#include "core/dice_bowl.h"
#include "core/points.h"
#include "games/dice/bowl/dice_bowl_screen.h"
#include "games/kit/screen/live_game_fixture.h"
#include "games/kit/screen/result_reveal.h"
#include "services/wallet.h"

#include <QJsonArray>

template <class Screen>
class DiceLiveFixture : public LiveGameFixture<Screen> {
protected:
    using Base = LiveGameFixture<Screen>;
    // The base is initialised before the member, so it receives slug before the move empties it.
    explicit DiceLiveFixture(QString slug) : Base(slug), _slug(std::move(slug)) {}

    // The server's dice of a round, empty until published.
    QStringList server_dice(const QString& round_uuid, const DiceBowl::Game& g) {
        const QJsonArray rows = this->server->call("GET", "/games/" + _slug + "/results", {},
                                                   this->services->api()->token)
                                    .object()["data"]
                                    .toArray();
        for (const QJsonValue& v : rows) {
            const QJsonObject row = v.toObject();
            // Rows of other rounds are passed over; the uuid decides, not the position in the
            // list.
            if (row["round"].toObject()["uuid"].toString() != round_uuid) continue;
            QStringList dice;
            // Missing keys turn into empty JSON objects and arrays in Qt, so a row without these
            // details yields an empty list rather than an error.
            for (const QJsonValue& d : row["details"].toObject()[g.details_key].toObject()["dice"].toArray())
                dice << d.toString();
            return dice;
        }
        return {};
    }

    // Expects a player who still has START_CENTS and a screen that has not landed a roll yet. The
    // ASSERT lines return only from this method, so a caller with further steps has to check for a
    // fatal failure itself.
    void play_a_round(const QStringList& symbols) {
        Screen* s = this->screen();
        const DiceBowl::Game& g = s->game_rules();
        this->wait_for_betting(6000);
        // Copied now because the screen has moved on to another betting phase by the last checks.
        const QString round_uuid = s->round.uuid;
        const qint64 chip = s->chip_list().first();
        s->choose_chip(chip);
        for (const QString& sym : symbols) s->stage_symbol(sym);
        auto done = std::make_shared<bool>(false);
        // The screen and the flag are parameters, not captures: a coroutine keeps its parameters
        // in its frame, while the lambda object is gone at the end of this statement. QPointer
        // turns null if the screen is destroyed first, and the flag is set either way.
        [](QPointer<Screen> p, std::shared_ptr<bool> d) -> QCoro::Task<> {
            if (p) co_await p->place_symbols();
            *d = true;
        }(s, done);
        ASSERT_TRUE(this->spin_until([&] { return *done; }, 30000));
        EXPECT_EQ(this->last_toast(), symbols.size() > 1 ? "Bets placed." : "Bet placed.");
        // Every symbol gets one chip, so a chip of 100 on two symbols costs 200.
        const qint64 stake = chip * symbols.size();
        EXPECT_EQ(this->server->balance(this->PLAYER), this->START_CENTS - stake);

        // The bowl covers, the dice land on the server's faces.
        ASSERT_TRUE(this->spin_until([&] { return s->landings == 1; }, 60000));
        const QStringList dice = server_dice(round_uuid, g);
        // An unpublished round gives an empty list and stops here, before any face is looked up.
        ASSERT_EQ(dice.size(), g.dice);
        QList<int> faces;
        for (const QString& d : dice) faces << DiceBowl::face_of(g, d);
        // Compared in order, so the dice must match one by one and not just as a set.
        EXPECT_EQ(s->table()->faces(), faces);
        EXPECT_EQ(s->reveal_round(), round_uuid);

        // Settled and credited as the server has it.
        const QStringList winners = DiceBowl::winners(g, dice);
        ASSERT_TRUE(this->spin_until(
            [&] {
                // Any entry that is neither won nor lost keeps the wait going.
                for (const LedgerEntry& e : s->ledger->for_round(round_uuid))
                    if (e.state != LedgerEntry::State::WON && e.state != LedgerEntry::State::LOST) return false;
                return true;
            },
            30000));
        for (const LedgerEntry& e : s->ledger->for_round(round_uuid))
            EXPECT_EQ(e.state == LedgerEntry::State::WON, winners.contains(e.spot)) << e.spot.toStdString();
        // The wallet catches up with the server on its own time, so the two are polled until
        // equal.
        ASSERT_TRUE(this->spin_until(
            [&] { return this->services->wallet()->balance_cents == this->server->balance(this->PLAYER); }, 20000));
        bool won = false;
        for (const QString& sym : symbols) won = won || winners.contains(sym);
        EXPECT_EQ(s->last_win_cents > 0, won);

        // The fairness panel re-derives the dice on the device.
        this->wait_for_betting(2000);
        EXPECT_EQ(s->fairness_round(), round_uuid);
        s->open_fairness();
        ASSERT_NE(s->fairness_dialog(), nullptr);
        // The label may appear some time after the dialog opens; the condition stores it on the
        // pass that finds it, for use below.
        KitLabel* verdict = nullptr;
        ASSERT_TRUE(this->spin_until(
            [&] {
                return (verdict = s->fairness_dialog()->template findChild<KitLabel*>("fairness_verdict")) != nullptr;
            },
            10000));
        QStringList names;
        for (const int f : faces) names << g.labels[size_t(f)];
        EXPECT_EQ(verdict->text(),
                  QStringLiteral("Verified on this device: seed matches its commitment and re-derives result %1.")
                      .arg(names.join(QStringLiteral(" \u00b7 "))));
    }

private:
    QString _slug;
};
