/*
 * Forwards static calls to DiceBowl, adding Rules::game() where the answer depends on the game, so
 * a rules class holds only its description and chips. Rules is still incomplete when this base is
 * instantiated, so its members may be used inside function bodies but not in a field or signature
 * here. Those bodies are compiled only when used, so a missing CHIP_VALUES shows up at the first
 * call of chip_values().
 */
#pragma once

#include "core/dice_bowl.h"
#include "core/number_bet.h"

// The members both dice-bowl games' rules classes answer, each from the
// game's own description: a rules class derives from this with itself as
// Rules and supplies game() and CHIP_VALUES.
template <class Rules>
class DiceBowlRules {
public:
    static bool is_symbol(const QString& s) { return face_of(s) >= 0; }
    // 0..5, -1 for an id that is not a symbol.
    static int face_of(const QString& s) { return DiceBowl::face_of(Rules::game(), s); }
    // The body has the same shape in both games, so no Game is passed. The symbol goes in
    // unchecked; is_symbol() is the test for it.
    static QJsonObject build_bet_payload(const QString& round_uuid, const QString& symbol, qint64 stake_cents,
                                         const QString& key) {
        return DiceBowl::payload(round_uuid, symbol, stake_cents, key);
    }
    static QMap<QString, QString> multipliers(const RoundRecord& round) {
        return DiceBowl::multipliers(Rules::game(), round);
    }
    static QString payout_hint(const RoundRecord& round) { return DiceBowl::payout_hint(Rules::game(), round); }
    // Here k is the number of matching dice, not a face index.
    static qint64 potential_cents(const RoundRecord& round, qint64 stake_cents, int k) {
        return DiceBowl::potential_cents(Rules::game(), round, stake_cents, k);
    }
    static QList<int> counts(const QStringList& dice) { return DiceBowl::counts(Rules::game(), dice); }
    static QString code_of(const QStringList& dice) { return DiceBowl::code_of(Rules::game(), dice); }
    static QStringList winners(const QStringList& dice) { return DiceBowl::winners(Rules::game(), dice); }
    static DiceBowl::Roll result_roll(const ResultRecord& row) { return DiceBowl::result_roll(Rules::game(), row); }
    static int history_number(const ResultRecord& row) { return DiceBowl::history_number(Rules::game(), row); }
    static QList<qint64> chip_values(qint64 min_cents, qint64 max_cents) {
        return NumberBet::chips_or_minimum(Rules::CHIP_VALUES, min_cents, max_cents);
    }
    // Needs no Game because the base is the fixed SIDES; decode() needs one to know how many dice
    // to produce.
    static int encode(const QList<int>& faces) { return DiceBowl::encode(faces); }
    static QList<int> decode(int n) { return DiceBowl::decode(Rules::game(), n); }
    static QString outcome_text(int n) { return DiceBowl::outcome_text(Rules::game(), n); }
    // Takes the count code, while outcome_text() takes the roll number: for three dice, faces 0,
    // 0, 3 are "200100" here and 108 there.
    static QString code_outcome_text(const QString& code) { return DiceBowl::code_outcome_text(Rules::game(), code); }
    static QStringList derive(const QString& server_seed, const QString& client_seed, qint64 nonce) {
        return DiceBowl::derive(Rules::game(), server_seed, client_seed, nonce);
    }
    static FairnessCheck verify(const FairnessRecord& f) { return DiceBowl::verify(Rules::game(), f); }
};
