/*
 * Lays out one tall screen of titled cards in a two-column grid and fills them with kit widgets
 * fed fixed sample data, plus two local widgets that paint chips and dice straight through the
 * drawing helpers. The constructor builds and places everything and keeps pointers to the widgets
 * that still need a state. start() then goes through those pointers by index, so the order in
 * which the constructor appends widgets must match the order start() and the captions expect. Call
 * start() once the screen is laid out, because it reads where the casino table stands in its
 * window.
 */
#include "game_kit_gallery.h"

#include "games/kit/pieces/chip_art.h"
#include "games/kit/pieces/chip_button.h"
#include "games/kit/pieces/chip_row.h"
#include "games/kit/pieces/gullak_burst.h"
#include "games/kit/pieces/gullak_meter.h"
#include "games/kit/screen/casino_stage.h"
#include "games/kit/screen/last_win_box.h"
#include "games/kit/screen/mini_ball.h"
#include "games/kit/screen/result_history_row.h"
#include "games/kit/screen/result_reveal.h"
#include "ui/components/die_3d.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"
#include "ui/ui_kit.h"

#include <QGridLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {
// The content gets the stretch, so it takes the height left under the heading when the grid makes
// the card taller than it needs to be.
KitPanel* section(const QString& title, QWidget* content) {
    KitPanel* card = UiKit::card(UiKit::PANEL, 22, 18);
    KitBox* column = UiKit::vbox(10);
    column->add(UiKit::label(title.toUpper(), 16, UiKit::MUTED, true));
    column->add(content, 1);
    card->add(column);
    return card;
}

