/*
 * Runs the games' play: it takes bets, settles drawn rounds, pays out pots and answers the
 * requests about them. catch_up moves each table forward in time and queues its newly returned
 * rounds, which settle_slice then works off a limited number of bets at a time. Money moves
 * through _wallets.post alone: a debit when a bet is placed, and credits for wins, refunds and pot
 * shares. Amounts are whole cents inside and become points text in replies. Callers pass in the
 * current time, so nothing here reads a clock.
 */
#include "devserver/dev_play.h"

#include "core/idempotency.h"
#include "core/iso_time.h"
#include "core/points.h"
#include "devserver/dev_game_catalog.h"

#include <QJsonArray>
#include <cmath>

namespace {

constexpr int RESULTS_DEFAULT = 20;
constexpr int RESULTS_MAX = 100;
constexpr int BETS_PER_PAGE = 20;
// A round's bets are asked for in one request by the app.
constexpr int ROUND_BETS_PER_PAGE = 100;
// Has to stay at or above ROUND_BETS_PER_PAGE, or the clamp in player_bets would cut a round's
// default page short.
constexpr int PER_PAGE_MAX = 100;

// A missing, non-numeric or overflowing value gives the default. The range is left to the callers,
// which clamp the result.
int query_int(const QUrlQuery& q, const QString& key, int def) {
    bool ok = false;
    const int v = q.queryItemValue(key).toInt(&ok);
    return ok ? v : def;
}

// Ties a wallet entry to its bet and round; stakes, wins and refunds carry the same members.
QJsonObject tx_meta(const DevBet& bet) {
    return QJsonObject{
        {"game", bet.slug},
        {"round_uuid", bet.round_uuid},
        {"round_number", bet.round_number},
        {"bet_uuid", bet.uuid},
    };
}

}  // namespace

// The slice is at least 1, because with 0 settle_slice could never get past a round that has bets.
DevPlay::DevPlay(Config config, DevWallets& wallets, qint64 origin_ms)
    : _settle_slice(std::max(1, config.settle_slice)), _wallets(wallets) {
    // Copied by value, so a schedule from the config replaces the one in this copy and leaves the
    // catalog alone.
    for (DevGameInfo info : DevGameCatalog::games()) {
        if (config.schedules.contains(info.slug)) info.schedule = config.schedules.value(info.slug);
        auto rules = DevGameCatalog::rules_for(info.slug, info.schedule);
        // Only games that draw here take stakes, so only they fill a pot.
        DevGullak gullak(rules != nullptr, config.gullak_threshold_cents,
                         config.gullak_contribution_bp);
        // Keeps the catalog's order for the game lists, whatever order the map of tables has.
        _order.append(info.slug);
        // The key needs its own copy, since info is moved into the table in the same statement.
        const QString slug = info.slug;
        _tables.emplace(slug, std::make_unique<DevGameTable>(std::move(info), std::move(rules),
                                                             origin_ms, std::move(gullak)));
    }
}

// Null for an unknown slug, which the request handlers answer with 404 and the control methods
// with false.
DevGameTable* DevPlay::table(const QString& slug) {
    const auto it = _tables.find(slug);
    return it == _tables.end() ? nullptr : it->second.get();
}

void DevPlay::catch_up(qint64 now_ms) {
    for (auto& [slug, t] : _tables) {
        for (DevRound* r : t->advance_to(now_ms)) {
            Settling s;
            s.table = t.get();
            s.round = r;
            // The round's bets are listed once, when it is queued, and the position in that list
            // is kept with it between slices.
            s.bets = _bets.of_round(r->uuid);
            _settling.push_back(std::move(s));
        }
    }
    // One slice is settled per call; a longer backlog stays queued for further calls.
    settle_slice();
}

// --- settlement ---

