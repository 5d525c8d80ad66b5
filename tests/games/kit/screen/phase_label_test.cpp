// The phase label of every number game's top bar holds each phase text whole,
// with the bar laid out as the window shows it, and the bar still fits.

#include "games/kit/screen/shown_game_fixture.h"

#include "core/lucky_ball_rules.h"
#include "core/ping_pong_animals.h"
#include "core/round_phase.h"
#include "core/spin_wheel_rules.h"
#include "core/ten_ka_dam_rules.h"
#include "engine/stage.h"
#include "games/kit/screen/number_game_screen.h"
#include "services/router.h"
#include "ui/kit_label.h"

#include <QApplication>
#include <QLayout>

namespace {
class PhaseLabelTest : public ShownGameFixture {};
}  // namespace

TEST_F(PhaseLabelTest, EveryPhaseTextFitsTheLabelOfEveryGame) {
    const QString slugs[] = {SpinWheelRules::SLUG, LuckyBallRules::SLUG, PingPongAnimals::SLUG, TenKaDamRules::SLUG};
    set_round(round_json("r1", 1, "open", T0 - 2000, T0 + 60000, T0 + 62000));
    Router* router = services->router();
    Stage* stage = router->stage();
    stage->show();
    for (const QString& slug : slugs) {
        SCOPED_TRACE(slug.toStdString());
        router->open_game(slug);
        ASSERT_TRUE(run_until([&] { return game() && game()->slug == slug && game()->isVisible(); }, 5000));
        stage->resize(1152, 648);
        live(1000);
        ASSERT_FALSE(game()->phase_label_text().isEmpty());
        NumberGameScreen* s = game();
        KitLabel* label = nullptr;
        for (KitLabel* l : s->findChildren<KitLabel*>())
            if (l->isVisible() && l->text() == s->phase_label_text()) label = l;
        ASSERT_NE(label, nullptr);
        // The top bar: the first of the label's parents that spans the screen.
        QWidget* bar = label->parentWidget();
        while (bar != s && bar->width() < s->width() * 0.8) bar = bar->parentWidget();
        ASSERT_NE(bar, s);

        for (int p = RoundPhase::NO_ROUND; p <= RoundPhase::VOID; ++p) {
            const QString text = RoundPhase::label(RoundPhase::Phase(p));
            SCOPED_TRACE(text.toStdString());
            label->setText(text);
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
            const int text_w = label->fontMetrics().horizontalAdvance(text);
            // Reserved whatever room the row has, with some to spare for a scaled window.
            EXPECT_GT(label->minimumWidth(), text_w);
            EXPECT_GT(label->width(), text_w);
            // The bar's own controls stay inside it.
            for (QWidget* w : bar->findChildren<QWidget*>()) {
                if (!w->isVisible()) continue;
                const QRect in_bar(w->mapTo(bar, QPoint(0, 0)), w->size());
                EXPECT_TRUE(bar->rect().contains(in_bar)) << w->metaObject()->className();
            }
        }
    }
}
