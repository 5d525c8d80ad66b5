#pragma once

// A number game screen over the scripted game server: two back-to-back
// rounds, the screen opened at 1280x720, PLACE run to its end and the
// toasts read back. `Probe` is the screen under test with its hooks reachable.

#include "games/kit/screen/scene_fixture.h"

#include "services/router.h"
#include "services/wallet.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"
#include "ui/ui_kit.h"

#include <QApplication>

#include <algorithm>
#include <functional>
#include <memory>

struct Toast {
    QString text;
    QString kind;
};

template <typename Probe>
class NumberScreenFixture : public SceneFixture {
protected:
    // Round 1 takes bets until 6 s in and draws at 8 s; round 2 follows.
    static constexpr qint64 CLOSE_1 = 6000, END_1 = 8000, END_2 = 18000;

    void SetUp() override {
        SceneFixture::SetUp();
        r1 = round_json("r1", 1, "open", T0 - 2000, T0 + CLOSE_1, T0 + END_1);
        r2 = round_json("r2", 2, "open", T0 + END_1, T0 + END_2 - 2000, T0 + END_2);
        set_round(r1, r2);
    }
    void TearDown() override {
        screen.reset();
        SceneFixture::TearDown();
    }
    void set_game(const QString& key, const QJsonValue& value) {
        QJsonObject g = current["game"].toObject();
        if (value.isUndefined())
            g.remove(key);
        else
            g[key] = value;
        current["game"] = g;
    }
    void set_limits(const QString& min, const QString& max) {
        set_game("minimum_bet", min);
        set_game("maximum_bet", max);
    }
    void open_screen(bool wait = true) {
        screen = std::make_unique<Probe>();
        screen->resize(1280, 720);
        screen->show();
        QApplication::processEvents();
        if (wait) run(300);
    }
    // A result row drawn in "fair" mode, newest first.
    void publish_fair(const QString& round_uuid, qint64 number, const QString& code, qint64 generated_ms) {
        QJsonObject row = result_row(round_uuid, number, code, generated_ms);
        row["winner_mode"] = "fair";
        result_rows.prepend(row);
    }
    QList<Toast> toasts() const {
        QList<Toast> out;
        for (QWidget* w : Router::instance()->toasts()) {
            auto* panel = qobject_cast<KitPanel*>(w);
            auto* label = w->findChild<KitLabel*>();
            QString kind;
            for (const char* k : {"info", "warn", "error", "success"})
                if (panel && panel->style_box().bg == UiKit::toast_style(QLatin1String(k)).bg) kind = QLatin1String(k);
            out.append({label ? label->text() : QString(), kind});
        }
        return out;
    }
    QString last_toast() const {
        const QList<Toast> t = toasts();
        return t.isEmpty() ? QString() : t.last().text;
    }
    // Runs PLACE to its end.
    void place_now() {
        auto done = std::make_shared<bool>(false);
        [](Probe* s, std::shared_ptr<bool> d) -> QCoro::Task<> {
            co_await s->place();
            *d = true;
        }(screen.get(), done);
        run_until([&] { return *done; }, 30000);
        ASSERT_TRUE(*done);
    }

    // n bets of round 1 already in the ledger, bet i on spot_of(i); they
    // count as the round's bets until drop_open_bets() turns them down.
    void open_bets(int n, const std::function<QString(int)>& spot_of,
                   const std::function<QJsonObject(const QString& spot, const QString& key)>& payload) {
        for (int i = 0; i < n; ++i) {
            const QString key = QString("open-%1").arg(++_opened);
            const QString spot = spot_of(i);
            screen->ledger->add_intent(screen->slug, "r1", spot, 500, payload(spot, key));
            _open_keys << key;
        }
    }
    void drop_open_bets() {
        for (const QString& k : std::as_const(_open_keys)) screen->ledger->mark_rejected(k, "gone");
        _open_keys.clear();
    }
    // One tap whose chip spreads over several spots, from a clear slip.
    struct SpreadCase {
        const char* what;
        int open;                              // the round's bets already sent
        QList<QPair<QString, qint64>> before;  // staged first, straight on the slip
        qint64 chip;
        qint64 balance;
        const char* tap;
        QStringList after;  // "spot=cents" the tap leaves; a staged spot keeps its place
        const char* toast;  // empty: none
    };
    // Runs each case: the slip afterwards, one undo step when the tap staged
    // anything, and its toast. open_bets(n) puts n sent bets in the round.
    void expect_spreads(const QList<SpreadCase>& cases, const std::function<void(int)>& open_bets_of,
                        const std::function<void(const QString&)>& tap) {
        for (const SpreadCase& c : cases) {
            SCOPED_TRACE(c.what);
            screen->clear_slip();
            drop_open_bets();
            open_bets_of(c.open);
            QStringList want;
            qint64 before_total = 0;
            for (const auto& [spot, cents] : c.before) {
                screen->slip->add(spot, cents, 0);
                want << QString("%1=%2").arg(spot).arg(cents);
                before_total += cents;
            }
            for (const QString& s : c.after) {
                const QString spot = s.section('=', 0, 0);
                const auto kept = std::find_if(want.begin(), want.end(),
                                               [&](const QString& w) { return w.section('=', 0, 0) == spot; });
                if (kept != want.end()) *kept = s;
                else want << s;
            }
            Wallet::instance()->balance_cents = c.balance;
            screen->choose_chip(c.chip);
            const int depth = screen->undo_depth();
            const int toasts_before = int(toasts().size());
            tap(QString::fromUtf8(c.tap));
            EXPECT_EQ(staged(), want);
            EXPECT_EQ(screen->undo_depth(), depth + (screen->slip->total() > before_total ? 1 : 0));
            if (*c.toast) EXPECT_EQ(last_toast(), QString::fromUtf8(c.toast));
            else EXPECT_EQ(int(toasts().size()), toasts_before) << last_toast().toStdString();
        }
    }
    // The slip as "spot=cents", in staging order.
    QStringList staged() const {
        QStringList out;
        for (const BetSlip::Row& r : screen->slip->entries()) out << QString("%1=%2").arg(r.spot).arg(r.cents);
        return out;
    }

    QJsonObject r1, r2;
    std::unique_ptr<Probe> screen;

private:
    QStringList _open_keys;
    int _opened = 0;
};
