// Both dice-bowl screens over a scripted game server: the bottom bar's
// sizes and the chip row kept clear of the status text, one closed-betting
// toast at a time, the winners gone dark for the next round's betting, the
// status line while PLACE is out, and the winning stacks' flight to the
// balance chip's coin.

#include "games/dice/bowl/dice_screen_fixture.h"

#include "core/bau_cua_rules.h"
#include "core/jhandi_munda_rules.h"
#include "games/bau_cua_ca_cop/bau_cua_screen.h"
#include "games/bau_cua_ca_cop/bau_null_stage.h"
#include "games/bau_cua_ca_cop/bau_table.h"
#include "games/dice/bowl/dice_table_print.h"
#include "games/dice/meshes/chip_stack_3d.h"
#include "games/dice/motion/dice_roll_plan.h"
#include "games/dice/stage/felt_art.h"
#include "games/dice/table/dice_zone_frames.h"
#include "games/jhandi_munda/jhandi_munda_screen.h"
#include "games/jhandi_munda/jhandi_null_stage.h"
#include "games/jhandi_munda/jhandi_table.h"
#include "games/kit/pieces/chip_button.h"
#include "games/kit/pieces/chip_row.h"
#include "games/kit/screen/result_reveal.h"
#include "ui/components/balance_chip.h"
#include "ui/components/gloss_button.h"
#include "ui/kit_label.h"

#include "engine/gl/camera3d.h"

#include <QMoveEvent>
#include <QPolygonF>

#include <vector>

