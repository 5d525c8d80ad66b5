/*
 * Plays mock races in a race view above a strip of controls and, while auto_loop is on, lines up
 * the next one when a race ends. The constructor makes the view before the panel, because the
 * panel reads its graphics setting, and starts the first race last. New, repeated and automatic
 * races all go through _start, whose counter lets a delayed follow-up notice that it has been
 * overtaken. Picking a spot updates the dimming and the pick line, while the confirm button stays
 * disabled.
 */
#include "games/horse_race/horse_race_preview.h"

#include "core/horse_race_rules.h"
#include "engine/clock.h"
#include "games/horse_race/horse_race_preview_button.h"
#include "games/horse_race/horse_race_view.h"
#include "services/fx.h"
#include "services/router.h"
#include "ui/kit_check_box.h"
#include "ui/kit_label.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
using R = HorseRaceRules;

const QColor GROUP_FILL(0x1a2456);
const QColor GROUP_INK(0xf4f7ff);

// The header row is this tall, so the panel's three rows fit PANEL_H.
constexpr int HEADER_H = 20;
constexpr int PICK_H = 14;

// The padding rule is appended to the style sheet, so the kit's own rules stay in force beside it.
QPushButton* small_button(const QString& text) {
    auto* b = UiKit::secondary(text, HEADER_H);
    b->setFont(UiKit::default_font(13));
    b->setFixedHeight(HEADER_H);
    b->setStyleSheet(b->styleSheet() + QStringLiteral("QPushButton:enabled { padding: 0 10px; }"));
    return b;
}
}  // namespace

HorseRacePreview::HorseRacePreview(QWidget* parent) : ScreenBase(parent) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, BACKGROUND);
    setPalette(pal);

    _view = new HorseRaceView(this);
    const Fx* fx = Fx::instance();
    _view->set_low_graphics(fx && fx->quality <= Fx::LOW);
    connect(_view, &HorseRaceView::race_finished, this, &HorseRacePreview::_on_finished);
    // The handler writes to _status, which exists once _build_panel has run; the first race
    // therefore starts after it.
    connect(_view, &HorseRaceView::phase_changed, this,
            [this](const QString& phase) { _status->setText(status_for(phase)); });
    _panel = _build_panel();
    _start(_round_number);
}

HorseRacePreview::~HorseRacePreview() = default;

QWidget* HorseRacePreview::_build_panel() {
    auto* panel = new QWidget(this);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, PANEL);
    panel->setPalette(pal);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(UiKit::label(QStringLiteral("PLACE YOUR BET"), 15, UiKit::GOLD_2, true));
    auto* note = UiKit::label(
        QStringLiteral("   preview \u2014 betting not connected \u00b7 payouts will be set by the server"), 12, UiKit::MUTED);
    // An Ignored width lets the note be cut short on a narrow window instead of forcing the whole
    // header wider.
    note->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(note, 1);
    _status = UiKit::label(QString(), 12, UiKit::TEXT_SOFT);
    _status->setMinimumWidth(150);
    header->addWidget(_status);
    auto* tag = UiKit::label(QStringLiteral("PREVIEW \u00b7 mock result"), 13, UiKit::GOLD_2);
    tag->setStyleSheet(QStringLiteral("background: rgba(59, 35, 6, 217); border: 1px solid #f5b82e; padding: 0 6px;"));
    header->addWidget(tag);
    _new_race = small_button(QStringLiteral("New race"));
    connect(_new_race, &QPushButton::clicked, this, &HorseRacePreview::new_race);
    header->addWidget(_new_race);
    _replay = small_button(QStringLiteral("Replay"));
    connect(_replay, &QPushButton::clicked, this, &HorseRacePreview::replay);
    header->addWidget(_replay);
    _low = UiKit::check_box(QStringLiteral("Low graphics"), _view->low_graphics(), 13);
    _low->setFixedHeight(HEADER_H);
    connect(_low, &QCheckBox::toggled, this, [this](bool on) { _view->set_low_graphics(on); });
    header->addWidget(_low);
    for (int i = 0; i < header->count(); ++i)
        if (QWidget* w = header->itemAt(i)->widget()) w->setMaximumHeight(HEADER_H);
    column->addLayout(header);

    auto* bets = new QHBoxLayout;
    bets->setSpacing(6);
    for (int n = 1; n <= R::HORSES; ++n) {
        const QString spot = R::horse_spot(n);
        auto* b = new HorseRacePreviewButton(QString::number(n), R::silk(n), R::number_color(n), QSize(46, 46));
        // The spot is captured by value, because the loop's variable is gone by the time a click
        // arrives.
        connect(b, &QAbstractButton::clicked, this, [this, spot]() { select(spot); });
        bets->addWidget(b);
        _buttons.insert(spot, b);
    }
    bets->addSpacing(8);
    for (const R::Group& group : R::GROUPS) {
        auto* b = new HorseRacePreviewButton(group.label, GROUP_FILL, GROUP_INK, QSize(62, 46));
        const QString spot = group.id;
        connect(b, &QAbstractButton::clicked, this, [this, spot]() { select(spot); });
        bets->addWidget(b);
        _buttons.insert(spot, b);
    }
    bets->addStretch(1);
    _confirm = UiKit::primary(QStringLiteral("CONFIRM BET"), 46);
    _confirm->setFixedSize(150, 46);
    _confirm->setFont(UiKit::sized(UiKit::bold_font(), 15));
    _confirm->setStyleSheet(_confirm->styleSheet() + QStringLiteral("QPushButton { padding: 0; }"));
    _confirm->setEnabled(false);
    _confirm->setToolTip(CONFIRM_TIP);
    bets->addWidget(_confirm);
    column->addLayout(bets);

    _pick = UiKit::label(PICK_HINT, 12, UiKit::MUTED);
    _pick->setFixedHeight(PICK_H);
    column->addWidget(_pick);
    return panel;
}

