#pragma once

#include "engine/audio_clip.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class AudioOut;
class AudioVoice;

// Plays the app's short sound effects by key, the looped table ambience,
// follows the sound preferences, lets a game's content pack replace any
// effect, goes quiet in the background, and vibrates phones. Screens and
// views never play sounds themselves; they call play() with a key.
class Sfx : public QObject {
    Q_OBJECT
public:
    static constexpr int VOICES = 8;
    static inline const QStringList SOUNDS = {
        "chip_tap",   "chip_land",  "click",       "bet_accepted", "tick",         "tick_final",
        "lock",       "spin",       "impact",      "win",          "lose",         "crack",
        "coins",      "coin_hit",   "wheel_spin",  "ball_roll",    "ball_bounce",  "card_shuffle",
        "card_slide", "card_flip",  "card_land",   "wheel_tick",   "wheel_stop",   "dice_shake",
        "dice_roll",  "dice_hit",   "dice_bounce", "dice_land",    "reveal_tick",  "reveal_land",
    };
    static inline const QHash<QString, QString> ALIASES = {
        {"select", "chip_tap"},
        {"confirm", "bet_accepted"},
        {"countdown", "tick"},
        {"result", "impact"},
    };
    static inline const QString SFX_FOLDER = QStringLiteral(":/assets/audio/sfx/");
    static inline const QString AMBIENCE = QStringLiteral(":/assets/audio/ambience.mp3");
    // The ambience sits this far below the music volume.
    static constexpr double AMBIENCE_OFFSET_DB = -10.0;
    // Quietest music volume the ambience is set to; 0 is not silence.
    static constexpr double MIN_MUSIC_VOLUME = 0.001;

    // Where a game's replacement sounds come from: by default the update
    // service's content pack of the current game.
    struct ContentSource {
        std::function<bool()> has_content;
        std::function<std::shared_ptr<const AudioClip>(const QString& rel)> content_stream;
    };

    explicit Sfx(QObject* parent = nullptr);
    ~Sfx() override;
    static Sfx* instance();

    // An effect by key or alias at a pitch factor. Silent for an unknown
    // key, unless the current game's content pack has a sound of that name.
    void play(const QString& key, double pitch = 1.0);
    void start_ambience();
    void stop_ambience();

    bool sound_on() const { return _sound_on; }
    bool music_on() const { return _music_on; }
    double sfx_volume() const { return _sfx_volume; }
    double music_volume() const { return _music_volume; }

    // Phone builds with the preference on only.
    void vibrate(int ms = 30);
    // Forgets the content-pack replacements; asked again on next use.
    void clear_cache();

    // Background or focus lost: the ambience pauses and the effects stop;
    // back: the ambience resumes. Follows the application state on its own.
    void set_app_active(bool active);

    ContentSource content_source;

    // Readable state: the effect players in turn, the ambience player, the
    // built-in sounds and the ambience (each decoded when first played or
    // asked for here), and how many vibrations were asked of the device.
    AudioOut* audio() const { return _audio.get(); }
    AudioVoice* voice(int i) const { return _voices.at(static_cast<size_t>(i)).get(); }
    AudioVoice* ambience_voice() const { return _ambience.get(); }
    std::shared_ptr<const AudioClip> builtin(const QString& key) const;
    std::shared_ptr<const AudioClip> ambience_clip() const;
    // Whether a built-in sound (or "ambience") has been decoded yet.
    bool decoded(const QString& key) const;
    int vibrations = 0;

private:
    void _load_prefs();
    void _apply_prefs();
    double _ambience_db() const;
    bool _ambience_ready() const;
    void _start_ambience_voice();
    static ContentSource _update_service_source();

    std::unique_ptr<AudioOut> _audio;
    std::array<std::unique_ptr<AudioVoice>, VOICES> _voices;
    std::unique_ptr<AudioVoice> _ambience;
    int _next_voice = 0;
    // Decoded on first use (null when the file is missing): a screen plays
    // a few of the sounds, and the ambience only with music on.
    mutable QHash<QString, std::shared_ptr<const AudioClip>> _builtin;
    mutable std::shared_ptr<const AudioClip> _ambience_clip;
    mutable bool _ambience_loaded = false;
    // Per key: the pack's replacement, or null when it has none.
    QHash<QString, std::shared_ptr<const AudioClip>> _overrides;
    bool _ambience_wanted = false;
    bool _active = true;

    bool _sound_on = true;
    double _sfx_volume = 0.9;
    bool _music_on = false;
    double _music_volume = 0.5;
    bool _vibration_on = true;
};