bool DevPlay::settle_slice() {
    // Returns true while rounds are left in the queue. The budget counts bets and is shared
    // between rounds: with a slice of 50 and two rounds of 30 and 40 bets, the first call settles
    // 30 and 20, the next one the last 20.
    int budget = _settle_slice;
    while (!_settling.empty()) {
        Settling& s = _settling.front();
        while (budget > 0 && s.next < s.bets.size()) {
            _settle(s, *s.bets[s.next++]);
            --budget;
        }
        // The budget ran out within this round, which stays at the front and resumes at s.next.
        if (s.next < s.bets.size()) return true;
        // Has to come after the round's last bet, when the list of its players is complete, and
        // before the pop that destroys s.
        _finish(s);
        _settling.pop_front();
        // A round without bets costs nothing, so it never ends a slice.
        if (budget == 0) break;
    }
    return settling();
}

void DevPlay::_settle(Settling& s, DevBet& bet) {
    // Comes before the settled check, so the owner of an already settled bet still counts as a
    // player of the round. The set keeps a player with several bets from being listed twice; the
    // list keeps the order of their first bets.
    if (!s.seen.contains(bet.username)) {
        s.seen.insert(bet.username);
        s.players.append(bet.username);
    }
    // Keeps a bet that already has its outcome from being paid a second time.
    if (bet.settled()) return;
    const DevRound& round = *s.round;
    // The rules can be used without a null check, because place_bet takes no bets for a table that
    // has none.
    const QString multiplier = s.table->rules()->win_multiplier(
        DevBetSpec{bet.bet_type, bet.selection, bet.spot}, round.draw);
    bet.winning_number = round.draw.code;
    // Stamped with the time of the result rather than of this slice, so a backlog does not shift
    // the times of bets and winnings.
    bet.settled_ms = round.generated_ms;
    if (multiplier.isEmpty()) {
        bet.status = "lost";
        bet.payout_cents = 0;
        return;
    }
    bet.status = "won";
    bet.multiplier = multiplier;
    // The multiplier includes the stake, which was debited when the bet was placed: 250 cents at
    // "2.00" pay 500, a gain of 250.
    bet.payout_cents = Points::multiply(bet.stake_cents, multiplier);
    _wallets.post(bet.username, "WIN", bet.payout_cents, tx_meta(bet), round.generated_ms);
}

void DevPlay::_finish(Settling& s) {
    DevGameTable& table = *s.table;
    const DevRound& round = *s.round;
    // Asked for each settled round, with or without players; an empty result means that no pot is
    // paid out for it.
    const auto burst = table.gullak().burst(round.uuid, round.number, s.players, round.generated_ms);
    if (!burst) return;
    for (const auto& [username, cents] : burst->shares) {
        _wallets.post(username, "GULLAK_REWARD", cents,
                      QJsonObject{{"game", table.info().slug},
                                  {"round_uuid", round.uuid},
                                  {"round_number", round.number}},
                      burst->distributed_ms);
        // Appended as pots are paid out, an order gullak_rewards relies on to list the newest
        // first. The count of shares is stored as the number of eligible players.
        _rewards.append(Reward{username, table.info().slug, round.number, cents,
                               int(burst->shares.size()), burst->distributed_ms});
    }
}

void DevPlay::_refund(DevGameTable& table, DevRound& round, qint64 now_ms) {
    Q_UNUSED(table);
    for (DevBet* bet : _bets.of_round(round.uuid)) {
        // A bet that already has an outcome is passed over, so its stake is not handed back on
        // top.
        if (bet->settled()) continue;
        bet->status = "void";
        // The whole stake goes back, and the bet records it as its payout.
        bet->payout_cents = bet->stake_cents;
        bet->settled_ms = now_ms;
        _wallets.post(bet->username, "REFUND", bet->stake_cents, tx_meta(*bet), now_ms);
    }
}

// --- catalog ---

bool DevPlay::game_enabled(const QString& username, const QString& slug) const {
    // The set holds the disabled pairs, so a game is enabled for a player until it is switched
    // off. The newline keeps the two names apart: "ab" with "c" and "a" with "bc" give different
    // keys.
    return !_disabled.contains(username + '\n' + slug);
}

