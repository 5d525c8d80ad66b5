/*
 * Builds the settings page and applies each choice as it is made. Switches and sliders read their
 * starting value from AppConfig and write it back under the same key, while picture quality goes
 * through Fx. The server card appears only where AppConfig allows an override; its Save and
 * Default actions sign the player out first and change the address afterwards. Those actions and
 * the connection test are coroutines, so they check that the screen still exists before touching
 * its widgets again. How the page was reached is decided once, in the constructor, and steers the
 * layout and the way back.
 */
#include "screens/settings/settings_screen.h"

#include "services/api.h"
#include "services/app_config.h"
#include "services/build_info.h"
#include "services/fx.h"
#include "services/router.h"
#include "services/session.h"
#include "services/sfx.h"
#include "services/wallet.h"
#include "ui/components/gloss_button.h"
#include "ui/kit_box.h"
#include "ui/kit_label.h"
#include "ui/kit_panel.h"
#include "ui/kit_switch.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QtGlobal>

#include <cmath>

namespace {
// Name of the dynamic property that ties a switch or slider to its preference; switch_for() and
// slider_for() search by it.
const char* PREF_KEY = "pref_key";
const QString LOGIN = QStringLiteral("login");

KitLabel* caption(const QString& text) { return UiKit::label(text, 20, UiKit::MUTED, true); }

KitLabel* wrapped(const QString& text, int size, const QColor& color) {
    KitLabel* l = UiKit::label(text, size, color);
    l->setWordWrap(true);
    return l;
}

void play(const QString& key) {
    if (Sfx* sfx = Sfx::instance()) sfx->play(key);
}

bool signed_in() {
    Session* session = Session::instance();
    return session && session->is_signed_in();
}

// The address as AppConfig stores it.
QString stored_form(const QString& url) {
    // Used only to tell whether the address really changes. One trailing slash is dropped, so
    // "host/ " becomes "host" and retyping the current address that way does not sign the player
    // out.
    QString u = url.trimmed();
    if (u.endsWith(QLatin1Char('/'))) u.chop(1);
    return u;
}
}  // namespace

SettingsScreen::SettingsScreen(QWidget* parent) : PortraitScreen(parent) {
    Router* router = Router::instance();
    if (router) router->current = QStringLiteral("settings");
    // Anyone not signed in is treated as coming from the sign-in page, whatever the route
    // parameters say. The value is not updated later, so on_back() keeps the same target for the
    // life of the screen.
    _from_login = (router && router->params.value(QStringLiteral("from")).toString() == LOGIN) || !signed_in();
    build_layout(QStringLiteral("Settings"), _from_login ? QString() : QStringLiteral("settings"), !_from_login);

    if (_from_login) {
        back_to_login = UiKit::secondary(QStringLiteral("Back to sign in"));
        connect(back_to_login, &QPushButton::clicked, this, [this]() {
            if (UiKit::was_drag(back_to_login)) return;
            if (Router* r = Router::instance()) r->go(LOGIN);
        });
        body->add(back_to_login);
    }

    AppConfig* config = AppConfig::instance();
    const bool developer = config && config->is_developer_build();

    KitPanel* audio = UiKit::card();
    audio->content()->setSpacing(6);
    audio->add(caption(QStringLiteral("AUDIO")));
    audio->add(_toggle(QStringLiteral("Sound effects"), QStringLiteral("sound"), true));
    audio->add(_slider(QStringLiteral("Effects volume"), QStringLiteral("sfx_volume"), 0.9));
    audio->add(_toggle(QStringLiteral("Table music"), QStringLiteral("music"), false));
    audio->add(_slider(QStringLiteral("Music volume"), QStringLiteral("music_volume"), 0.5));
    audio->add(_toggle(QStringLiteral("Vibration"), QStringLiteral("vibration"), true));
    body->add(audio);

    KitPanel* graphics = UiKit::card();
    graphics->content()->setSpacing(10);
    graphics->add(caption(QStringLiteral("GRAPHICS")));
    graphics->add(wrapped(QUALITY_HINT, 20, UiKit::TEXT_SOFT));
    KitBox* levels = UiKit::hbox(12);
    // Without Fx the Medium button is the one highlighted.
    const int current = Fx::instance() ? Fx::instance()->quality : int(Fx::MEDIUM);
    const QStringList names{QStringLiteral("Low"), QStringLiteral("Medium"), QStringLiteral("High")};
    // The position in the list is the quality level itself: "High" at index 2 calls
    // _set_quality(2). Reordering the names would change what each button sets.
    for (int i = 0; i < names.size(); ++i) {
        auto* b = new GlossButton(names[i], i == current ? GlossButton::Look::GOLD : GlossButton::Look::DARK, 64, 22);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(b, &GlossButton::clicked, this, [this, b, i]() {
            if (UiKit::was_drag(b)) return;
            _set_quality(i);
        });
        levels->add(b, 1);
        quality_buttons << b;
    }
    graphics->add(levels);
    graphics->add(_toggle(QStringLiteral("Reduce motion"), QStringLiteral("reduced_motion"), false));
    if (developer) graphics->add(_toggle(QStringLiteral("Performance overlay (debug)"), QStringLiteral("perf_overlay"), false));
    body->add(graphics);

    // Without this card url_field, url_message and the server buttons stay null, so _save_url(),
    // _reset_url() and _test() may be called only when it was built.
    if (config && config->can_override_server()) {
        server_card = _server_card();
        body->add(server_card);
    }
    body->add(_about_card());
}

