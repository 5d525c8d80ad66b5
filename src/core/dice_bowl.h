#pragma once

#include "core/fairness_check.h"
#include "core/fairness_record.h"
#include "core/result_record.h"
#include "core/round_record.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>

// What the two dice-bowl games share: six symbols on every die, a bet on one
// symbol that wins when enough dice show it, multipliers by the number of
// matching dice, the count code and roll number of a throw, and the seeded
// derivation of each die. A game is told apart only by its Game.
class DiceBowl {
public:
    DiceBowl() = delete;

    static constexpr int SIDES = 6;

    struct Game {
        // The entry of round and result details that holds the game's fields.
        QString details_key;
        // The word of the per-die hash text: "<base>:<word>:die<i>:<block>".
        QString game_word;
        std::array<QString, SIDES> symbols;
        std::array<QString, SIDES> labels;
        int dice = 0;
        // A symbol wins when at least this many dice show it; the smallest
        // multiplier key is "m" followed by it.
        int min_match = 1;
    };

    // A result row's throw as the table animates it, die 1 first.
    struct Roll {
        QStringList dice;
        QList<int> faces;
        bool is_empty() const { return dice.isEmpty(); }
    };

    static inline const QString BET_TYPE = QStringLiteral("symbol");
    static inline const QString NOT_REVEALED = QStringLiteral("The seed is revealed with the result.");
    static inline const QString MISMATCH = QStringLiteral("Device re-derivation differs from the server.");
    static inline const QString NO_PAIR = QStringLiteral("No pair \u2014 no winner");
    static inline const QString OUTCOME_SEPARATOR = QStringLiteral("  \u00b7  ");

    // 0..5, -1 when id is not a symbol.
    static int face_of(const Game& g, const QString& id);
    // The body of one bet on a symbol: round_uuid, bet_type, selection,
    // amount, idempotency_key. Never a multiplier or payout.
    static QJsonObject payload(const QString& round_uuid, const QString& symbol, qint64 stake_cents,
                               const QString& key);
    // The round's multipliers by key ("m1", ...) as text, only the game's
    // keys that are present and not null.
    static QMap<QString, QString> multipliers(const Game& g, const RoundRecord& round);
    // "A× – B×" from the first and last key, "2.00" shown as "2"; empty when
    // either is missing.
    static QString payout_hint(const Game& g, const RoundRecord& round);
    // A stake times the multiplier of k matching dice, halves away from zero;
    // 0 below the game's smallest key or when the key is missing.
    static qint64 potential_cents(const Game& g, const RoundRecord& round, qint64 stake_cents, int k);
    // Dice per symbol in symbol order; empty when any id is not a symbol.
    static QList<int> counts(const Game& g, const QStringList& dice);
    // Six digits, digit i the dice showing symbol i; empty for a bad id.
    static QString code_of(const Game& g, const QStringList& dice);
    // The winning symbols in symbol order.
    static QStringList winners(const Game& g, const QStringList& dice);
    // The throw of a result row whose dice and code agree; empty otherwise.
    static Roll result_roll(const Game& g, const ResultRecord& row);
    // The roll number of an accepted row, -1 for a refused one.
    static int history_number(const Game& g, const ResultRecord& row);

    // Face indices as one base-6 number, die 1 least significant, each face
    // clamped to 0..5 first.
    static int encode(const QList<int>& faces);
    // The g.dice faces of roll number n, die 1 first; n outside the range is
    // clamped into it, so no face falls outside the six symbols.
    static QList<int> decode(const Game& g, int n);
    static int max_number(const Game& g);
    // The face indices 0..5, ascending, that at least min_match faces show.
    static QList<int> winning_faces(const Game& g, const QList<int>& faces);
    // "Deer  ·  Fish ×2": each winner by name, with its count when more than
    // one die shows it; NO_PAIR when nothing wins.
    static QString outcome_text(const Game& g, int n);
    // The same for a result code (six digits, the dice per symbol); empty for
    // a code that is no throw of the game.
    static QString code_outcome_text(const Game& g, const QString& code);

    // The g.dice symbol ids the seeds give, die 1 first.
    static QStringList derive(const Game& g, const QString& server_seed, const QString& client_seed,
                              qint64 nonce);
    static FairnessCheck verify(const Game& g, const FairnessRecord& f);
};
