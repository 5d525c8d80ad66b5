#pragma once

// A dice-bowl game screen over the scripted game server, on its headless
// stage: the round's multipliers, result rows carrying the game's dice, the
// screen's hooks reachable and keys sent as the keyboard sends them.

#include "games/kit/screen/number_screen_fixture.h"

#include "core/dice_bowl.h"
#include "games/dice/bowl/dice_bowl_screen.h"

#include <QApplication>
#include <QKeyEvent>

template <typename Probe>
class DiceScreenFixture : public NumberScreenFixture<Probe> {
protected:
    using Base = NumberScreenFixture<Probe>;

    // The round's multipliers by key ("m1" ...), in the game's details entry.
    static QJsonObject with_multipliers(QJsonObject round, const DiceBowl::Game& g,
                                        const QMap<QString, QString>& m) {
        QJsonObject table;
        for (auto it = m.cbegin(); it != m.cend(); ++it) table[it.key()] = it.value();
        round["details"] = QJsonObject{{g.details_key, QJsonObject{{"multipliers", table}}}};
        return round;
    }
    // A fair result row of a round with these dice and their count code.
    static QJsonObject dice_row(const DiceBowl::Game& g, const QString& round_uuid, qint64 number,
                                const QStringList& dice, qint64 generated_ms) {
        QJsonObject row = Base::result_row(round_uuid, number, DiceBowl::code_of(g, dice), generated_ms);
        row["winner_mode"] = "fair";
        row["details"] = QJsonObject{{g.details_key, QJsonObject{{"dice", QJsonArray::fromStringList(dice)}}}};
        return row;
    }
    void key(int k, bool repeat = false, const QString& text = {}) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text, repeat);
        QApplication::sendEvent(this->screen.get(), &e);
    }
    // The bet bodies the app sent, in order.
    QList<QJsonObject> bet_bodies() const {
        QList<QJsonObject> out;
        for (const SeenRequest& r : this->seen)
            if (r.method == "POST" && r.path.endsWith("/bets")) out << r.body;
        return out;
    }
    int toasts_with(const QString& text) const {
        int n = 0;
        for (const Toast& t : this->toasts())
            if (t.text == text) ++n;
        return n;
    }
};
