#pragma once

#include "engine/audio_clip.h"

#include <QPointer>

#include <memory>

class AudioOut;

// One player of sounds on the audio output: a clip, a volume in decibels,
// a pitch factor, a start position and a readable playback position. Made by
// AudioOut::create_voice(); it keeps working as plain state (silent) when
// there is no output or after the output has gone.
class AudioVoice {
public:
    ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    // Stops what it plays. A null clip leaves the voice silent.
    void set_clip(std::shared_ptr<const AudioClip> clip);
    const std::shared_ptr<const AudioClip>& clip() const { return _clip; }

    void set_volume_db(double db);
    double volume_db() const { return _volume_db; }
    // The linear gain the output applies (read back from it); 0 without output.
    double gain() const;
    // Playback speed factor; it also shifts the pitch. Not finite or not
    // positive gives 1.
    void set_pitch(double pitch);
    double pitch() const { return _pitch; }
    void set_looping(bool looping);
    bool looping() const { return _looping; }

    // Starts the clip from `from_seconds` (clamped into the clip), cutting off
    // whatever it played before.
    void play(double from_seconds = 0.0);
    void stop();
    // Pause keeps the position; resume continues from it.
    void pause();
    void resume();
    bool is_playing() const;
    bool is_paused() const;
    // Seconds into the clip; 0 when stopped.
    double position() const;

    // Diagnostic counter: times play() started a clip.
    int plays = 0;

private:
    friend class AudioOut;
    AudioVoice(AudioOut* out, unsigned source);
    bool _live() const;
    int _state() const;

    QPointer<AudioOut> _out;
    unsigned _source = 0;
    std::shared_ptr<const AudioClip> _clip;
    double _volume_db = 0.0;
    double _pitch = 1.0;
    bool _looping = false;
};