void SettingsScreen::on_back() {
    if (Router* router = Router::instance()) router->go(_from_login ? LOGIN : QStringLiteral("lobby"));
}

// The starting state goes in through the constructor, before toggled is connected, so opening the
// page neither stores a preference nor plays a click. Without AppConfig the switch shows its
// default and nothing is stored.
KitSwitch* SettingsScreen::_toggle(const QString& text, const QString& key, bool def) {
    AppConfig* config = AppConfig::instance();
    const bool on = config ? config->get_pref(key, def).toBool() : def;
    auto* s = new KitSwitch(text, on);
    s->setProperty(PREF_KEY, key);
    connect(s, &KitSwitch::toggled, this, [key](bool state) {
        if (AppConfig* c = AppConfig::instance()) c->set_pref(key, state);
        // Music is the one switch that acts on Sfx directly, so the ambience starts or stops at
        // once; the others just store their value here.
        if (key == QLatin1String("music")) {
            if (Sfx* sfx = Sfx::instance()) state ? sfx->start_ambience() : sfx->stop_ambience();
        }
        // After the store: switching the effects off is already silent.
        play(QStringLiteral("click"));
    });
    switches << s;
    return s;
}

// Works in whole steps from 0 to SLIDER_STEPS while the preference is a fraction from 0 to 1. The
// slider is also added to the list that slider_for() searches; the returned row is only its
// container.
QWidget* SettingsScreen::_slider(const QString& text, const QString& key, double def) {
    AppConfig* config = AppConfig::instance();
    const double value = config ? config->get_pref(key, def).toDouble() : def;
    KitBox* row = UiKit::hbox(16);
    row->setMinimumHeight(KitSwitch::MIN_HEIGHT);
    KitLabel* label = UiKit::label(text, 24, UiKit::TEXT_SOFT);
    label->setMinimumWidth(230);
    row->add(label, 0, Qt::AlignVCenter);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, SLIDER_STEPS);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setFocusPolicy(Qt::NoFocus);
    slider->setMinimumHeight(48);
    // Out-of-range values are clamped before rounding to the nearest step: 0.9 becomes 18, and
    // 0.33 gives 6.6, so 7, which would be stored as 0.35. This runs before the signals are
    // connected, so it stores nothing.
    slider->setValue(int(std::lround(std::clamp(value, 0.0, 1.0) * SLIDER_STEPS)));
    slider->setProperty(PREF_KEY, key);
    auto store = [slider, key]() {
        if (AppConfig* c = AppConfig::instance()) c->set_pref(key, slider->value() / double(SLIDER_STEPS));
        play(QStringLiteral("chip_tap"));
    };
    // Stored when the player lets go; a tap on the track is a let-go too.
    connect(slider, &QSlider::sliderReleased, this, store);
    // Covers changes made without holding the handle. While it is held the values are skipped:
    // dragging from 10 to 14 stores once, on release, as 14 / 20 = 0.7, instead of saving and
    // sounding at every step.
    connect(slider, &QSlider::valueChanged, this, [slider, store](int) {
        if (!slider->isSliderDown()) store();
    });
    row->add(slider, 1, Qt::AlignVCenter);
    sliders << slider;
    return row;
}

