// The 7 Up 7 Down table on its headless stage: the rounded-rectangle
// polygon, the motion envelope, the cup's transform, gather path and pour
// curve, projection and picking at the zones' edges, taps, anchors, the
// camera cache, the felt and plaque bakes and what the overlays feed the stage.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QSignalSpy>

#include <cmath>
#include <memory>
#include <optional>

#include "uploaded_texture.h"
#include "engine/gl/texture.h"
#include "games/kit/screen/kit_fixture.h"
#include "games/seven_up_down/seven_up_down_table.h"
#include "games/seven_up_down/sud_null_stage.h"
#include "games/seven_up_down/sud_table_art.h"
#include "task_runner.h"

namespace {

using Table = SevenUpDownTable;
using State = Table::State;

void expect_point(QPointF got, QPointF want, double tol = 1e-9) {
    EXPECT_NEAR(got.x(), want.x(), tol);
    EXPECT_NEAR(got.y(), want.y(), tol);
}

void expect_vec(const Vec3& got, const Vec3& want, double tol = 1e-4) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

TEST(SevenUpDownTableGeometry, RoundedRectPoints) {
    const QRectF r(10, 20, 100, 40);
    // The radius is capped at half the short side.
    const QList<QPointF> capped = Table::rounded_rect_points(r, 30, 5);
    ASSERT_EQ(capped.size(), 24);
    expect_point(capped.first(), {110, 40});
    expect_point(capped[5], {90, 60});  // the bottom-right arc ends on the bottom side
    expect_point(capped.last(), {110, 40});  // the short right side is one point, twice

    const QList<QPointF> round = Table::rounded_rect_points(r, 12, 5);
    ASSERT_EQ(round.size(), 24);
    expect_point(round.first(), {110, 48});
    expect_point(round[6], {22, 60});    // bottom-left arc starts on the bottom side
    expect_point(round[12], {10, 32});   // top-left arc starts on the left side
    expect_point(round[18], {98, 20});   // top-right arc starts on the top side
    for (int i = 0; i < round.size(); ++i)
        for (int j = i + 1; j < round.size(); ++j) EXPECT_NE(round[i], round[j]) << i << " " << j;

    const QList<QPointF> square = Table::rounded_rect_points(r, 0, 4);
    ASSERT_EQ(square.size(), 20);
    const QPointF corners[4] = {r.bottomRight(), r.bottomLeft(), r.topLeft(), r.topRight()};
    for (int i = 0; i < 20; ++i) expect_point(square[i], corners[i / 5]);
}

TEST(SevenUpDownTableGeometry, CupTransformPivotsAboutTheMouth) {
    const Vec3 park = SudStage::world_of(Table::CUP_PARK);
    // Upright cup turned mouth-down: the base stands CUP_H above the mouth.
    const Xform parked = Table::cup_world({Table::CUP_PARK, 0, 0, 0});
    expect_vec(SudStage::cup_mouth(parked), park, 1e-12);
    expect_vec(parked.origin, park + Vec3{0, 175.0 / 104, 0});
    expect_vec(parked.origin, {2.480769, 1.682692, -2.211538});
    EXPECT_NEAR(parked.basis.size(), SudStage::CUP_SCALE.x, 1e-12);

    // Lift raises the mouth; tilt swings the mouth's opening toward the
    // player; shake rocks about the viewing direction. The mouth stays.
    const struct {
        Table::Cup cup;
        Vec3 mouth;
    } cases[] = {
        {{Table::CUP_COVER, 62, 0, 0}, SudStage::world_of(Table::CUP_COVER) + Vec3{0, 62.0 / 104, 0}},
        {{Table::CUP_COVER, 0, 1.08, 0}, SudStage::world_of(Table::CUP_COVER)},
        {{Table::CUP_COVER, 0, 0, 0.11}, SudStage::world_of(Table::CUP_COVER)},
    };
    for (const auto& c : cases) expect_vec(SudStage::cup_mouth(Table::cup_world(c.cup)), c.mouth, 1e-12);
    const Vec3 down = Table::cup_world({Table::CUP_COVER, 0, 1.08, 0}).basis * Vec3{0, 1, 0};
    EXPECT_NEAR(down.z, 175.0 / 104 * std::sin(1.08), 1e-9);
    EXPECT_NEAR(down.y, -175.0 / 104 * std::cos(1.08), 1e-9);
    // A rock about the viewing direction keeps every axis's share along it.
    const Xform still = Table::cup_world({Table::CUP_COVER, 0, 0, 0});
    const Xform rocked = Table::cup_world({Table::CUP_COVER, 0, 0, 0.11});
    const Vec3 view = Vec3{0, 0.7518, 0.6594}.normalized();
    for (const auto& [a, b] : {std::pair{still.basis.c0, rocked.basis.c0}, std::pair{still.basis.c1, rocked.basis.c1},
                               std::pair{still.basis.c2, rocked.basis.c2}}) {
        EXPECT_NEAR(a.dot(view), b.dot(view), 1e-4);
        EXPECT_NEAR(a.length(), b.length(), 1e-9);
    }
    EXPECT_GT((rocked.basis.c0 - still.basis.c0).length(), 0.05);
}

double smooth(double t) { return t * t * (3 - 2 * t); }

TEST(SevenUpDownTableGeometry, GatherPathAndPourCurve) {
    const QPointF from(712, 300);
    const struct {
        double u;
        QPointF pos;
        double lift;
    } gather[] = {
        {0, from, 0},
        {0.5, from + (Table::CUP_COVER - from) * 0.875, 60},
        {1, Table::CUP_COVER, 0},
    };
    for (const auto& g : gather) {
        const Table::Cup c = Table::gather_pose(g.u, from);
        expect_point(c.position, g.pos);
        EXPECT_NEAR(c.lift, g.lift, 1e-9) << g.u;
        EXPECT_EQ(c.tilt, 0);
    }

    const QPointF cover = Table::CUP_COVER, park = Table::CUP_PARK;
    const struct {
        double u;
        QPointF pos;
        double lift, tilt;
    } pour[] = {
        {0, cover, 0, 0},
        {0.12, cover, 62, smooth(7.0 / 12) * (1.08 + 0.06 * std::sin(4.8))},
        {0.17, cover, 62, 1.08 + 0.06 * std::sin(6.8)},
        {0.4, cover, 62, 1.08},
        // Halfway home: the 50-unit hop peaks as the cup rights itself.
        {0.51, (cover + park) / 2, 62 * 0.5 + 50, 0.54},
        {0.62, park, 0, 0},
        {1, park, 0, 0},
    };
    for (const auto& c : pour) {
        SCOPED_TRACE(c.u);
        const Table::Cup m = Table::cup_motion(c.u, cover);
        expect_point(m.position, c.pos, 1e-9);
        EXPECT_NEAR(m.lift, c.lift, 1e-9);
        EXPECT_NEAR(m.tilt, c.tilt, 1e-9);
        EXPECT_EQ(m.shake, 0);
    }
    // From the park point the cup lifts and tips where it stands.
    for (const double u : {0.1, 0.3, 0.5, 0.9}) expect_point(Table::cup_motion(u, park).position, park);
}

TEST(SevenUpDownTableGeometry, MotionEnvelopeHoldsEveryPoseAndTheHopCorners) {
    const QList<Vec3>& env = Table::motion_envelope();
    // 1 parked + 11 gather + 2 shaken + 41 pour poses of 24 points, and 4 corners.
    ASSERT_EQ(env.size(), 1324);
    EXPECT_EQ(&env, &Table::motion_envelope());
    const QList<Vec3> parked = LeatherCup::outline_points(Table::cup_world({Table::CUP_PARK, 0, 0, 0}));
    for (int i = 0; i < 24; ++i) expect_vec(env[i], parked[i], 1e-12);
    const QList<Vec3> shaken = LeatherCup::outline_points(Table::cup_world({Table::CUP_COVER, 0, 0, 0.11}));
    for (int i = 0; i < 24; ++i) expect_vec(env[13 * 24 + i], shaken[i], 1e-12);
    const QList<Vec3> tipped = LeatherCup::outline_points(Table::cup_world(Table::cup_motion(0.2, Table::CUP_COVER)));
    for (int i = 0; i < 24; ++i) expect_vec(env[(14 + 8) * 24 + i], tipped[i], 1e-12);
    const QPointF corners[4] = {{468, 64}, {1132, 64}, {1132, 400}, {468, 400}};
    for (int i = 0; i < 4; ++i) expect_vec(env[1320 + i], SudStage::world_of(corners[i]) + Vec3{0, 150.0 / 104 + 0.9, 0});
    EXPECT_NEAR(env[1320].y, 2.342, 1e-3);
}

TEST(SevenUpDownTableGeometry, AnchorsAndPlaqueLines) {
    expect_point(Table::chip_anchor_design("down"), {499.52, 662.7});
    expect_point(Table::chip_anchor_design("seven"), {993.52, 662.7});
    expect_point(Table::chip_anchor_design("up"), {1487.52, 662.7});

    using Line = Table::PlaqueLine;
    const QColor gold = Table::GOLD_LIGHT;
    const int u = 55;
    const auto texts = [](const QList<Line>& lines) {
        QStringList out;
        for (const Line& l : lines) out << l.text;
        return out;
    };
    const struct {
        QString pending;
        State state;
        QList<int> faces;
        QString winning;
        QStringList lines;
    } cases[] = {
        {"RESULT PENDING #12", State::RESTING, {3, 4}, "seven", {"RESULT PENDING", "ROUND #12"}},
        {"RESULT PENDING #12 #9", State::ROLLING, {}, "", {"RESULT PENDING", "ROUND #12"}},
        {"WAITING", State::EMPTY, {}, "", {"WAITING"}},
        {"", State::RESTING, {3, 4}, "seven", {"3 + 4", "TOTAL 7", "LUCKY 7"}},
        {"", State::RESTING, {3, 4}, "", {"PLACE YOUR", "BETS"}},
        {"", State::GATHERING, {3, 4}, "", {"NO MORE BETS"}},
        {"", State::COVERED, {}, "", {"NO MORE BETS"}},
        {"", State::ROLLING, {5, 6}, "", {"ROLLING\u2026"}},
        {"", State::EMPTY, {}, "", {"PLACE YOUR", "BETS"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(texts(Table::plaque_lines(c.pending, c.state, c.faces, c.winning, u)), c.lines)
            << c.pending.toStdString() << " " << int(c.state);
    }
    const QList<Line> pending = Table::plaque_lines("RESULT PENDING #3", State::EMPTY, {}, "", u);
    EXPECT_EQ(pending[0], (Line{"RESULT PENDING", 44, gold}));
    EXPECT_EQ(pending[1].size, 38);
    const QList<Line> result = Table::plaque_lines("", State::RESTING, {6, 6}, "up", u);
    EXPECT_EQ(result[0].size, 49);
    EXPECT_EQ(result[1], (Line{"TOTAL 12", 68, Qt::white}));
    EXPECT_EQ(result[2].size, 60);
    // The zone's red lightened by 35%.
    EXPECT_NEAR(result[2].color.redF(), 0xb3 / 255.0 + (1 - 0xb3 / 255.0) * 0.35, 1e-3);
}

// A table on the headless stage, in a shown window, on the manual clock.
class SevenUpDownTableTest : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        auto s = std::make_unique<SudNullStage>();
        stage = s.get();
        table = new Table(std::move(s), window.get());
        table->setGeometry(0, 0, 1280, 560);
        table->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        table = nullptr;
        stage = nullptr;
        KitFixture::TearDown();
    }
    void tap(QPointF p) {
        QMouseEvent press(QEvent::MouseButtonPress, p, table->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(table, &press);
    }
    // The layers' passes run now (the 3D sync, the chips and the plaque).
    void paint() { table->repaint(); }

    Table* table = nullptr;
    SudNullStage* stage = nullptr;
};

TEST_F(SevenUpDownTableTest, PickingFindsZonesUpToTheirEdgesThroughTheCamera) {
    const double e = 0.25;  // design units either side of an edge
    for (const auto& [id, r] : Table::ZONES) {
        SCOPED_TRACE(id.toStdString());
        const struct {
            QPointF design;
            QString want;
        } cases[] = {
            {r.center(), id},
            {{r.left() + e, r.center().y()}, id},
            {{r.left() - e, r.center().y()}, ""},
            {{r.right() - e, r.center().y()}, id},
            {{r.right() + e, r.center().y()}, ""},
            {{r.center().x(), r.top() + e}, id},
            {{r.center().x(), r.top() - e}, ""},
            {{r.center().x(), r.bottom() - e}, id},
            {{r.center().x(), r.bottom() + e}, ""},
            // The rounded corners are live too.
            {r.topLeft() + QPointF(e, e), id},
            {r.bottomRight() - QPointF(e, e), id},
        };
        for (const auto& c : cases) {
            const QPointF px = table->to_screen(c.design);
            // The pinhole works in floats: a ten-thousandth of a unit.
            expect_point(SudStage::felt_at(table->camera(), table->size(), px), c.design, 1e-3);
            EXPECT_EQ(table->selection_at(px), c.want) << c.design.x() << "," << c.design.y();
        }
    }
    // The arena and a ray above the horizon select nothing.
    EXPECT_EQ(table->selection_at(table->to_screen(Table::ARENA.center())), "");
    EXPECT_EQ(table->selection_at({640, -100000}), "");
}

TEST_F(SevenUpDownTableTest, TapsSelectZonesAndSkipARollOnTheArena) {
    QSignalSpy pressed(table, &Table::selection_pressed);
    tap(table->to_screen(Table::zone_design("seven").center()));
    table->locked = true;
    tap(table->to_screen(Table::zone_design("up").center()));
    // The 22-unit gap between down and seven, and the arena while nothing rolls.
    tap(table->to_screen({553, 570}));
    tap(table->to_screen(Table::ARENA.center()));
    ASSERT_EQ(pressed.count(), 2);
    EXPECT_EQ(pressed[0][0].toString(), "seven");
    EXPECT_EQ(pressed[1][0].toString(), "up");

    table->cup_roll()->show_resting({1, 2});
    auto outcome = std::make_shared<std::optional<RollOutcome>>();
    detail::store_result(table->cup_roll()->roll({3, 4}, 3.4), outcome);
    advance(300);
    ASSERT_EQ(table->state(), State::ROLLING);
    tap(table->to_screen(Table::ARENA.center()));
    EXPECT_EQ(table->state(), State::RESTING);
    EXPECT_EQ(table->cup_roll()->dice_faces(), (QList<int>{3, 4}));
    EXPECT_EQ(pressed.count(), 2);
    EXPECT_EQ(*outcome, RollOutcome::Landed);
}

TEST_F(SevenUpDownTableTest, TheCameraIsFittedOncePerSize) {
    const int before = table->camera_fits();
    for (int i = 0; i < 5; ++i) {
        table->to_screen({100.0 * i, 300});
        table->selection_at({300, 400});
        table->scale_factor();
    }
    EXPECT_LE(table->camera_fits() - before, 1);
    const int at_size = table->camera_fits();
    table->resize(1000, 700);
    table->to_screen({800, 380});
    table->selection_at({300, 400});
    EXPECT_EQ(table->camera_fits(), at_size + 1);
    const SudStage::Camera cam = table->camera();
    EXPECT_EQ(cam, SudStage::fit(QSize(1000, 700), Table::motion_envelope()));
    EXPECT_EQ(stage->camera(), cam);
}

TEST_F(SevenUpDownTableTest, MultipliersRebakeOnlyWhenTheyChange) {
    const int before = table->bakes();
    const QMap<QString, QString> m{{"down", "2.00"}, {"seven", "5.00"}, {"up", "2.00"}};
    table->set_multipliers(m);
    EXPECT_EQ(table->bakes(), before + 1);
    const QImage with_pays = table->felt_image().copy();
    table->set_multipliers(m);
    EXPECT_EQ(table->bakes(), before + 1);
    table->set_multipliers({{"down", "2.00"}, {"seven", ""}, {"up", "2.00"}});
    EXPECT_EQ(table->bakes(), before + 2);
    // The seven zone's pill is gone; the other zones are as they were.
    EXPECT_NE(table->felt_image(), with_pays);
    EXPECT_EQ(table->felt_image().size(), QSize(1970, 878));
    EXPECT_EQ(table->plaque_image().size(), QSize(563, 428));
}

TEST_F(SevenUpDownTableTest, AKeptBakeNeverShowsAnOldState) {
    table->set_static_bake(true);
    table->set_multipliers({{"down", "2.00"}, {"seven", "5.00"}, {"up", "2.00"}});
    advance(100);
    // The fixed copy stands in for the live picture and shows the same.
    const std::shared_ptr<Texture> kept = stage->felt_texture();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->image(), table->felt_image());

    // A new bake is what the stage shows at once, and the copy that follows
    // is of the new bake too.
    table->set_multipliers({{"down", "1.90"}, {"seven", "4.50"}, {"up", "1.90"}});
    EXPECT_EQ(stage->felt_texture()->image(), table->felt_image());
    EXPECT_NE(stage->felt_texture(), kept);
    // Two bakes before a frame: the first's copy must not land after the second.
    table->set_multipliers({{"down", "2.10"}, {"seven", "6.00"}, {"up", "2.10"}});
    const QImage newest = table->felt_image().copy();
    advance(100);
    EXPECT_EQ(stage->felt_texture()->image(), newest);
    EXPECT_EQ(stage->felt_texture()->image(), table->felt_image());
}

// A felt shows only the pays and the shading: a resize keeps it, and a
// table opened again with the same pays shows the picture the first one
// painted (and, with a kept GL context, uploaded) instead of painting it.
TEST_F(SevenUpDownTableTest, AFeltIsPaintedOncePerProcessForWhatItShows) {
    const QMap<QString, QString> pays{{"down", "2.31"}, {"seven", "4.77"}, {"up", "2.31"}};
    const int painted = Table::felt_paints();
    table->set_multipliers(pays);
    EXPECT_EQ(Table::felt_paints(), painted + 1);
    const std::shared_ptr<Texture> shown = stage->felt_texture();
    ASSERT_TRUE(shown);
    const quint64 revision = shown->revision();

    table->resize(900, 500);
    EXPECT_EQ(Table::felt_paints(), painted + 1);
    EXPECT_EQ(stage->felt_texture(), shown);
    EXPECT_EQ(shown->revision(), revision);

    auto made = std::make_unique<SudNullStage>();
    SudNullStage* again_stage = made.get();
    Table again(std::move(made), window.get());
    again.setGeometry(0, 0, 1280, 560);
    again.show();
    QCoreApplication::processEvents();
    again.set_multipliers(pays);
    EXPECT_EQ(Table::felt_paints(), painted + 1);
    EXPECT_EQ(again_stage->felt_texture(), shown);
    EXPECT_EQ(again.felt_image(), table->felt_image());

    // Other pays are another picture; the first stays as it was.
    const QImage first = shown->image().copy();
    again.set_multipliers({{"down", "2.32"}, {"seven", "4.77"}, {"up", "2.32"}});
    EXPECT_EQ(Table::felt_paints(), painted + 2);
    EXPECT_NE(again_stage->felt_texture(), shown);
    EXPECT_EQ(shown->image(), first);
    EXPECT_EQ(shown->revision(), revision);

    // LOW gives the memory back: nothing is kept for the next table.
    set_quality(Fx::LOW);
    EXPECT_EQ(Table::kept_felts(), 0);
    set_quality(Fx::HIGH);
}

// Once the device has the felt neither the table nor the process holds a
// copy; an upload again paints it anew, by a table of its own, the same.
TEST_F(SevenUpDownTableTest, AnUploadedFeltIsHeldOnlyByTheDevice) {
    table->set_multipliers({{"down", "2.51"}, {"seven", "4.97"}, {"up", "2.51"}});
    const std::shared_ptr<Texture> felt = stage->felt_texture();
    ASSERT_EQ(felt->image().size(), QSize(1970, 878));
    expect_held_only_by_the_device(felt, [&] { EXPECT_TRUE(table->felt_image().isNull()); });
}

TEST_F(SevenUpDownTableTest, ATinyViewIsNotBakedUntilItGrows) {
    const int before = table->bakes();
    table->resize(6, 400);
    EXPECT_EQ(table->bakes(), before);
    table->resize(400, 300);
    EXPECT_EQ(table->bakes(), before + 1);
}

TEST_F(SevenUpDownTableTest, BeforeItsFirstPrintATableHoldsNoFeltSizedPicture) {
    // Its first print would otherwise be painted beside a whole black felt.
    auto made = std::make_unique<SudNullStage>();
    SudNullStage* unprinted = made.get();
    Table fresh(std::move(made));
    ASSERT_TRUE(unprinted->felt_texture());
    EXPECT_LE(unprinted->felt_texture()->image().sizeInBytes(), 64);
    EXPECT_EQ(unprinted->felt_texture()->image().pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_LE(fresh.felt_image().sizeInBytes(), 64);
    // The table's own print is the whole felt.
    EXPECT_EQ(table->felt_image().size(), QSize(1970, 878));
    EXPECT_EQ(stage->felt_texture()->image().size(), QSize(1970, 878));
}

TEST_F(SevenUpDownTableTest, ThePlaqueRepaintsOnlyWhenItsSignatureChanges) {
    paint();
    const int painted = table->plaque_paints();
    table->refresh();
    paint();
    EXPECT_EQ(table->plaque_paints(), painted);
    table->set_pending_text("RESULT PENDING #7");
    paint();
    EXPECT_EQ(table->plaque_paints(), painted + 1);
    const QImage pending = table->plaque_image().copy();
    table->cup_roll()->show_resting({3, 4});
    table->winning = "seven";
    table->refresh();
    paint();
    // The pending text wins over the landed result: the lines stay.
    EXPECT_EQ(table->plaque_paints(), painted + 2);
    EXPECT_EQ(table->plaque_image(), pending);
    table->set_pending_text("");
    paint();
    EXPECT_NE(table->plaque_image(), pending);
    EXPECT_EQ(stage->plaque_texture()->image(), table->plaque_image());
}

TEST_F(SevenUpDownTableTest, ChipsAndStakeTags) {
    table->placed = {{"down", 5000}};
    table->staged = {{"down", 1000}, {"up", 2000}};
    table->settling = {{"seven", 700}, {"down", 300}};
    table->refresh();
    paint();
    const auto chips = stage->chips();
    const double w = SudStage::CHIP_R * 2 * 104;
    const QPointF down = Table::chip_anchor_design("down"), up = Table::chip_anchor_design("up");
    expect_point(chips.value("down:placed").design, down);
    EXPECT_EQ(chips.value("down:placed").cents, 5000);
    // Staged beside a placed stack, up and left; on the anchor otherwise.
    expect_point(chips.value("down:staged").design, down - QPointF(0.3 * w, 0.3 * w));
    EXPECT_DOUBLE_EQ(chips.value("down:staged").alpha, 0.72);
    expect_point(chips.value("up:staged").design, up);
    expect_point(chips.value("seven:settling").design, Table::chip_anchor_design("seven") - QPointF(0.75 * w, 0));
    EXPECT_FALSE(chips.contains("seven:placed"));

    EXPECT_EQ(SudTableArt::stake_text(*table, "down"), "60");
    EXPECT_EQ(SudTableArt::stake_text(*table, "up"), "20");
    // Only settling chips: stacks but no tag.
    EXPECT_EQ(SudTableArt::stake_text(*table, "seven"), "");

    table->staged.clear();
    table->refresh();
    paint();
    EXPECT_EQ(stage->chips().value("up:staged").cents, 0);
}

TEST_F(SevenUpDownTableTest, TheStageFollowsTheDiceAndTheCup) {
    paint();
    EXPECT_FALSE(stage->die(0).shown);
    table->cup_roll()->show_resting({2, 5});
    paint();
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(stage->die(i).shown);
        const Vec3 at = SudStage::world_of(Table::REST[size_t(i)]);
        EXPECT_NEAR(stage->die(i).pose.origin.x, at.x, 1e-9);
        EXPECT_NEAR(stage->die(i).pose.origin.z, at.z, 1e-9);
    }
    EXPECT_EQ(stage->dice_faces(), (QList<int>{2, 5}));
    EXPECT_EQ(stage->cup_transform(), Table::cup_world({Table::CUP_PARK, 0, 0, 0}));
    EXPECT_TRUE(stage->cup_shown());
}

// Under the opaque fade of an opening nothing of the table paints, so the
// layers never hand the stage the cup: the layout does, and the first frame
// shown has the parked cup and the stakes, not a bare table.
TEST_F(SevenUpDownTableTest, TheStageHasTheCupAndChipsBeforeAnyPaint) {
    auto made = std::make_unique<SudNullStage>();
    SudNullStage* unpainted = made.get();
    table->placed = {{"up", 5000}};
    Table fresh(std::move(made), window.get());
    fresh.placed = table->placed;
    fresh.setGeometry(0, 0, 1280, 560);
    fresh.show();
    QCoreApplication::processEvents();
    ASSERT_FALSE(unpainted->camera().empty());
    EXPECT_TRUE(unpainted->cup_shown());
    EXPECT_EQ(unpainted->cup_transform(), Table::cup_world({Table::CUP_PARK, 0, 0, 0}));
    EXPECT_EQ(unpainted->chips().value("up:placed").cents, 5000);
}

TEST_F(SevenUpDownTableTest, FlashFadesInAboutFourTenthsOfASecond) {
    table->flash("seven");
    table->flash("nothing");
    EXPECT_DOUBLE_EQ(table->flash_level("seven"), 1.0);
    EXPECT_EQ(table->flash_level("nothing"), 0.0);
    advance(200);
    EXPECT_NEAR(table->flash_level("seven"), 0.5, 0.05);
    advance(240);
    EXPECT_EQ(table->flash_level("seven"), 0.0);
}

TEST_F(SevenUpDownTableTest, LabelBoxesAndScaleFollowTheProjection) {
    const QRectF z = table->zone_rect("down");
    const QRectF b = table->label_rect("down");
    EXPECT_NEAR(b.left(), z.left() + 0.18 * z.width(), 1e-9);
    EXPECT_NEAR(b.top(), z.top() + 0.1 * z.height(), 1e-9);
    EXPECT_NEAR(b.width(), 0.64 * z.width(), 1e-9);
    EXPECT_NEAR(b.height(), 0.62 * z.height(), 1e-9);
    // The projected zone holds its projected corners, and the nearer zones'
    // row is wider on screen than the arena above it per design unit.
    const QPolygonF q = table->zone_quad(Table::zone_design("down"));
    for (const QPointF& c : q) EXPECT_TRUE(z.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(c));
    EXPECT_GT(table->scale_factor(), 0.3);
    EXPECT_LT(table->scale_factor(), 1.6);
    EXPECT_EQ(table->zone_outline(Table::zone_design("up"), 36.68).size(), 24);
}

}  // namespace