namespace {

// Gives the tests a way into the screen's protected parts and swaps the drawn stage for one that
// only keeps its state.
class BauScreenProbe : public BauCuaScreen {
public:
    BauScreenProbe() : BauCuaScreen([] { return std::make_unique<BauNullStage>(); }) {}
    using DiceBowlScreen::_on_settlement_shown;
    // Hands a result row straight to the screen, so a test decides the moment it arrives instead
    // of waiting for the scripted server.
    void deliver(const QJsonObject& row, bool live) { _on_result(ResultRecord::parse(row), live); }
};

// The Jhandi counterpart, with the same members, so that the typed tests can use either probe by
// the same names.
class JhandiScreenProbe : public JhandiMundaScreen {
public:
    JhandiScreenProbe() : JhandiMundaScreen([] { return std::make_unique<JhandiNullStage>(); }) {}
    using DiceBowlScreen::_on_settlement_shown;
    void deliver(const QJsonObject& row, bool live) { _on_result(ResultRecord::parse(row), live); }
};

// What the typed tests need to know of one game. JhandiScreenGame has to offer the same names,
// because the tests reach them only through the type parameter.
struct BauScreenGame {
    using Probe = BauScreenProbe;
    using Null = BauNullStage;
    static const DiceBowl::Game& g() { return BauCuaRules::game(); }
    static constexpr const DiceTablePrint::Geometry& print = BauTable::PRINT;
    // The corners of zone i's tallest chip picture: a camera-facing sprite
    // half a chip wide each side of its base, one chip width tall (a capped
    // stack), its shadow's foot a little below.
    static QList<Vec3> chip_bounds(int i, const Camera3D& cam) {
        // The sprite faces the camera, so its corners lie along the camera's own right and up axes
        // instead of the table's. Two offsets across and two along give four points, the lower
        // pair a tenth of a chip width below the base.
        const Vec3 base = BauStage::chip_position(i);
        const QVector3D r = cam.axis_x(), u = cam.axis_y();
        const double half = DiceZoneFrames::CHIP_W / 2, top = DiceZoneFrames::CHIP_W, foot = 0.1 * top;
        QList<Vec3> out;
        for (const double dx : {-half, half})
            for (const double dy : {-foot, top})
                out << base + Vec3{dx * r.x() + dy * u.x(), dx * r.y() + dy * u.y(), dx * r.z() + dy * u.z()};
        return out;
    }
    static QMap<QString, QString> multipliers() { return {{"m1", "2.00"}, {"m2", "3.00"}, {"m3", "4.00"}}; }
    // Deer and fish win.
    static QStringList dice() { return {"deer", "fish", "fish"}; }
};

struct JhandiScreenGame {
    using Probe = JhandiScreenProbe;
    using Null = JhandiNullStage;
    static const DiceBowl::Game& g() { return JhandiMundaRules::game(); }
    static constexpr const DiceTablePrint::Geometry& print = JhandiTable::PRINT;
    // The corners of zone i's tallest stack of 3D chips.
    static QList<Vec3> chip_bounds(int i, const Camera3D&) {
        const Vec3 base = JhandiStage::chip_point(i);
        // A full stack's height is the chip limit times the thickness of one chip, which is given
        // as a share of the radius. The loops then yield the eight corners of the box around it.
        const double r = JhandiStage::CHIP_R, h = JhandiStage::CHIP_MAX * ChipStack3D::THICK * r;
        QList<Vec3> out;
        for (const double dx : {-r, r})
            for (const double dz : {-r, r})
                for (const double y : {0.0, h}) out << base + Vec3{dx, y, dz};
        return out;
    }
    // The keys start at m2, in line with dice() below: hukum and pan, each shown twice, win, while
    // the single munda and et do not.
    static QMap<QString, QString> multipliers() {
        return {{"m2", "2.00"}, {"m3", "3.00"}, {"m4", "4.00"}, {"m5", "5.00"}, {"m6", "6.00"}};
    }
    // Hukum and pan win.
    static QStringList dice() { return {"hukum", "hukum", "pan", "pan", "munda", "et"}; }
};

template <class Game>
QString Game_symbol(int i) {
    return Game::g().symbols[size_t(i)];
}

template <class Game>
class DiceBowlScreenTest : public DiceScreenFixture<typename Game::Probe> {
protected:
    using Fixture = DiceScreenFixture<typename Game::Probe>;
    // The multipliers are put on the rounds before set_round hands them to the server. No screen
    // is opened here, so a test can still replace a round or the limits first.
    void SetUp() override {
        Fixture::SetUp();
        this->r1 = Fixture::with_multipliers(this->r1, Game::g(), Game::multipliers());
        this->r2 = Fixture::with_multipliers(this->r2, Game::g(), Game::multipliers());
        this->set_round(this->r1, this->r2);
        this->set_limits("10.00", "5000.00");
    }
    typename Game::Probe* s() const { return this->screen.get(); }
    const typename Game::Null* stage() const {
        // The cast holds because the probe's factory makes this very type of stage.
        return static_cast<const typename Game::Null*>(s()->table()->dice_stage());
    }
    // Zones come out in ascending order, and comparing the list with winning_zones() compares the
    // order too.
    QList<int> lit_zones() const {
        QList<int> out;
        for (int i = 0; i < DiceBowl::SIDES; ++i)
            if (stage()->zone(i).frame) out << i;
        return out;
    }
    QList<int> winning_zones() const { return DiceBowl::winning_faces(Game::g(), faces()); }
    // Turns the symbols of dice() into face indices, one for each die, so a symbol shown twice
    // appears twice.
    static QList<int> faces() {
        QList<int> f;
        for (const QString& d : Game::dice()) f << DiceBowl::face_of(Game::g(), d);
        return f;
    }
    // Round 1's betting closed: the shaker covers its dice.
    void lock_round_1() {
        // Half a second past the close gives the screen time to notice it and change its phase.
        this->run(this->CLOSE_1 + 500);
        ASSERT_EQ(s()->phase, RoundPhase::LOCKED);
    }
    // Round 1's dice thrown and landed while its shaker covered them.
    void land_round_1() {
        lock_round_1();
        // The row is marked live so that the dice are thrown. The wait of up to 15 s is for the
        // landing, not for the delivery.
        s()->deliver(Fixture::dice_row(Game::g(), "r1", 1, Game::dice(), this->server_now()), true);
        ASSERT_TRUE(this->run_until([&] { return s()->landings == 1; }, 15000));
    }
    // Brings widgets with different parents into the screen's coordinates, so that their
    // rectangles can be compared.
    QRect in_screen(const QWidget* w) const { return QRect(w->mapTo(s(), QPoint(0, 0)), w->size()); }
};

using ScreenGames = ::testing::Types<BauScreenGame, JhandiScreenGame>;
class ScreenGameNames {
public:
    template <class T>
    static std::string GetName(int) {
        // Names the two instances in the test output, which would otherwise be numbered.
        return std::is_same_v<T, BauScreenGame> ? "Bau" : "Jhandi";
    }
};
TYPED_TEST_SUITE(DiceBowlScreenTest, ScreenGames, ScreenGameNames);

TYPED_TEST(DiceBowlScreenTest, BottomBarHasTheOtherGamesSizes) {
    this->open_screen();
    auto* s = this->s();
    for (GlossButton* b : {s->undo_button(), s->clear_button(), s->repeat_button(), s->double_button()}) {
        ASSERT_TRUE(b);
        EXPECT_EQ(b->height(), 56) << b->text().toStdString();
        EXPECT_EQ(b->font_size, 17) << b->text().toStdString();
    }
    EXPECT_EQ(s->place_button()->height(), 62);
    EXPECT_EQ(s->place_button()->font_size, 22);
    // The TOTAL STAKE amount.
    KitLabel* total = nullptr;
    for (KitLabel* l : s->template findChildren<KitLabel*>())
        if (l->text() == s->total_text() && l->font().pixelSize() > 20) total = l;
    ASSERT_TRUE(total);
    EXPECT_EQ(total->font().pixelSize(), 24);
}

// The screen is laid out at 1280x720 and the stage scales that picture to
// the window (720x405, 972x546, 1920x1080), so the layout is the one of
// every window size.
TYPED_TEST(DiceBowlScreenTest, EveryChipShowsWholeBesideTheStatusText) {
    struct Case {
        const char* name;
        const char* min;
        const char* max;
    };
    // Different limits lead to different chip rows, so each range is laid out and measured in the
    // same open screen.
    const Case cases[] = {
        {"10 to 5,000", "10.00", "5000.00"},
        {"10 to 100,000", "10.00", "100000.00"},
        {"1 to 1,000", "1.00", "1000.00"},
    };
    this->open_screen();
    auto* s = this->s();
    ChipRow* row = s->template findChild<ChipRow*>();
    ASSERT_TRUE(row);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        this->set_limits(c.min, c.max);
        // The screen is already open when the limits change, so it is given 4 s to take them up
        // and rebuild its chips before they are read.
        this->run(4000);
        const QList<ChipButton*>& chips = s->chip_buttons();
        ASSERT_FALSE(chips.isEmpty());
        const QRect row_rect = this->in_screen(row);
        for (int i = 0; i < chips.size(); ++i) {
            const QRect r = this->in_screen(chips[i]);
            EXPECT_EQ(chips[i]->size(), QSize(DiceBowlScreen::CHIP_W, DiceBowlScreen::CHIP_H)) << "chip " << i;
            EXPECT_TRUE(row_rect.contains(r)) << "chip " << i;
            // QRect::right() is the last column inside, so chips may touch but not overlap: one 60
            // px wide at 0 has right() 59 and the next may start at 60.
            if (i > 0) EXPECT_LE(this->in_screen(chips[i - 1]).right(), r.left() - 1) << "chip " << i;
        }
        KitLabel* status = s->status_label();
        ASSERT_TRUE(status);
        EXPECT_LT(row_rect.right(), this->in_screen(status).left());
        // Nothing of the bar is pushed out of the screen.
        EXPECT_LE(this->in_screen(s->place_button()).right(), s->width());
    }
}