// Passes the level to Fx and then repaints the row so that exactly the matching button is gold.
// Writing look only changes a field, hence the explicit sync and update() for every button. A
// level outside the list leaves them all dark.
void SettingsScreen::_set_quality(int level) {
    if (Fx* fx = Fx::instance()) fx->set_quality(level);
    for (int i = 0; i < quality_buttons.size(); ++i) {
        GlossButton* b = quality_buttons[i];
        b->look = i == level ? GlossButton::Look::GOLD : GlossButton::Look::DARK;
        b->_sync_material();
        b->update();
    }
}

// Returns the first match, or null for an unknown key or a switch that was not built, such as the
// overlay one outside developer builds.
KitSwitch* SettingsScreen::switch_for(const QString& key) const {
    for (KitSwitch* s : switches)
        if (s->property(PREF_KEY).toString() == key) return s;
    return nullptr;
}

QSlider* SettingsScreen::slider_for(const QString& key) const {
    for (QSlider* s : sliders)
        if (s->property(PREF_KEY).toString() == key) return s;
    return nullptr;
}

// Uses config without a null check, relying on the constructor to call it only when AppConfig
// exists.
KitPanel* SettingsScreen::_server_card() {
    AppConfig* config = AppConfig::instance();
    KitPanel* card = UiKit::card();
    card->content()->setSpacing(12);
    card->add(caption(QStringLiteral("Server (debug build)")));
    card->add(wrapped(QStringLiteral("Phone emulator: http://10.0.2.2:8765\n"
                                     "Device on your local network: http://<your computer's IP>:8000\n"
                                     "Changing the server signs you out."),
                      20, UiKit::TEXT_SOFT));
    url_field = UiKit::field(QStringLiteral("https://games.example.com"));
    url_field->setText(config->base_url());
    card->add(url_field);
    url_message = wrapped(QString(), 20, UiKit::DANGER);
    card->add(url_message);

    KitBox* actions = UiKit::hbox(12);
    save_button = UiKit::primary(QStringLiteral("Save"), 72);
    default_button = UiKit::secondary(QStringLiteral("Default"));
    actions->add(save_button, 1);
    actions->add(default_button, 1);
    card->add(actions);
    test_button = UiKit::ghost(QStringLiteral("Test connection"));
    card->add(test_button);
    connect(save_button, &QPushButton::clicked, this, [this]() {
        if (UiKit::was_drag(save_button)) return;
        _save_url();
    });
    connect(default_button, &QPushButton::clicked, this, [this]() {
        if (UiKit::was_drag(default_button)) return;
        _reset_url();
    });
    connect(test_button, &QPushButton::clicked, this, [this]() {
        if (UiKit::was_drag(test_button)) return;
        _test();
    });

    // insecure_warning stays null when the transport in use is not insecure.
    if (config->uses_insecure_transport()) {
        insecure_warning = wrapped(INSECURE_WARNING, 20, UiKit::WARNING);
        card->add(insecure_warning);
    }
    return card;
}

