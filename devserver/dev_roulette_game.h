#pragma once

#include "devserver/dev_game_rules.h"

#include <QList>
#include <QMap>
#include <QString>

// European (37 pockets) and American (38, with 00) roulette. The pocket is
// the entry of the published outcome list (every pocket code in number
// order, "00" last) at the generic list index of the round's seeds. A bet
// wins when its numbers cover the pocket; 0 and 00 lose every outside bet.
class DevRouletteGame : public DevGameRules {
public:
    explicit DevRouletteGame(bool american);

    bool parse_bet(const QJsonObject& body, DevBetSpec* spec, QString* field,
                   QString* error) const override;
    DevDraw draw(const QString& server_seed, const QString& client_seed,
                 qint64 nonce) const override;
    QString win_multiplier(const DevBetSpec& bet, const DevDraw& draw) const override;
    QString flat_multiplier() const override { return _pays.value("straight"); }
    QJsonObject round_details() const override;
    QString algorithm() const override { return _american ? "RL38-LIST-v1" : "RL37-LIST-v1"; }

    static constexpr auto DETAILS_KEY = "roulette";
    static constexpr int DOUBLE_ZERO = 37;

    // "00" for 37, else the decimal text.
    static QString code_of(int number);
    // The numbers a checked bet covers; empty for a bet this table does not take.
    QList<int> covers(const DevBetSpec& bet) const;
    // The pocket a draw landed on; -1 when it holds none.
    static int number_of(const DevDraw& draw);

private:
    // A pocket code in its one written form ("7", "0", "00" on the American
    // table only); -1 for anything else.
    int _pocket(const QString& text) const;
    QString _selection_of(const QList<int>& sorted) const;

    bool _american = false;
    QMap<QString, QString> _pays;                // bet type -> multiplier text
    QMap<QString, QList<QString>> _inside;       // inside bet type -> its legal selections
};
