#include "services/sfx.h"

#include "engine/audio_out.h"
#include "engine/audio_voice.h"
#include "engine/device.h"
#include "services/app_config.h"
#include "services/content_packs.h"
#include "services/updates.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

// The synthesized sounds live in a static library of their own; this pulls
// its resources in.
static void init_sound_resources() { Q_INIT_RESOURCE(sounds); }

namespace {
Sfx* g_sfx = nullptr;

bool bool_pref(const AppConfig* config, const char* key, bool def) {
    return config ? config->get_pref(QString::fromLatin1(key), def).toBool() : def;
}

// A volume preference: linear 0 to 1; anything that is not a number gives the default.
double volume_pref(const AppConfig* config, const char* key, double def) {
    if (!config) return def;
    bool ok = false;
    const double v = config->get_pref(QString::fromLatin1(key), def).toDouble(&ok);
    if (!ok || std::isnan(v)) return def;
    return std::clamp(v, 0.0, 1.0);
}

double to_db(double volume) { return 20.0 * std::log10(volume); }
}  // namespace

Sfx::Sfx(QObject* parent) : QObject(parent), content_source(_update_service_source()) {
    g_sfx = this;
    init_sound_resources();
    _audio = std::make_unique<AudioOut>();
    for (auto& v : _voices) v = _audio->create_voice();
    _ambience = _audio->create_voice();
    _ambience->set_looping(true);

    if (AppConfig* config = AppConfig::instance())
        connect(config, &AppConfig::settings_changed, this, [this]() { _apply_prefs(); });
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) { set_app_active(state == Qt::ApplicationActive); });
    }
    _apply_prefs();
}

Sfx::~Sfx() {
    if (g_sfx == this) g_sfx = nullptr;
}

Sfx* Sfx::instance() { return g_sfx; }

std::shared_ptr<const AudioClip> Sfx::builtin(const QString& key) const {
    if (!SOUNDS.contains(key)) return nullptr;
    auto it = _builtin.find(key);
    if (it == _builtin.end()) it = _builtin.insert(key, AudioClip::load(SFX_FOLDER + key + ".wav"));
    return *it;
}

std::shared_ptr<const AudioClip> Sfx::ambience_clip() const {
    if (!_ambience_loaded) {
        _ambience_loaded = true;
        _ambience_clip = AudioClip::load(AMBIENCE);
    }
    return _ambience_clip;
}

bool Sfx::decoded(const QString& key) const {
    return key == QLatin1String("ambience") ? _ambience_loaded : _builtin.contains(key);
}

// The current game's content pack, through the update service. Its sound
// files are "<rel>.ogg", or "<rel>.wav" when the pack has no such OGG file.
Sfx::ContentSource Sfx::_update_service_source() {
    ContentSource source;
    source.has_content = []() {
        const Updates* updates = Updates::instance();
        return updates && updates->has_content();
    };
    source.content_stream = [](const QString& rel) -> std::shared_ptr<const AudioClip> {
        const Updates* updates = Updates::instance();
        if (!updates || !updates->has_content()) return nullptr;
        ContentPacks* packs = updates->content_packs();
        return packs ? packs->content_stream(rel) : nullptr;
    };
    return source;
}

void Sfx::_load_prefs() {
    const AppConfig* config = AppConfig::instance();
    _sound_on = bool_pref(config, "sound", true);
    _sfx_volume = volume_pref(config, "sfx_volume", 0.9);
    _music_on = bool_pref(config, "music", false);
    _music_volume = volume_pref(config, "music_volume", 0.5);
    _vibration_on = bool_pref(config, "vibration", true);
}

double Sfx::_ambience_db() const { return to_db(std::max(MIN_MUSIC_VOLUME, _music_volume)) + AMBIENCE_OFFSET_DB; }

void Sfx::_apply_prefs() {
    _load_prefs();
    _ambience->set_volume_db(_ambience_db());
    if (!_music_on) {
        _ambience->stop();
    } else if (_ambience_wanted && _active && !_ambience->is_playing() && !_ambience->is_paused()) {
        _start_ambience_voice();
    }
}

void Sfx::play(const QString& key, double pitch) {
    const QString k = ALIASES.value(key, key);
    if (!_sound_on || _sfx_volume <= 0.0) return;
    std::shared_ptr<const AudioClip> clip;
    if (content_source.has_content && content_source.has_content()) {
        auto it = _overrides.find(k);
        if (it == _overrides.end()) {
            std::shared_ptr<const AudioClip> replacement;
            if (content_source.content_stream) replacement = content_source.content_stream(QStringLiteral("sfx/") + k);
            it = _overrides.insert(k, std::move(replacement));
        }
        clip = *it;
    }
    if (!clip) clip = builtin(k);
    if (!clip) return;
    // The voice started longest ago; whatever it still plays is cut off.
    AudioVoice* v = _voices[static_cast<size_t>(_next_voice)].get();
    _next_voice = (_next_voice + 1) % VOICES;
    v->set_clip(std::move(clip));
    v->set_pitch(pitch);
    v->set_volume_db(to_db(_sfx_volume));
    v->play();
}

void Sfx::_start_ambience_voice() {
    if (!_ambience->clip()) _ambience->set_clip(ambience_clip());
    if (!_ambience->clip()) return;
    _ambience->set_volume_db(_ambience_db());
    if (_ambience->is_paused()) _ambience->resume();
    else _ambience->play();
}

void Sfx::start_ambience() {
    _ambience_wanted = true;
    if (_music_on && _active && !_ambience->is_playing()) _start_ambience_voice();
}

void Sfx::stop_ambience() {
    _ambience_wanted = false;
    _ambience->stop();
}

void Sfx::set_app_active(bool active) {
    if (active == _active) return;
    _active = active;
    if (!active) {
        _ambience->pause();
        for (auto& v : _voices) v->stop();
        return;
    }
    if (_ambience->is_paused()) {
        if (_music_on && _ambience_wanted) _ambience->resume();
        else _ambience->stop();
    } else if (_ambience_wanted && _music_on) {
        _start_ambience_voice();
    }
}

void Sfx::vibrate(int ms) {
    if (ms <= 0 || !_vibration_on) return;
    const AppConfig* config = AppConfig::instance();
    if (!config || !config->features().mobile) return;
    ++vibrations;
    Device::vibrate(ms);
}

void Sfx::clear_cache() { _overrides.clear(); }