KitLabel* caption(const QString& text, int size = 14) {
    KitLabel* l = UiKit::label(text, size, UiKit::MUTED);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// Stacks painted with ChipArt: isometric stacks, casino stacks and pills.
class ChipShowcase : public QWidget {
public:
    // The painting below uses fixed heights down to the labels' lower edge at 290, so a lower
    // widget would cut them off. Only the horizontal spacing follows the widget's size.
    ChipShowcase() { setMinimumSize(720, 300); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        // Amounts are in hundredths of a point: 7550 is 75.50 and 1234500 is 12,345, as the
        // caption in the constructor spells out.
        const qint64 amounts[] = {50, 700, 7550, 1234500, 2500000, 7000000};
        // Seven columns for six amounts: the last one is kept for the pending stake. At the
        // minimum width of 720 a column is about 103 px wide and the first centre falls near x =
        // 51.
        const double step = width() / 7.0;
        p.setFont(UiKit::sized(UiKit::default_font(), 13));
        for (int i = 0; i < 6; ++i) {
            const double x = step * (i + 0.5);
            // The returned top depends on the stack drawn, so the amount is placed from it, 20 px
            // higher, instead of at a fixed height.
            const double top = ChipArt::draw_stack(p, QPointF(x, 120), 64, amounts[i]);
            ChipArt::draw_amount(p, QPointF(x, top - 8 - 12), amounts[i], QColor::fromRgbF(0, 0, 0, 0.6f));
            ChipArt::draw_casino_stack(p, QPointF(x, 250), 70, amounts[i], 1.0, 6, 7 * i);
            p.setPen(UiKit::MUTED);
            // The label counts the chips the amount breaks down into, with a singular form for
            // exactly one.
            p.drawText(QRectF(x - step / 2, 270, step, 20), Qt::AlignCenter, ChipArt::breakdown(amounts[i]).size() == 1
                                                                                 ? QStringLiteral("1 chip")
                                                                                 : QStringLiteral("%1 chips").arg(
                                                                                       ChipArt::breakdown(amounts[i]).size()));
        }
        // A pending stake, drawn translucent over the spot.
        ChipArt::draw_casino_stack(p, QPointF(step * 6.5, 250), 70, 500000, 0.55, 6, 3);
        p.setPen(UiKit::MUTED);
        p.drawText(QRectF(step * 6, 270, step, 20), Qt::AlignCenter, QStringLiteral("pending"));
    }
};

// The drawn die on every face, slightly tilted, at the three detail levels.
class DieShowcase : public QWidget {
public:
    DieShowcase() { setMinimumSize(720, 250); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double step = width() / 6.0;
        // Faces count from 1, so the column centre is v - 0.5: at a width of 720 the step is 120
        // and face 1 stands at x = 60, face 6 at x = 660.
        for (int v = 1; v <= 6; ++v) {
            QMatrix4x4 tilt;
            // The angles are written in radians and rotate() takes degrees: 0.28 becomes about 16
            // degrees around x, and -0.22 below about -12.6 around z. Each rotate() multiplies
            // onto the matrix from the right, so swapping the two lines gives another tilt.
            tilt.rotate(float(0.28 * 180 / M_PI), 1, 0, 0);
            tilt.rotate(float(-0.22 * 180 / M_PI), 0, 0, 1);
            // The second argument runs from 0.8 for face 1 to 2.3 for face 6, so the big dice do
            // not all stand the same way.
            const QMatrix4x4 b = Die3D::basis_for(v, 0.5 + 0.3 * v) * tilt;
            Die3D::draw(p, QPointF(step * (v - 0.5), 70), 74, b, 2);
            // The two small dice share the column: their centres lie 28 px left and 30 px right of
            // its middle, 58 px apart for a size of 46.
            Die3D::draw(p, QPointF(step * (v - 0.5) - 28, 190), 46, Die3D::upright_basis(v, 0.2) * tilt, 1);
            Die3D::draw(p, QPointF(step * (v - 0.5) + 30, 190), 46, Die3D::basis_for(v) * tilt, 0);
        }
    }
};

// Builds one result in the JSON shape the history strip reads. Both uuids come from the round
// number, so rows are distinct only as long as the caller passes different rounds. The bonus and
// event keys are left out altogether when their flag is false.
QJsonObject result_row(int i, const QString& code, qint64 round, bool bonus = false, bool empty_event = false) {
    QJsonObject row{{"uuid", QStringLiteral("r-%1").arg(round)},
                    {"round", QJsonObject{{"uuid", QStringLiteral("round-%1").arg(round)}, {"round_number", round}}},
                    {"winning_outcome", QJsonObject{{"code", code}}},
                    {"generated_at", "2025-01-01T10:00:00Z"}};
    if (bonus) {
        row.insert("bonus_triggered", true);
        // The multiplier is sent as text with one decimal and cycles through 2, 3 and 4: row 2
        // gets "4.0", the B×4 tag named in the caption.
        row.insert("bonus_multiplier", QStringLiteral("%1.0").arg(2 + i % 3));
    }
    if (empty_event) {
        row.insert("empty_round_bonus", QJsonObject{{"type", "DISPLAY_ONLY_EMPTY_ROUND_BONUS"}, {"multiplier", 5}});
    }
    return row;
}

// One history strip to show: its palette, the lowest and highest number that palette covers, the
// sample results with the newest first, and the ball size and gap. The sample numbers should stay
// inside the range.
struct StripSpec {
    QString palette;
    int min_n, max_n;
    QList<int> numbers;
    double ball_d, gap;
};
}  // namespace