void DevPlay::set_game_enabled(const QString& username, const QString& slug, bool enabled) {
    if (enabled)
        _disabled.remove(username + '\n' + slug);
    else
        _disabled.insert(username + '\n' + slug);
}

QJsonObject DevPlay::_game_json(const DevGameTable& t) const {
    const DevGameInfo& info = t.info();
    QJsonObject o{
        {"code", info.slug},
        {"slug", info.slug},
        {"name", info.name},
        {"status", "active"},
        {"minimum_bet", Points::to_api(info.min_cents)},
        {"maximum_bet", Points::to_api(info.max_cents)},
        {"betting_seconds", info.schedule.betting_ms / 1000.0},
        {"lock_seconds", info.schedule.lock_ms / 1000.0},
    };
    // A game without rules is still listed, but without these two members.
    if (t.rules()) {
        o.insert("flat_multiplier", t.rules()->flat_multiplier());
        o.insert("winning_mode", "fair");
    }
    return o;
}

DevReply DevPlay::games() const {
    QJsonArray rows;
    for (const QString& slug : _order) rows.append(_game_json(*_tables.at(slug)));
    return DevReply::json(QJsonObject{{"data", rows}});
}

DevReply DevPlay::player_games(const QString& username) const {
    QJsonArray rows;
    for (const QString& slug : _order) {
        QJsonObject o = _game_json(*_tables.at(slug));
        // Replaces the "active" that _game_json puts in for everyone.
        o.insert("status", game_enabled(username, slug) ? "active" : "disabled");
        rows.append(o);
    }
    return DevReply::json(QJsonObject{{"data", rows}});
}

// --- rounds and results ---

DevReply DevPlay::current_round(const QString& slug, qint64 now_ms) {
    // The rounds before, at and after the current number may each be missing; a missing one is
    // sent as null, and without a current round betting counts as closed.
    DevGameTable* t = table(slug);
    if (!t) return DevReply::error(404, "Game not found.");
    const int c = t->current_number(now_ms);
    const DevRound* cur = t->at(c);
    const DevRound* next = t->at(c + 1);
    const DevRound* prev = t->at(c - 1);
    QJsonValue previous;
    if (prev) {
        QJsonObject p = t->round_json(*prev, now_ms);
        p.insert("result_status", DevGameTable::result_status(*prev));
        previous = p;
    }
    // Taken from the table's status, the same test place_bet applies, so the flag and the
    // acceptance of bets agree for a given time.
    const bool open = cur && t->status(*cur, now_ms) == "open";
    const QString now_iso = IsoTime::to_iso(now_ms);
    return DevReply::json(QJsonObject{
        {"game", _game_json(*t)},
        {"server_now", now_iso},
        {"timing", QJsonObject{
                       {"server_now", now_iso},
                       {"betting_open", open},
                       {"bet_closes_in_seconds",
                        open ? qint64(std::ceil((cur->closes_ms - now_ms) / 1000.0)) : 0},
                   }},
        {"round", cur ? QJsonValue(t->round_json(*cur, now_ms)) : QJsonValue()},
        {"next_round", next ? QJsonValue(t->round_json(*next, now_ms)) : QJsonValue()},
        {"previous_round", previous},
    });
}

// Meant for drawn rounds, as the outcome is copied without checking that there is one. The bonus
// members have fixed values that stand for no bonus.
QJsonObject DevPlay::_result_row(const DevGameTable& t, const DevRound& r) const {
    Q_UNUSED(t);
    return QJsonObject{
        {"uuid", r.result_uuid},
        {"round", QJsonObject{{"uuid", r.uuid}, {"round_number", r.number}}},
        {"winning_outcome", QJsonObject{{"code", r.draw.code}, {"label", r.draw.label}}},
        {"winner_mode", "fair"},
        {"generated_at", IsoTime::to_iso(r.generated_ms)},
        {"details", r.draw.result_details},
        {"bonus_triggered", false},
        {"pool_bonus", QJsonValue()},
        {"bonus_multiplier", QJsonValue()},
        {"empty_round_bonus", QJsonValue()},
    };
}

