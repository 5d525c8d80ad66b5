/*
 * Builds a single screen that shows the interface kit: buttons, timer rings, toasts, a modal,
 * fields, badges and navigation, each in a titled card. Everything is made in the constructor on a
 * six-column grid, with sample texts and with states forced directly on the widgets. Widgets that
 * are needed again later are kept in members. A see-through layer on top covers the whole screen,
 * and resizeEvent() keeps it at full size and in front.
 */
#include "kit_gallery.h"

#include "services/router.h"
#include "ui/components/balance_chip.h"
#include "ui/components/bottom_nav.h"
#include "ui/components/brand_mark.h"
#include "ui/components/gloss_button.h"
#include "ui/components/modal.h"
#include "ui/components/timer_ring.h"
#include "ui/kit_box.h"
#include "ui/kit_check_box.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"
#include "ui/portrait_screen.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The content takes the stretch, so it fills the card when a taller neighbour in the same grid row
// makes it grow.
KitPanel* section(const QString& title, QWidget* content) {
    KitPanel* card = UiKit::card(UiKit::PANEL, 22, 20);
    KitBox* column = UiKit::vbox(12);
    column->add(UiKit::label(title.toUpper(), 16, UiKit::MUTED, true));
    column->add(content, 1);
    card->add(column);
    return card;
}

KitLabel* caption(const QString& text) {
    KitLabel* l = UiKit::label(text, 15, UiKit::MUTED);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// The alignment is for the widget only; the caption under it stays centred. Because the widget is
// aligned, it keeps its own size and is not stretched to the width of the text.
QWidget* with_caption(QWidget* w, const QString& text, Qt::Alignment align = Qt::AlignHCenter) {
    KitBox* b = UiKit::vbox(6);
    b->add(w, 0, align);
    b->add(caption(text));
    return b;
}
}  // namespace