// Row 0 holds the title across both columns, rows 1 to 3 hold two cards each, and row 4 stays
// empty. The pointers kept in the members are for later access only; the widgets themselves belong
// to the Qt parents they are placed in.
GameKitGallery::GameKitGallery(QWidget* parent) : ScreenBase(parent) {
    setObjectName(QStringLiteral("game_kit_gallery"));
    setup_frame(UiKit::BG_2, UiKit::BG, 24);
    auto* grid_host = new QWidget;
    auto* grid = new QGridLayout(grid_host);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(18);
    content_layout()->addWidget(grid_host);

    KitBox* head = UiKit::vbox(2);
    head->add(UiKit::title(QStringLiteral("Game kit"), 36));
    head->add(UiKit::label(QStringLiteral("Chips, tokens, banners, gullak and the room every game shares"), 18,
                           UiKit::TEXT_SOFT));
    grid->addWidget(head, 0, 0, 1, 2);

    // Chips.
    KitBox* chips = UiKit::vbox(8);
    chips->add(new ChipShowcase);
    chips->add(caption(QStringLiteral("stacks of 0.50, 7, 75.50, 12,345, 25,000 and 70,000 points; casino stacks below, and a pending one")));
    auto* row = new ChipRow(8);
    // A selected chip's halo and raised ring reach past its button; the row
    // leaves them room, as a game screen's chip bar does.
    row->box()->setContentsMargins(0, 26, 0, 6);
    // start() relies on this order: it selects index 2, which is 1000 or 10 points, and disables
    // the last one, 1000000 or 10K. Adding or moving a value changes which chips show those states
    // and makes the caption wrong.
    const qint64 values[] = {100, 500, 1000, 5000, 10000, 50000, 100000, 250000, 1000000};
    for (qint64 v : values) {
        auto* b = new ChipButton(v);
        chip_buttons.append(b);
        row->add(b, {});
    }
    row->box()->addStretch(1);
    chips->add(row);
    chips->add(caption(QStringLiteral("chip row: 10 points selected, 10K disabled")));
    grid->addWidget(section(QStringLiteral("Chips"), chips), 1, 0);

    // Dice.
    KitBox* dice = UiKit::vbox(8);
    dice->add(new DieShowcase);
    dice->add(caption(QStringLiteral("faces 1 to 6 on top, tilted; detail 2 above, detail 1 and 0 below")));
    // Takes the spare height when the chips card in the same row is the taller one, so the dice
    // stay at the top.
    dice->add_stretch();
    grid->addWidget(section(QStringLiteral("Drawn die"), dice), 1, 1);

    // History strips.
    KitBox* strips_box = UiKit::vbox(4);
    const QList<StripSpec> specs{
        {"kadam", 1, 10, {7, 3, 10, 1, 5, 8, 2, 9, 4, 6}, 40, 8},
        {"roulette", 0, 37, {17, 0, 32, 37, 5, 26, 11, 3, 19, 8}, 36, 8},
        {"wheel12", 1, 12, {12, 1, 6, 9, 3, 11, 4, 7, 2, 10}, 30, 6},
        {"sud", 2, 12, {7, 3, 11, 8, 2, 12, 6, 9, 7, 5}, 34, 8},
        {"lucky", 3, 18, {10, 14, 3, 18, 9, 11, 16, 5, 12, 7}, 34, 8},
        {"andar_bahar", 1, 2, {1, 2, 2, 1, 1, 2, 1, 2, 2, 1}, 34, 8},
        {"ball12", 1, 12, {1, 8, 3, 12, 6, 9, 2, 11, 4, 7}, 30, 6},
        {"animal12", 1, 12, {8, 1, 12, 4, 6, 2, 10, 3, 7, 11}, 30, 6},
        {"card12", 1, 12, {1, 5, 9, 12, 2, 7, 11, 4, 8, 3}, 34, 6},
        {"titli", 1, 12, {5, 1, 7, 12, 3, 9, 2, 8, 10, 4}, 36, 8},
    };
    // The index also decides the round numbers and which strips carry tags, so moving an entry in
    // the list moves its tags too.
    for (int s = 0; s < specs.size(); ++s) {
        const StripSpec& spec = specs[s];
        auto* strip = new ResultHistoryRow;
        // Palette, range and sizes are set before sync(), so the strip already has them when the
        // rows arrive.
        strip->palette = spec.palette;
        strip->min_number = spec.min_n;
        strip->max_number = spec.max_n;
        strip->ball_d = spec.ball_d;
        strip->gap = spec.gap;
        QJsonArray rows;
        for (int i = 0; i < spec.numbers.size(); ++i) {
            const QString code = spec.palette == QLatin1String("roulette") && spec.numbers[i] == 37
                                     ? QStringLiteral("37")
                                     : QString::number(spec.numbers[i]);
            // Round numbers fall by one along a strip, newest first, and strips start 100 apart:
            // strip 1 runs from 8900 to 8891, so none repeat. The bonus goes on the third result
            // of strips 0, 3, 6 and 9, the empty-round event on the fifth result of strips 1, 5
            // and 9, so titli shows both.
            rows.append(result_row(i, code, 9000 - 100 * s - i, i == 2 && s % 3 == 0, i == 4 && s % 4 == 1));
        }
        strip->sync(rows);
        strips.append(strip);
        KitBox* line = UiKit::hbox(10);
        KitLabel* name = UiKit::label(spec.palette, 15, UiKit::TEXT_SOFT, true);
        // A fixed name width makes all strips start at the same x.
        name->setFixedWidth(110);
        line->add(name, 0, Qt::AlignVCenter);
        line->add(strip, 0, Qt::AlignVCenter);
        line->add_stretch();
        strips_box->add(line);
    }
    strips_box->add(caption(QStringLiteral("every built-in palette, newest left; B×4 and E×5 tags mark pool bonuses and empty-round events")));
    strips_box->add(caption(QStringLiteral("(titli draws its symbols once its game's images are packaged)")));
    grid->addWidget(section(QStringLiteral("Result history"), strips_box), 2, 0);

    // Gullak: meters and one frame of the burst.
    KitBox* gullak = UiKit::vbox(10);
    auto* meter_grid = new QWidget;
    auto* mg = new QGridLayout(meter_grid);
    mg->setContentsMargins(0, 0, 0, 0);
    mg->setSpacing(12);
    for (int i = 0; i < 4; ++i) {
        auto* m = new GullakMeter;
        meters.append(m);
        // Fills two by two in reading order: meter 1 goes top right and meter 2 bottom left. The
        // caption and the statuses in start() follow the same order.
        mg->addWidget(m, i / 2, i % 2, Qt::AlignLeft);
    }
    gullak->add(meter_grid);
    gullak->add(caption(QStringLiteral("filling at 42 %, at 99.9 %, over full at 150 % (hot), armed")));
    auto* burst_host = new QWidget;
    burst_host->setFixedSize(720, 420);
    // A plain child widget does not paint its own background, so without this the dark window
    // colour set below would not show behind the burst.
    burst_host->setAutoFillBackground(true);
    QPalette pal = burst_host->palette();
    pal.setColor(QPalette::Window, QColor(0x1a1030));
    burst_host->setPalette(pal);
    // The burst is a child of the host and is in no layout, so the host's fixed size gives it a
    // known area to play in.
    burst = new GullakBurst(burst_host);
    gullak->add(burst_host, 0, Qt::AlignHCenter);
    gullak->add(caption(QStringLiteral("the burst at its busiest: shards, crumbs and coins in flight, the amount counting up")));
    grid->addWidget(section(QStringLiteral("Gullak"), gullak), 2, 1);

    // Result banners.
    KitBox* banners_box = UiKit::vbox(8);
    const QStringList names{"rolling", "a win", "a loss", "a void round"};
    for (int i = 0; i < 4; ++i) {
        auto* host = new QWidget;
        // The banner's panel stands 78 px below the top of its screen.
        host->setFixedSize(720, 252);
        // Each banner gets a host of its own in place of a game screen, so the four can be seen
        // side by side rather than on top of each other.
        auto* b = new ResultReveal(host);
        // The palettes fit the numbers start() presents: 7 on the kadam banner and 37 on the
        // roulette one.
        b->palette = i == 1 ? QStringLiteral("kadam") : i == 2 ? QStringLiteral("roulette") : QStringLiteral("wheel12");
        banners.append(b);
        KitBox* line = UiKit::vbox(0);
        line->add(host);
        line->add(caption(QStringLiteral("banner: ") + names[i]));
        banners_box->add(line);
    }
    last_win = new LastWinBox(11, 24, 84);
    banners_box->add(last_win, 0, Qt::AlignLeft);
    grid->addWidget(section(QStringLiteral("Result banner"), banners_box), 3, 0);

    // The casino room: the hall behind the standard screens, and a table.
    KitBox* rooms = UiKit::vbox(8);
    auto* hall_host = new QWidget;
    hall_host->setFixedSize(720, 300);
    // Both stages are placed by hand because their hosts have no layout; the geometry has to
    // repeat the host's fixed size to fill it.
    hall = new CasinoStage(hall_host);
    hall->hall = true;
    hall->room_top = QColor(0x1b0f33);
    hall->room_bottom = QColor(0x07040f);
    hall->setGeometry(0, 0, 720, 300);
    rooms->add(hall_host);
    rooms->add(caption(QStringLiteral("the arcade hall")));
    auto* table_host = new QWidget;
    table_host->setFixedSize(720, 330);
    // This stage keeps its default look here. Its table and wheel rectangles come from start(),
    // when its position in the window can be read.
    casino = new CasinoStage(table_host);
    casino->setGeometry(0, 0, 720, 330);
    rooms->add(table_host);
    rooms->add(caption(QStringLiteral("the roulette room: rim, felt, wheel well and cushion")));
    rooms->add_stretch();
    grid->addWidget(section(QStringLiteral("Casino backdrop"), rooms), 3, 1);
    // The empty row takes any spare height, so the cards above are not pulled apart on a taller
    // screen.
    grid->setRowStretch(4, 1);
}