// A zone's chips and their amount read as that zone's: nothing of them lies
// on the line to the next zone or past the table's edge.
TYPED_TEST(DiceBowlScreenTest, EachZonesChipsAndAmountStandInsideTheirZone) {
    // Outline, chip corners and pill corners all go through the stage's camera and are compared as
    // screen points, so perspective is taken into account.
    this->open_screen();
    const typename TypeParam::Null* st = this->stage();
    ASSERT_TRUE(st->camera());
    const DiceTablePrint::Geometry& print = TypeParam::print;
    // The pill of the widest amount a zone shows.
    const double pill_w = DiceTablePrint::pill_width(print, Points::format(100000000)) / FeltArt::PX;
    const double pill_h = print.pill_h / FeltArt::PX;
    for (int i = 0; i < DiceBowl::SIDES; ++i) {
        SCOPED_TRACE(i);
        const QPolygonF zone(st->zone_outline(i));
        for (const Vec3& p : TypeParam::chip_bounds(i, *st->camera()))
            EXPECT_TRUE(zone.containsPoint(st->screen_of(p), Qt::OddEvenFill))
                << "chip corner " << p.x << ", " << p.y << ", " << p.z;
        const Vec3& c = DiceRollPlan::ZONES[size_t(i)];
        for (const double dx : {-pill_w / 2, pill_w / 2})
            for (const double dz : {-pill_h / 2, pill_h / 2}) {
                // The pill lies flat on the table, shifted along z from the zone's centre, so its
                // corners differ in x and z only.
                const Vec3 p = c + Vec3{dx, 0, print.pill_dz + dz};
                EXPECT_TRUE(zone.containsPoint(st->screen_of(p), Qt::OddEvenFill))
                    << "pill corner " << p.x << ", " << p.z;
            }
        // The stack stands clear of the amount it carries.
        double chip_left = 1e9;
        // Finds the chips' leftmost reach from the zone's centre. It must exceed half the pill's
        // width, which puts the whole stack to the right of the amount.
        for (const Vec3& p : TypeParam::chip_bounds(i, *st->camera())) chip_left = std::min(chip_left, p.x - c.x);
        EXPECT_GT(chip_left, pill_w / 2);
    }
}