// Six columns let rows be split differently: the header takes all six, the button cards three and
// three, the next row two each, and the last row two and four.
KitGallery::KitGallery(QWidget* parent) : ScreenBase(parent) {
    setObjectName(QStringLiteral("kit_gallery"));
    setup_frame(UiKit::BG_2, UiKit::BG, 28);
    auto* grid_host = new QWidget;
    auto* grid = new QGridLayout(grid_host);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(20);
    content_layout()->addWidget(grid_host);

    // Header: the emblem and the title.
    KitBox* head = UiKit::hbox(18);
    brand = new BrandMark;
    brand->setFixedSize(72, 72);
    head->add(brand);
    KitBox* titles = UiKit::vbox(2);
    titles->add(UiKit::title(QStringLiteral("Interface kit"), 36));
    titles->add(UiKit::label(QStringLiteral("Play for fun · virtual points only"), 18, UiKit::TEXT_SOFT));
    head->add(titles, 1);
    // The header's balance chip comes first in the list; the two in the chips card follow it.
    chips.append(new BalanceChip(26));
    head->add(chips.last(), 0, Qt::AlignVCenter);
    grid->addWidget(head, 0, 0, 1, 6);

    // Kit buttons: normal, pressed, disabled.
    auto* kit_buttons = new QWidget;
    auto* kb = new QGridLayout(kit_buttons);
    kb->setContentsMargins(0, 0, 0, 0);
    kb->setSpacing(12);
    const QStringList states{"normal", "pressed", "disabled"};
    // Column 0 is left for the row names, so state 0 goes to column 1. The same three states head
    // the gloss buttons further down.
    for (int col = 0; col < 3; ++col) kb->addWidget(caption(states[col]), 0, col + 1);
    // Pairs a row name with the function that builds its button. This works because all four
    // builders take a text and a height and return a QPushButton.
    struct Maker {
        QString name;
        QPushButton* (*make)(const QString&, int);
    };
    const Maker makers[] = {{"primary", &UiKit::primary},
                            {"secondary", &UiKit::secondary},
                            {"ghost", &UiKit::ghost},
                            {"danger", &UiKit::danger}};
    int row = 1;
    for (const Maker& m : makers) {
        kb->addWidget(caption(m.name), row, 0);
        for (int col = 0; col < 3; ++col) {
            QPushButton* b = m.make(m.name == "primary" ? QStringLiteral("Sign in") : QStringLiteral("Continue"), 60);
            // setDown() only makes the button look pressed; it sends no pressed or clicked signal,
            // so nothing is triggered.
            if (col == 1) b->setDown(true);
            if (col == 2) b->setEnabled(false);
            kb->addWidget(b, row, col + 1);
        }
        ++row;
    }
    grid->addWidget(section(QStringLiteral("Kit buttons"), kit_buttons), 1, 0, 1, 3);

    // Gloss buttons: the four looks in the three states.
    auto* gloss = new QWidget;
    auto* gl = new QGridLayout(gloss);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->setSpacing(12);
    for (int col = 0; col < 3; ++col) gl->addWidget(caption(states[col]), 0, col + 1);
    // The texts are plain char strings read as Latin-1 below, so other characters would come out
    // wrong.
    const struct {
        const char* name;
        GlossButton::Look look;
        const char* text;
    } looks[] = {{"GOLD", GlossButton::Look::GOLD, "PLACE BET"},
                 {"DARK", GlossButton::Look::DARK, "Rules"},
                 {"DANGER", GlossButton::Look::DANGER, "Clear"},
                 {"GHOST", GlossButton::Look::GHOST, "Fairness"}};
    // The counter is shared with the kit buttons and must start again at 1, below the heading row
    // of this second grid.
    row = 1;
    for (const auto& l : looks) {
        gl->addWidget(caption(QString::fromLatin1(l.name)), row, 0);
        for (int col = 0; col < 3; ++col) {
            auto* b = new GlossButton(QString::fromLatin1(l.text), l.look, 60, 20);
            if (col == 1) b->setDown(true);
            if (col == 2) b->setEnabled(false);
            // Collects the three gold buttons in the order normal, pressed, disabled.
            if (l.look == GlossButton::Look::GOLD) gold_buttons.append(b);
            gl->addWidget(b, row, col + 1);
        }
        ++row;
    }
    grid->addWidget(section(QStringLiteral("Gloss buttons"), gloss), 1, 3, 1, 3);

    // Timer rings: normal, urgent, compact, locked.
    KitBox* ring_row = UiKit::hbox(16);
    // Makes one ring, keeps it in rings and adds it to the row with its caption. It captures by
    // reference, so it may be used only while this constructor runs. The lock is set after the
    // state.
    auto add_ring = [&](int side, double frac, const QString& secs, const QString& text, const QColor& color,
                        bool urgent, bool locked, const QString& label) {
        auto* ring = new TimerRing;
        ring->setFixedSize(side, side);
        ring->set_state(frac, secs, text, color, urgent);
        ring->set_locked(locked);
        rings.append(ring);
        ring_row->add(with_caption(ring, label), 0, Qt::AlignVCenter);
    };
    add_ring(116, 0.72, "18", "draw in", UiKit::GOLD, false, false, "betting");
    add_ring(116, 0.12, "3", "closing", UiKit::GOLD, true, false, "urgent");
    add_ring(84, 0.45, "9", "draw in", UiKit::SUCCESS, false, false, "compact");
    // The locked ring is shown empty, with a fraction of 0 and the lock set; the others have time
    // left and no lock.
    add_ring(116, 0.0, "0", "locked", UiKit::WARNING, false, true, "locked");
    ring_row->add_stretch();
    grid->addWidget(section(QStringLiteral("Timer ring"), ring_row), 2, 0, 1, 2);

    // Toasts of the four kinds.
    KitBox* toast_column = UiKit::vbox(8);
    // Kinds and texts are matched by index and the loop counts the kinds, so a new kind needs a
    // text at the same place.
    const QStringList kinds{"info", "success", "warn", "error"};
    const QStringList texts{"Bets are open for this round.", "Password changed. Sign in again.",
                            "This game is not available in this version.",
                            "The server is not responding. Check your connection and try again."};
    for (int i = 0; i < kinds.size(); ++i) {
        // The toast panels are built directly and put in the card like other widgets, so they stay
        // in place here and no router object is needed.
        KitPanel* t = Router::build_toast(texts[i], kinds[i], 460);
        toast_column->add(t, 0, Qt::AlignHCenter);
    }
    grid->addWidget(section(QStringLiteral("Toasts"), toast_column), 2, 2, 1, 2);

    // The modal dialog, on a host of its own so the rest stays visible.
    modal_host = new QWidget;
    // The sample rows alone could leave the host too low for the dialog that opens on it, so a
    // minimum height is set.
    modal_host->setMinimumHeight(300);
    auto* host_layout = new QVBoxLayout(modal_host);
    host_layout->setContentsMargins(16, 16, 16, 16);
    KitBox* backdrop_rows = UiKit::vbox(10);
    for (int i = 0; i < 4; ++i)
        backdrop_rows->add(PortraitScreen::kv_row(QStringLiteral("Round #%1").arg(1204 + i), QStringLiteral("Won")));
    host_layout->addWidget(backdrop_rows);
    host_layout->addStretch();
    grid->addWidget(section(QStringLiteral("Modal"), modal_host), 2, 4, 1, 2);

    // Balance chips, fields, check boxes and badges.
    KitBox* misc = UiKit::vbox(12);
    KitBox* chip_row = UiKit::hbox(12);
    chips.append(new BalanceChip(24));
    chip_row->add(with_caption(chips.last(), "balance", Qt::AlignLeft));
    // Kept under its own name as well as in the list, so the chip that shows a payout being held
    // can be reached without counting; it is the third in chips.
    held_chip = new BalanceChip(20);
    chips.append(held_chip);
    chip_row->add(with_caption(held_chip, "holding a payout", Qt::AlignLeft));
    chip_row->add_stretch();
    misc->add(chip_row);
    misc->add(UiKit::field(QStringLiteral("Username")));
    KitBox* checks = UiKit::hbox(24);
    checks->add(UiKit::check_box(QStringLiteral("Save password"), true));
    checks->add(UiKit::check_box(QStringLiteral("Sound"), false));
    checks->add_stretch();
    misc->add(checks);
    KitBox* badges = UiKit::hbox(8);
    for (const char* state : {"won", "lost", "void", "accepted", "sending"})
        badges->add(UiKit::badge(state, UiKit::at(UiKit::status_color(state), 22), UiKit::status_color(state), 16));
    badges->add_stretch();
    misc->add(badges);
    grid->addWidget(section(QStringLiteral("Chips, fields, marks"), misc), 3, 0, 1, 2);

    // The bottom navigation, wallet active.
    KitBox* nav_box = UiKit::vbox(12);
    nav_box->add(new BottomNav(QStringLiteral("wallet")));
    nav_box->add(new BottomNav(QStringLiteral("settings")));
    KitBox* marks = UiKit::hbox(24);
    for (int side : {40, 72, 110}) {
        auto* mark = new BrandMark;
        mark->setFixedSize(side, side);
        // A different angle for each size: 40 gives about 1.33, 72 gives 2.4 and 110 about 3.67.
        mark->set_angle(side / 30.0);
        marks->add(with_caption(mark, QStringLiteral("emblem %1").arg(side)), 0, Qt::AlignBottom);
    }
    marks->add_stretch();
    nav_box->add(marks);
    nav_box->add_stretch();
    grid->addWidget(section(QStringLiteral("Bottom navigation"), nav_box), 3, 2, 1, 4);

    modal = new Modal(QStringLiteral("Exit Mirovel?"), 420);
    KitBox* buttons = UiKit::hbox(12);
    for (QPushButton* b : {UiKit::secondary(QStringLiteral("Stay")), UiKit::primary(QStringLiteral("Exit"))}) {
        // Ignoring the width each button asks for, with equal stretch, makes "Stay" and "Exit"
        // equally wide whatever their texts.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        buttons->add(b, 1);
    }
    modal->body()->add(buttons);
    // Opened on the host inside the card and not on the whole screen, after the host's rows are in
    // place, so the rest of the gallery stays uncovered.
    modal->open_on(modal_host);

    // The layer is a direct child of the screen and in no layout, so its size has to be set by
    // hand, here and at every resize. It lets mouse events through; otherwise it would take the
    // clicks meant for the widgets under it.
    effects_layer = new QWidget(this);
    effects_layer->setAttribute(Qt::WA_TransparentForMouseEvents);
    effects_layer->setGeometry(rect());
    // Equal stretch for all six columns keeps the spans in proportion, so a card over three
    // columns gets about half the width.
    for (int c = 0; c < 6; ++c) grid->setColumnStretch(c, 1);
    // Row 4 is empty and takes the spare height, which keeps the cards together at the top.
    grid->setRowStretch(4, 1);
}

// The base class handles the resize first, then the layer is fitted to the new size. A resize that
// arrives while there is no layer skips that part. Raising it puts it back in front of any sibling
// that was stacked above it.
void KitGallery::resizeEvent(QResizeEvent* event) {
    ScreenBase::resizeEvent(event);
    if (effects_layer) {
        effects_layer->setGeometry(rect());
        effects_layer->raise();
    }
}