void HorseRacePreview::showEvent(QShowEvent* event) {
    ScreenBase::showEvent(event);
    // The orientation is asked for at the first showing alone, so a later return to the screen
    // does not force it again.
    if (_shown_once) return;
    _shown_once = true;
    if (Router* router = Router::instance()) router->set_orientation(true);
}

void HorseRacePreview::resizeEvent(QResizeEvent* event) {
    ScreenBase::resizeEvent(event);
    const int panel_h = int(PANEL_H);
    // A window shorter than the panel leaves the view a height of 0 rather than a negative one.
    _view->setGeometry(0, 0, width(), std::max(0, height() - panel_h));
    _panel->setGeometry(0, height() - panel_h, width(), panel_h);
}

QString HorseRacePreview::status_text() const { return _status->text(); }

QString HorseRacePreview::pick_text() const { return _pick->text(); }

QString HorseRacePreview::status_for(const QString& phase) {
    if (phase == HorseRaceView::GATES) return QStringLiteral("Betting OPEN (preview)");
    if (phase == HorseRaceView::COUNTDOWN) return QStringLiteral("Betting LOCKED");
    if (phase == HorseRaceView::RUNNING || phase == HorseRaceView::FINAL) return QStringLiteral("Race in progress");
    if (phase == HorseRaceView::FINISH) return QStringLiteral("Finish");
    if (phase == HorseRaceView::RESULT) return QStringLiteral("Result");
    // Any other phase blanks the status line.
    return {};
}

// A spot that covers nothing gets the general hint. Horse 7 alone reads "covers horse 7"; a spot
// with several horses gets the plural and its numbers joined by commas.
QString HorseRacePreview::pick_for(const QString& spot) {
    const QList<int> covers = R::covers(spot);
    if (covers.isEmpty()) return PICK_HINT;
    QStringList horses;
    for (int n : covers) horses << QString::number(n);
    return QStringLiteral("%1 \u00b7 covers horse%2 %3 \u00b7 payout: set by the server (not connected in the preview)")
        .arg(R::is_group(spot) ? QStringLiteral("Group") : QStringLiteral("Single horse"),
             covers.size() == 1 ? QString() : QStringLiteral("s"), horses.join(QStringLiteral(", ")));
}

void HorseRacePreview::select(const QString& spot) {
    // An unknown spot leaves the present pick and dimming as they are.
    if (!_buttons.contains(spot)) return;
    _selected = spot;
    for (auto it = _buttons.cbegin(); it != _buttons.cend(); ++it) it.value()->set_dimmed(it.key() != spot);
    _pick->setText(pick_for(spot));
}

void HorseRacePreview::new_race() { _start(_round_number + 1); }

void HorseRacePreview::replay() { _start(_round_number); }

// Starts are counted apart from the round number, because a replay starts again under the same
// number and must still count as a newer start.
void HorseRacePreview::_start(int number) {
    _round_number = number;
    ++_starts;
    _view->start(R::mock_race(number));
}

void HorseRacePreview::_on_finished() {
    if (!auto_loop) return;
    Clock* clock = Clock::instance();
    if (!clock) return;
    const int starts = _starts;
    // The count is taken now and compared after the delay: pressing New race or Replay meanwhile
    // makes the two differ, and the queued race is dropped. Visibility and auto_loop are read
    // again for the same reason. A screen hidden at that moment ends the loop until another race
    // finishes.
    clock->call_after(qint64(NEXT_DELAY * 1000), this, [this, starts]() {
        if (starts != _starts || !isVisible() || !auto_loop) return;
        new_race();
    });
}

void HorseRacePreview::on_back() {
    if (Router* router = Router::instance()) router->go(QStringLiteral("lobby"));
}