TYPED_TEST(DiceBowlScreenTest, TapsWhileBettingIsClosedShowOneToastAtATime) {
    const QString closed = "Betting is closed for this round.";
    // Nothing takes bets from round 1's close until 20 s.
    this->r2 = this->round_json("r2", 2, "open", this->T0 + 20000, this->T0 + 30000, this->T0 + 32000);
    this->set_round(this->r1, this->r2);
    this->open_screen();
    auto* s = this->s();
    s->choose_chip(1000);
    this->lock_round_1();
    // Five refused taps fall within 750 ms, while the first toast is still up, so a toast for each
    // tap would show as a count above one.
    for (int i = 0; i < 5; ++i) {
        s->stage_symbol(Game_symbol<TypeParam>(i));
        this->run(150);
    }
    EXPECT_EQ(this->toasts_with(closed), 1);
    // Once it has gone, the next tap says it again.
    this->run(4000);
    ASSERT_EQ(this->toasts_with(closed), 0);
    s->stage_symbol(Game_symbol<TypeParam>(1));
    EXPECT_EQ(this->toasts_with(closed), 1);
    // Refused taps must leave nothing on the slip, though a chip was chosen.
    EXPECT_EQ(s->slip->total(), 0);
}

TYPED_TEST(DiceBowlScreenTest, WinnersGoDarkWhenTheNextRoundsBettingOpens) {
    // Round 2 opens well after round 1's dice have landed and its banner closed.
    this->r2 = this->round_json("r2", 2, "open", this->T0 + 20000, this->T0 + 30000, this->T0 + 32000);
    // The round was built anew, so the multipliers that SetUp gave the old one have to be added
    // again.
    this->r2 = this->with_multipliers(this->r2, TypeParam::g(), TypeParam::multipliers());
    this->set_round(this->r1, this->r2);
    this->open_screen();
    this->land_round_1();
    this->run(100);
    EXPECT_EQ(this->lit_zones(), this->winning_zones());
    // Both conditions are needed: the screen must have moved on to round 2 and that round must be
    // taking bets.
    ASSERT_TRUE(this->run_until([&] { return this->s()->round.uuid == "r2" && this->s()->accepts_bets(); }, 30000));
    this->run(100);
    EXPECT_TRUE(this->lit_zones().isEmpty());
    // The dice lose their light together with the zones' frames.
    for (int i = 0; i < this->s()->table()->faces().size(); ++i) EXPECT_FALSE(this->stage()->die(i).lit) << i;
}

