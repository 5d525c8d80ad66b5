#pragma once

#include <QList>
#include <QMouseEvent>

#include <functional>
#include <memory>
#include <optional>

#include "games/bau_cua_ca_cop/bau_null_stage.h"
#include "games/bau_cua_ca_cop/bau_table.h"
#include "games/jhandi_munda/jhandi_null_stage.h"
#include "games/jhandi_munda/jhandi_table.h"
#include "games/kit/screen/kit_fixture.h"
#include "task_runner.h"

// What the table tests need to know of each game.
struct BauGame {
    using Table = BauTable;
    using NullStage = BauNullStage;
    static QList<int> faces() { return {0, 3, 3}; }
    static QList<int> other_faces() { return {5, 1, 2}; }
    // Lift-off on the lock clock of results reaching roll at 1.0, 2.5 and 3.3 s.
    static constexpr double LIFT_OFFS[3] = {2.15, 2.7, 3.8};
    static constexpr double POUR_S = 0.75;
    static constexpr double ROLL_S = 3.45;
};

struct JhandiGame {
    using Table = JhandiTable;
    using NullStage = JhandiNullStage;
    static QList<int> faces() { return {0, 0, 1, 2, 4, 4}; }
    static QList<int> other_faces() { return {5, 5, 5, 3, 2, 1}; }
    static constexpr double LIFT_OFFS[3] = {2.35, 2.9, 3.45};
    static constexpr double POUR_S = 0.6;
    static constexpr double ROLL_S = 3.7;
};

// A table of either game on its headless stage, in a shown window, on the
// manual clock; landed events counted.
template <class Game>
class DiceTableFixture : public KitFixture {
protected:
    using Table = typename Game::Table;
    using State = DiceBowlTable::State;
    using Outcome = std::shared_ptr<std::optional<RollOutcome>>;

    static constexpr qint64 SEED = 734411;

    void SetUp() override {
        KitFixture::SetUp();
        landings = 0;
        last_landed.clear();
        auto s = std::make_unique<typename Game::NullStage>();
        stage = s.get();
        table = new Table(std::move(s), window.get());
        table->setGeometry(0, 0, 1280, 560);
        table->show();
        QObject::connect(table, &DiceBowlTable::landed, [this](const QList<int>& f) {
            ++landings;
            last_landed = f;
        });
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        table = nullptr;
        stage = nullptr;
        KitFixture::TearDown();
    }

    void frame() { advance(Clock::FRAME_MS); }
    // Frames until pred holds; false when max_s passed first.
    bool run_until(const std::function<bool()>& pred, double max_s = 10) {
        for (double t = 0; t <= max_s; t += Clock::FRAME_MS / 1000.0) {
            if (pred()) return true;
            frame();
        }
        return pred();
    }
    void run_lock_clock_to(double s) {
        ASSERT_TRUE(run_until([&] { return table->lock_clock() >= s - 1e-9; }));
    }
    Outcome start_roll(const QList<int>& faces, bool short_roll = false) {
        auto out = std::make_shared<std::optional<RollOutcome>>();
        detail::store_result(table->roll(faces, SEED, short_roll), out);
        return out;
    }
    // Covers, lets the shaker reach the felt, and has a result wait for its boundary.
    Outcome shaking_with_result() {
        table->set_locked(true);
        table->cover_and_shake(SEED);
        run_until([&] { return table->lock_clock() >= 2.3; });
        return start_roll(Game::faces());
    }
    void tap(QPointF at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, table->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(table, &press);
    }
    void move(QPointF at) {
        QMouseEvent m(QEvent::MouseMove, at, table->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(table, &m);
    }
    // The middle of zone i's outline, in table coordinates.
    QPointF zone_centre(int i) const {
        QPointF c;
        for (const QPointF& p : stage->zone_outline(i)) c += p / table->px() / 4;
        return c;
    }

    Table* table = nullptr;
    typename Game::NullStage* stage = nullptr;
    int landings = 0;
    QList<int> last_landed;
};
