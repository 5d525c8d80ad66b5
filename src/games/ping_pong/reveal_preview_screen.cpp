/*
 * Builds one column of a top bar, the stage, a row of animal buttons and a row of switches, and
 * wires them together. An animal button calls reveal, which writes a "revealing" status and starts
 * the stage; the stage's revealed signal then comes back to _on_revealed, which replaces that
 * status with what the sound is doing. The Lobby button, on_back and hideEvent cancel the stage,
 * so a running reveal does not outlast the visit. The switches keep no state here: their labels
 * are read from Fx and Sfx.
 */
#include "games/ping_pong/reveal_preview_screen.h"

#include "core/ping_pong_animals.h"
#include "games/ping_pong/ping_pong_art.h"
#include "games/ping_pong/animal_reveal.h"
#include "games/ping_pong/ping_pong_stage.h"
#include "services/app_config.h"
#include "services/fx.h"
#include "services/router.h"
#include "services/sfx.h"
#include "ui/components/gloss_button.h"
#include "ui/kit_label.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

QString on_off(bool on) { return on ? QStringLiteral("ON") : QStringLiteral("OFF"); }

// A min_width of 0 leaves the button's own minimum width as it is.
GlossButton* button(const QString& text, GlossButton::Look look, int height, int font, int min_width = 0) {
    auto* b = new GlossButton(text, look, height, font);
    if (min_width > 0) b->setMinimumWidth(min_width);
    return b;
}

}  // namespace

RevealPreviewScreen::RevealPreviewScreen(QWidget* parent) : ScreenBase(parent) {
    // A plain widget paints its palette's Window colour only with this flag on, so the flag and
    // the palette below work as a pair.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, BACKGROUND);
    setPalette(pal);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    top->setSpacing(10);
    auto* lobby = button(QStringLiteral("\u2039  Lobby"), GlossButton::Look::DARK, 50, 18, 104);
    connect(lobby, &QAbstractButton::clicked, this, [this]() {
        // The stage is cancelled before the router is asked for, so a reveal stops even when there
        // is no router to leave by.
        _stage->cancel();
        if (Router* router = Router::instance()) router->go(QStringLiteral("lobby"));
    });
    top->addWidget(lobby);
    auto* title = UiKit::label(QStringLiteral("PING PONG"), 22, TITLE);
    title->setFont(UiKit::sized(UiKit::black_font(), 22));
    top->addWidget(title);
    auto* tag = UiKit::label(TAG, 14, UiKit::MUTED);
    tag->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    top->addWidget(tag, 1);
    _status = UiKit::label(QString(), 15, UiKit::TEXT);
    top->addWidget(_status);
    column->addLayout(top);

    _stage = new PingPongStage;
    _stage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(_stage, 1);
    connect(_stage, &PingPongStage::revealed, this, &RevealPreviewScreen::_on_revealed);

    auto* animals = new QHBoxLayout;
    animals->setSpacing(6);
    for (int n = 1; n <= PingPongAnimals::COUNT; ++n) {
        const QString id = PingPongAnimals::id_of(n);
        // Gold marks the animals that have art, dark the ones without it.
        const auto look = PingPongArt::has_art(id) ? GlossButton::Look::GOLD : GlossButton::Look::DARK;
        auto* b = button(QStringLiteral("%1 %2").arg(n).arg(PingPongAnimals::display_name(id)), look, 48, 14);
        b->setMinimumWidth(0);
        // Ignored makes the layout disregard the width of the text, so with equal stretches the
        // buttons share the row evenly and a long name cannot widen the screen.
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        // n is captured by value, since the loop variable is gone by the time a button is clicked.
        connect(b, &QAbstractButton::clicked, this, [this, n]() { reveal(n); });
        animals->addWidget(b, 1);
        _animals.append(b);
    }
    column->addLayout(animals);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(8);
    _exit = button(QStringLiteral("EXIT"), GlossButton::Look::DARK, 48, 16);
    _exit->setFixedWidth(110);
    connect(_exit, &QAbstractButton::clicked, this, [this]() { _stage->clear(); });
    bottom->addWidget(_exit);
    bottom->addStretch(1);
    _motion = button(QString(), GlossButton::Look::DARK, 48, 15);
    _motion->setFixedWidth(200);
    connect(_motion, &QAbstractButton::clicked, this, [this]() {
        if (Fx* fx = Fx::instance()) fx->set_reduced_motion(!fx->reduced_motion);
        _refresh_switches();
    });
    bottom->addWidget(_motion);
    _sound = button(QString(), GlossButton::Look::DARK, 48, 15);
    _sound->setFixedWidth(150);
    connect(_sound, &QAbstractButton::clicked, this, [this]() {
        if (AppConfig* config = AppConfig::instance()) {
            const Sfx* sfx = Sfx::instance();
            // The preference becomes the opposite of what Sfx reports; with no Sfx the sound
            // counts as off, so the click writes true.
            config->set_pref(QStringLiteral("sound"), !(sfx && sfx->sound_on()));
        }
        _refresh_switches();
    });
    bottom->addWidget(_sound);
    column->addLayout(bottom);
    // Both switches were made with empty texts and get their first labels here.
    _refresh_switches();
}

RevealPreviewScreen::~RevealPreviewScreen() = default;

QString RevealPreviewScreen::status_text() const { return _status->text(); }

void RevealPreviewScreen::reveal(int n) {
    if (!PingPongAnimals::is_number(n)) return;
    // Written before the stage starts, so that a revealed signal sent at once is not overwritten
    // by this text.
    _status->setText(QStringLiteral("%1 \u00b7 %2 \u2014 revealing\u2026").arg(n).arg(
        PingPongAnimals::display_name(PingPongAnimals::id_of(n))));
    _stage->reveal(n);
}

void RevealPreviewScreen::on_back() {
    _stage->cancel();
    if (Router* router = Router::instance()) router->go(QStringLiteral("lobby"));
}

// Covers departures that pass neither the Lobby button nor on_back.
void RevealPreviewScreen::hideEvent(QHideEvent* event) {
    _stage->cancel();
    ScreenBase::hideEvent(event);
}

void RevealPreviewScreen::_on_revealed(int n) {
    const Sfx* sfx = Sfx::instance();
    // Playing is tested first. "muted" means the sound is off or there is no Sfx, and "none" that
    // the sound is on but nothing is playing for this animal.
    const QString sound = _stage->performer->is_sound_playing() ? QStringLiteral("playing")
                          : !(sfx && sfx->sound_on())          ? QStringLiteral("muted")
                                                                : QStringLiteral("none");
    _status->setText(QStringLiteral("%1 \u00b7 %2 \u2014 sound: %3")
                         .arg(n)
                         .arg(PingPongAnimals::display_name(PingPongAnimals::id_of(n)), sound));
}

void RevealPreviewScreen::_refresh_switches() {
    const Fx* fx = Fx::instance();
    const Sfx* sfx = Sfx::instance();
    _motion->setText(QStringLiteral("Reduced motion: %1").arg(on_off(fx && fx->reduced_motion)));
    _sound->setText(QStringLiteral("Sound: %1").arg(on_off(sfx && sfx->sound_on())));
}