TYPED_TEST(DiceBowlScreenTest, DiceLandingInTheNextRoundsBettingGoDarkWithTheirBanner) {
    // Round 2 opens at 8 s, while round 1's dice are still under the shaker.
    this->open_screen();
    this->land_round_1();
    // Round 2 is already current and open when round 1's dice land, so the opening of betting
    // cannot be what darkens the winners; the banner's closing has to do it.
    ASSERT_EQ(this->s()->round.uuid, "r2");
    ASSERT_TRUE(this->s()->accepts_bets());
    this->run(100);
    EXPECT_EQ(this->lit_zones(), this->winning_zones());
    ASSERT_TRUE(this->run_until([&] { return !this->s()->banner()->isVisible(); }, 10000));
    this->run(100);
    // Betting is still open here, so the lights did not go out merely because round 2 closed.
    ASSERT_TRUE(this->s()->accepts_bets());
    EXPECT_TRUE(this->lit_zones().isEmpty());
}

TYPED_TEST(DiceBowlScreenTest, StatusSaysSendingOnlyOfWhatPlaceSent) {
    bool held = true;
    this->override_reply = [&](const SeenRequest& r) -> std::optional<ScriptedReply> {
        // Only the bet itself is held back; other requests are answered as usual so that the
        // screen keeps working. The flag is read by reference at each request, which lets the test
        // lift the hold later.
        if (held && r.method == "POST" && r.path.endsWith("/bets")) return this->hold();
        return this->as_usual();
    };
    this->open_screen();
    auto* s = this->s();
    s->choose_chip(1000);
    s->stage_symbol(Game_symbol<TypeParam>(0));
    // Shared, so that the coroutine can still set it should it outlive this scope.
    auto done = std::make_shared<bool>(false);
    // The screen and the flag are passed as arguments, not captured. Arguments are kept in the
    // coroutine's frame, while captures would sit in a lambda object that is gone after this
    // statement, with the coroutine still suspended.
    [](typename TypeParam::Probe* p, std::shared_ptr<bool> d) -> QCoro::Task<> {
        co_await p->place_symbols();
        *d = true;
    }(s, done);
    // Waiting for the request's body makes sure that the bet is out before the status text is
    // read.
    ASSERT_TRUE(this->run_until([&] { return this->bet_bodies().size() == 1; }, 5000));
    EXPECT_TRUE(s->status_text().startsWith("Sending " + Points::format(1000) + "\u2026")) << s->status_text().toStdString();
    EXPECT_FALSE(s->status_text().contains("Staged"));
    EXPECT_FALSE(s->status_text().contains("placed"));
    // Chips staged while the bet is out are not being sent.
    s->choose_chip(5000);
    // The new chips go on another symbol with another amount, 5000 against 1000, so a status that
    // mixed the two up would show a wrong sum.
    s->stage_symbol(Game_symbol<TypeParam>(1));
    const QStringList lines = s->status_text().split('\n');
    ASSERT_EQ(lines.size(), 2) << s->status_text().toStdString();
    EXPECT_TRUE(lines[0].startsWith("Sending " + Points::format(1000) + "\u2026")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("Staged " + Points::format(5000) + " (not sent)")) << lines[1].toStdString();
    held = false;
    ASSERT_TRUE(this->run_until([&] { return *done; }, 30000));
    this->run(300);
    const QStringList after = s->status_text().split('\n');
    ASSERT_EQ(after.size(), 2) << s->status_text().toStdString();
    // Only the bet that was sent counts as placed; the 5000 staged meanwhile stay on the second
    // line.
    EXPECT_EQ(after[0], "1 bet placed \u00b7 " + Points::format(1000) + " \u2713");
    EXPECT_TRUE(after[1].startsWith("Staged " + Points::format(5000) + " (not sent)")) << after[1].toStdString();
}