// Every value here has a fallback, so the card can be built without AppConfig or Wallet: the build
// then reads "Release" and the default disclaimer is shown.
KitPanel* SettingsScreen::_about_card() {
    AppConfig* config = AppConfig::instance();
    KitPanel* card = UiKit::card();
    card->content()->setSpacing(10);
    card->add(UiKit::label(QStringLiteral("About"), 26, UiKit::TEXT, true));
    const QString version = BuildInfo::version_name();
    card->add(kv_row(QStringLiteral("Version"), version.isEmpty() ? QStringLiteral("0.1.0") : version));
    const bool debug = config && config->features().debug_build;
    card->add(kv_row(QStringLiteral("Build"), debug ? QStringLiteral("Debug") : QStringLiteral("Release")));
    // qVersion() reports the Qt library loaded at run time, which can differ from the one compiled
    // against.
    card->add(kv_row(QStringLiteral("Engine"), QStringLiteral("Qt %1 · Widgets · raster").arg(QString::fromLatin1(qVersion()))));
    Wallet* wallet = Wallet::instance();
    card->add(wrapped(wallet ? wallet->disclaimer : Wallet::DEFAULT_DISCLAIMER, 18, UiKit::MUTED));
    return card;
}

QCoro::Task<> SettingsScreen::_sign_out_before_server_change() {
    Session* session = Session::instance();
    // With nobody signed in this finishes without waiting, so callers need not check first.
    if (!session || !session->is_signed_in()) co_return;
    // The sign-in screen follows on the sign-out, without a notice.
    co_await session->sign_out(false);
}

// Validates, signs out if the address changes, then stores. The text is copied before the wait
// because the field may be deleted during it.
QCoro::Task<> SettingsScreen::_save_url() {
    AppConfig* config = AppConfig::instance();
    // A second Save or Default is ignored while one is still waiting for its sign-out.
    if (!config || _server_busy) co_return;
    const QString before = config->base_url();
    const QString text = url_field->text();
    const QString error = config->validate_base_url(text);
    // An empty result means the address was accepted, so this also clears the message left by an
    // earlier attempt.
    url_message->setText(error);
    if (!error.isEmpty()) co_return;

    QPointer<SettingsScreen> self(this);
    // Saving an unchanged address, or saving while signed out, skips the sign-out and runs
    // straight through.
    if (stored_form(text) != before && signed_in()) {
        _server_busy = true;
        co_await _sign_out_before_server_change();
        if (self) _server_busy = false;
    }
    // Stored even when the screen has gone meanwhile: the player pressed Save.
    const QString stored = config->set_base_url(text);
    // An empty string again means success. The toast goes through the router, so it can appear
    // even when this screen no longer exists.
    if (self) url_message->setText(stored);
    if (stored.isEmpty())
        if (Router* router = Router::instance()) router->toast(SERVER_SAVED, QStringLiteral("success"));
}

// Unlike _save_url(), this does not compare addresses: a signed-in player is signed out even if
// the default is already in use.
QCoro::Task<> SettingsScreen::_reset_url() {
    AppConfig* config = AppConfig::instance();
    if (!config || _server_busy) co_return;
    QPointer<SettingsScreen> self(this);
    _server_busy = true;
    co_await _sign_out_before_server_change();
    // Runs before the check on self, so the reset takes effect even if the sign-out has already
    // removed this screen.
    config->reset_base_url();
    if (!self) co_return;
    _server_busy = false;
    url_field->setText(config->base_url());
}

// Fetches the game list and reports how many rows came back, or the error message. Only the path
// is handed to Api; text typed in the field but not saved is not part of the request.
QCoro::Task<> SettingsScreen::_test() {
    url_message->setText(TESTING);
    QPointer<SettingsScreen> self(this);
    const QString path = QStringLiteral("/games");
    const QueryMap no_query;
    const ApiResult r = co_await Api::instance()->get_json(path, no_query, false);
    if (!self) co_return;
    if (r.ok) {
        // Both outcomes set the colour because the label keeps the one from the previous test: a
        // failure after a success would otherwise still be shown in the success colour.
        url_message->set_color(UiKit::SUCCESS);
        url_message->setText(QStringLiteral("Connected · %1 active game(s)").arg(r.rows().size()));
    } else {
        url_message->set_color(UiKit::DANGER);
        url_message->setText(r.message);
    }
}