DevReply DevPlay::results(const QString& slug, const QUrlQuery& query) {
    DevGameTable* t = table(slug);
    if (!t) return DevReply::error(404, "Game not found.");
    // A limit of 0 becomes 1, 500 becomes 100, and text that is no number gives 20.
    const int limit = std::clamp(query_int(query, "limit", RESULTS_DEFAULT), 1, RESULTS_MAX);
    QJsonArray rows;
    for (const DevRound* r : t->drawn(limit)) rows.append(_result_row(*t, *r));
    return DevReply::json(QJsonObject{{"data", rows}});
}

DevReply DevPlay::fairness(const QString& slug, const QString& round_uuid) {
    DevGameTable* t = table(slug);
    if (!t) return DevReply::error(404, "Game not found.");
    const DevRound* r = t->find(round_uuid);
    if (!r) return DevReply::error(404, "Round not found.");
    // The seed stays secret until the result is out; a void round never reveals it.
    const bool revealed = r->drawn;
    QString note = "The server seed is revealed when the round's result is published.";
    // The void case is tested first, so its note wins over the other two.
    if (r->is_void) note = "This round was void: nothing was drawn and stakes were refunded.";
    else if (revealed) note = "SHA-256 of the revealed seed equals the commitment published before betting opened.";
    // Stays an empty object until the seed is revealed, so the member is present in the reply
    // either way.
    QJsonObject verification;
    if (revealed) {
        verification.insert("outcomes", r->draw.outcomes);
        verification.insert("algorithm", t->rules()->algorithm());
    }
    return DevReply::json(QJsonObject{
        {"round_uuid", r->uuid},
        {"round_number", r->number},
        {"winner_mode", t->rules() ? QJsonValue("fair") : QJsonValue()},
        {"winning_outcome", revealed ? QJsonValue(r->draw.code) : QJsonValue()},
        {"server_seed_hash", r->server_seed_hash},
        {"server_seed_reveal", revealed ? QJsonValue(r->server_seed) : QJsonValue()},
        {"client_seed", r->client_seed},
        {"nonce", r->nonce},
        {"verification", verification},
        {"details", revealed ? r->draw.fairness_details : QJsonObject()},
        {"note", note},
    });
}

// --- bets ---