TYPED_TEST(DiceBowlScreenTest, WinningStacksFlyToTheBalanceChipsCoin) {
    this->open_screen();
    auto* s = this->s();
    QWidget* layer = s->effects_layer();
    ASSERT_TRUE(layer);
    // Where each flying picture was first and last put; the coins of the
    // win fly as well, from the dice.
    struct Track {
        // Both start out at the same point, so a picture that is put down once and never moved has
        // equal ends.
        QPoint first, last;
    };
    std::vector<Track> tracks;
    // Follows each picture by its Move events. The first one stores an index into the list as a
    // property of the widget, and later ones overwrite that entry's last point.
    struct Watch : QObject {
        std::vector<Track>* out;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Move) {
                const QPoint c = static_cast<QWidget*>(o)->geometry().center();
                const QVariant i = o->property("track");
                if (!i.isValid()) {
                    o->setProperty("track", int(out->size()));
                    out->push_back({c, c});
                } else {
                    (*out)[size_t(i.toInt())].last = c;
                }
            }
            // Returning false lets the event go on to the widget, so watching does not disturb the
            // flight.
            return false;
        }
    } watch;
    watch.out = &tracks;
    // The flying pictures do not exist yet, so the layer is watched for new children and each gets
    // the Move filter as it is added, before it is first placed.
    struct Adopt : QObject {
        QObject* watch;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::ChildAdded) static_cast<QChildEvent*>(e)->child()->installEventFilter(watch);
            return false;
        }
    } adopt;
    adopt.watch = &watch;
    layer->installEventFilter(&adopt);

    const QString sym = Game_symbol<TypeParam>(0);
    // The stake must stand in settling before the settlement is shown, since those are the stacks
    // that fly.
    s->table()->settling = {{sym, 1000}};
    s->_on_settlement_shown(1000, 2000);
    this->run(1500);
    layer->removeEventFilter(&adopt);
    // Table and layer have no direct parent relation to rely on, so the stack's anchor is mapped
    // through the window they share.
    const QPointF start = layer->mapFrom(s->window(), s->table()->mapTo(s->window(), s->table()->chip_anchor(sym).toPoint()));
    BalanceChip* chip = s->balance();
    const QPointF coin = layer->mapFrom(s->window(), chip->coin_global_center().toPoint());
    const QPointF pill = layer->mapFrom(s->window(), chip->mapTo(s->window(), chip->rect().center()));
    // Coin and chip centre must lie apart; otherwise a stack flying to the middle of the chip
    // would pass for one reaching the coin.
    ASSERT_GT(QLineF(coin, pill).length(), 10.0);
    int stacks = 0;
    for (const Track& t : tracks) {
        // Pictures that began more than 30 px from the stack are the win's coins, which start from
        // the dice and are not judged here.
        if (QLineF(QPointF(t.first), start).length() > 30) continue;
        ++stacks;
        EXPECT_LE(QLineF(QPointF(t.last), coin).length(), 1.5);
    }
    // Had nothing started at the stack, the loop would have checked nothing, so at least one
    // flight is required.
    EXPECT_GT(stacks, 0);
    EXPECT_TRUE(s->table()->settling.isEmpty());
}

}  // namespace