// Puts the widgets built by the constructor into the states their captions describe. The chip,
// burst, banner, last-win and casino parts are each guarded, so one whose widgets are absent is
// skipped and the rest still run.
void GameKitGallery::start() {
    // More than two buttons are needed for index 2, which also makes last() valid.
    if (chip_buttons.size() > 2) {
        chip_buttons[2]->set_selected(true);
        chip_buttons.last()->setEnabled(false);
    }
    // One status per meter, in the order the meters were added. The third goes past 100 on purpose
    // to show the over-full look, and the last differs by its state, not by its percentage.
    const QList<QJsonObject> statuses{
        {{"enabled", true}, {"progress_percent", 42.0}, {"state", "filling"}},
        {{"enabled", true}, {"progress_percent", 99.9}, {"state", "filling"}},
        {{"enabled", true}, {"progress_percent", 150}, {"state", "filling"}},
        {{"enabled", true}, {"progress_percent", 64}, {"state", "armed"}},
    };
    for (int i = 0; i < meters.size() && i < statuses.size(); ++i) meters[i]->apply_status(statuses[i]);
    if (burst) burst->play(2500, QJsonObject{{"total_cents", 10000}, {"players", 4}, {"round_number", 812}});
    // Each index stands for one state, so the block runs only with exactly the four banners the
    // constructor makes.
    if (banners.size() == 4) {
        banners[0]->begin(1287, true);
        // The bonus is set before present(), for the same round 1288, so the banner knows it when
        // the result appears.
        banners[1]->set_bonus(1288, BonusInfo::of(QJsonObject{{"bonus_triggered", true}, {"bonus_multiplier", "3"}}));
        banners[1]->present(1288, 7, true);
        // The second amount tells the two settled banners apart: 9000 here for the win, 0 below
        // for the loss.
        banners[1]->show_settlement(1000, 9000);
        banners[2]->present(1289, 37, true);
        banners[2]->show_settlement(1000, 0);
        banners[3]->show_void();
    }
    if (last_win) last_win->show_cents(900000);
    if (casino) {
        const QWidget* top = casino->window();
        // The rectangles handed to the stage are in window coordinates, so its own offset is
        // added: with the stage at (850, 1900) the table's corner is (874, 1934). They are worked
        // out once, and a later layout change does not update them. A stage that is itself the
        // window has offset zero.
        const QPointF origin = top && top != casino ? casino->mapTo(top, QPointF(0, 0)) : QPointF(0, 0);
        // As the roulette screen lays it out: the wheel on the table's left.
        casino->set_table(QRectF(origin + QPointF(24, 34), QSizeF(672, 280)), 0.08,
                          QRectF(origin + QPointF(58, 84), QSizeF(180, 164)));
    }
}