DevReply DevPlay::place_bet(const QString& slug, const QString& username, const QJsonObject& body,
                            qint64 now_ms) {
    // The order of checks matters. The idempotency key comes first, so a retry finds its bet even
    // after the round has closed; then come the round, the selection, the amount, the bet limit
    // and the balance. Nothing is written until all have passed, so a refused request leaves no
    // bet, debit or pot contribution behind.
    DevGameTable* t = table(slug);
    if (!t) return DevReply::error(404, "Game not found.");
    const QString key = body.value("idempotency_key").toString();
    if (!Idempotency::is_valid(key))
        return DevReply::field_error("idempotency_key", "The idempotency key is missing or invalid.");

    // A key seen before answers with its bet, whatever happened since (the
    // round may have closed): the client is confirming, not betting again.
    if (const DevBet* seen = _bets.by_key(username, key)) {
        // Compared as stored, after the rules normalised it ("07" is kept as
        // "7"), so a byte-for-byte retry always matches its bet.
        DevBetSpec spec;
        // The parser's message is not sent here: a body that does not parse cannot be the stored
        // bet, and gets the 409 below.
        QString field, error;
        const bool parsed = t->rules() && t->rules()->parse_bet(body, &spec, &field, &error);
        const bool same = parsed && seen->slug == slug &&
                          seen->round_uuid == body.value("round_uuid").toString() &&
                          seen->bet_type == spec.bet_type && seen->selection == spec.selection &&
                          seen->spot == spec.spot &&
                          seen->stake_cents == Points::parse(body.value("amount"));
        if (!same)
            return DevReply::error(409, "This idempotency key was already used for another bet.");
        // The balance is the present one, which later bets and wins may have changed since the bet
        // was placed.
        return DevReply::json(QJsonObject{{"data", DevBets::to_json(*seen)},
                                          {"balance_after", Points::to_api(_wallets.balance(username))}});
    }

    const DevGameRules* rules = t->rules();
    if (!rules) return DevReply::error(422, "This game does not take bets on this server yet.");
    // Pays come from the rules, so a request that names its own is refused rather than having the
    // member ignored.
    for (const char* forbidden : {"multiplier", "payout"}) {
        if (body.contains(forbidden))
            return DevReply::field_error(forbidden, QString("The %1 field is prohibited.").arg(forbidden));
    }
    DevRound* round = t->find(body.value("round_uuid").toString());
    if (!round) return DevReply::field_error("round_uuid", "The selected round is invalid.");
    const QString status = t->status(*round, now_ms);
    if (status == "scheduled")
        return DevReply::field_error("round_uuid", "Betting has not opened for this round yet.");
    // Any status other than "scheduled" and "open" counts as closed.
    if (status != "open") return DevReply::field_error("round_uuid", BETTING_CLOSED);

    DevBetSpec spec;
    QString field, error;
    if (!rules->parse_bet(body, &spec, &field, &error)) return DevReply::field_error(field, error);

    const qint64 stake = Points::parse(body.value("amount"));
    const DevGameInfo& info = t->info();
    // Must stay ahead of the debit below, where a negative stake would turn into a credit.
    if (stake <= 0)
        return DevReply::field_error("amount", "The amount must be points with at most two decimals.");
    if (stake < info.min_cents)
        return DevReply::field_error(
            "amount", QString("The amount must be at least %1 points.").arg(Points::format(info.min_cents)));
    if (stake > info.max_cents)
        return DevReply::field_error(
            "amount", QString("The amount may not be greater than %1 points.").arg(Points::format(info.max_cents)));

    DevBet bet;
    bet.username = username;
    bet.idempotency_key = key;
    bet.slug = slug;
    bet.game_name = info.name;
    bet.round_uuid = round->uuid;
    bet.round_number = round->number;
    bet.bet_type = spec.bet_type;
    bet.selection = spec.selection;
    bet.spot = spec.spot;
    bet.stake_cents = stake;
    bet.placed_ms = now_ms;
    const int max_bets = rules->max_bets_per_round();
    // A maximum of 0 or less means no limit. Bets are counted per player and round.
    if (max_bets > 0 && _bets.count_in_round(username, round->uuid) >= max_bets)
        return DevReply::field_error("round_uuid", rules->bet_limit_text());
    // A stake equal to the whole balance is allowed and leaves 0.
    if (_wallets.balance(username) < stake) return DevReply::field_error("amount", INSUFFICIENT);
    // Stored before the debit, because the wallet entry quotes the bet's uuid, which is not set on
    // the local bet; tx_meta therefore reads the stored one.
    DevBet& placed = _bets.add(bet);
    _wallets.post(username, "BET", -stake, tx_meta(placed), now_ms);
    // The pot is told the whole stake; a contribution is made when the bet is placed, whether it
    // wins or loses later.
    t->gullak().contribute(stake);
    return DevReply::json(QJsonObject{{"data", DevBets::to_json(placed)},
                                      {"balance_after", Points::to_api(_wallets.balance(username))}},
                          201);
}

DevReply DevPlay::player_bets(const QString& username, const QUrlQuery& query) {
    DevBets::Query q;
    q.username = username;
    q.game = query.queryItemValue("game");
    q.round = query.queryItemValue("round");
    for (const char* bound : {"from", "to"}) {
        // Fully decoded, because a plus sign in a UTC offset is sent as %2B and would otherwise
        // stay encoded and spoil the date.
        const QString text = query.queryItemValue(bound, QUrl::FullyDecoded);
        if (text.isEmpty()) continue;
        const qint64 ms = IsoTime::parse_ms(text);
        // A negative time marks text that could not be read as a date; an empty or absent bound
        // was skipped above and sets no limit.
        if (ms < 0)
            return DevReply::field_error(bound, QString("The %1 field must be a valid date.").arg(bound));
        (QByteArray(bound) == "from" ? q.from_ms : q.to_ms) = ms;
    }
    q.page = std::max(1, query_int(query, "page", 1));
    // The default page is larger when one round is asked for. A per_page in the request overrides
    // either default, within 1 to 100.
    q.per_page = std::clamp(query_int(query, "per_page", q.round.isEmpty() ? BETS_PER_PAGE
                                                                            : ROUND_BETS_PER_PAGE),
                            1, PER_PAGE_MAX);
    int total = 0;
    QJsonArray rows;
    for (const DevBet* b : _bets.query(q, &total)) rows.append(DevBets::to_json(*b));
    // Rounds up: 41 bets at 20 per page give (41 + 19) / 20 = 3 pages. With no bets the last page
    // is still 1.
    const int last_page = std::max(1, (total + q.per_page - 1) / q.per_page);
    return DevReply::json(QJsonObject{
        {"data", rows},
        {"meta", QJsonObject{{"current_page", q.page},
                             {"last_page", last_page},
                             {"per_page", q.per_page},
                             {"total", total}}},
    });
}

// --- gullak ---

DevReply DevPlay::gullak_status(const QString& slug) {
    DevGameTable* t = table(slug);
    if (!t) return DevReply::error(404, "Game not found.");
    QJsonObject status = t->gullak().status_json();
    status.insert("game", slug);
    return DevReply::json(QJsonObject{{"data", status}});
}

DevReply DevPlay::gullak_latest(const QString& slug, const QString& username) {
    DevGameTable* t = table(slug);
    if (!t) return DevReply::error(404, "Game not found.");
    // Null when there is no distribution to show, which is sent as null data rather than as an
    // error.
    const DevGullak::Distribution* d = t->gullak().latest();
    return DevReply::json(QJsonObject{
        {"data", d ? QJsonValue(DevGullak::distribution_json(*d, username)) : QJsonValue()}});
}

DevReply DevPlay::gullak_rewards(const QString& username) const {
    QJsonArray rows;
    // Walked from the end, so the newest reward comes first; the list is shared by all players and
    // filtered by name.
    for (auto it = _rewards.crbegin(); it != _rewards.crend(); ++it) {
        if (it->username != username) continue;
        rows.append(QJsonObject{
            {"game", it->slug},
            {"round_number", it->round_number},
            {"amount", Points::to_api(it->cents)},
            {"eligible_players", it->players},
            {"credited_at", IsoTime::to_iso(it->credited_ms)},
        });
    }
    return DevReply::json(QJsonObject{{"data", rows}});
}

// --- control ---

bool DevPlay::force_void(const QString& slug, const QString& round_uuid, qint64 now_ms) {
    DevGameTable* t = table(slug);
    if (!t) return false;
    // The table decides whether the round can be voided. Stakes are refunded in the same call, and
    // a null result means nothing is refunded.
    DevRound* r = t->force_void(round_uuid, now_ms);
    if (!r) return false;
    _refund(*t, *r, now_ms);
    return true;
}

bool DevPlay::delay_result(const QString& slug, qint64 ms, qint64 now_ms) {
    DevGameTable* t = table(slug);
    // False for an unknown game; otherwise the table's own answer is passed on.
    return t && t->delay_result(ms, now_ms);
}

bool DevPlay::fill_gullak(const QString& slug, qint64 cents, qint64 now_ms) {
    Q_UNUSED(now_ms);
    DevGameTable* t = table(slug);
    // The pot of a game without rules was created as not enabled, so filling it is refused.
    if (!t || !t->gullak().enabled()) return false;
    t->gullak().fill(cents);
    return true;
}
