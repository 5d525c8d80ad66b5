/*
 * Drives one OpenAL source on behalf of a voice. The setters keep their value in a field and push
 * it to the source only when _live() agrees; _live() also makes the output's context current,
 * which OpenAL calls act on, so it comes before them. Play state, gain and position are not kept
 * here but read back from the source. Once the output has gone, _out is null and calls change just
 * the fields.
 */
#include "engine/audio_voice.h"

#include "engine/audio_out.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

namespace {
// Below this a gain is silence.
constexpr double SILENT_DB = -200.0;
}

AudioVoice::AudioVoice(AudioOut* out, unsigned source) : _out(out), _source(source) {}

AudioVoice::~AudioVoice() {
    if (!_out) return;
    if (_live()) {
        alSourceStop(_source);
        alSourcei(_source, AL_BUFFER, 0);
        alDeleteSources(1, &_source);
    }
    _out->_forget(this);
}

bool AudioVoice::_live() const { return _out && _source != 0 && _out->_use(); }

int AudioVoice::_state() const {
    if (!_live()) return AL_STOPPED;
    ALint state = AL_STOPPED;
    alGetSourcei(_source, AL_SOURCE_STATE, &state);
    return state;
}

void AudioVoice::set_clip(std::shared_ptr<const AudioClip> clip) {
    if (_live()) {
        alSourceStop(_source);
        alSourcei(_source, AL_BUFFER, 0);
    }
    // Detached first: the old clip's buffer may be freed once nobody holds it.
    _clip = std::move(clip);
    if (_clip && _live()) {
        const unsigned buffer = _out->_buffer_for(_clip);
        alSourcei(_source, AL_BUFFER, static_cast<ALint>(buffer));
    }
}

void AudioVoice::set_volume_db(double db) {
    _volume_db = std::isnan(db) ? SILENT_DB : db;
    // Decibels to linear gain: -20 dB gives 0.1, 0 dB gives 1. The floor yields an exact 0.
    const double gain = _volume_db <= SILENT_DB ? 0.0 : std::pow(10.0, _volume_db / 20.0);
    if (_live()) alSourcef(_source, AL_GAIN, static_cast<float>(gain));
}

void AudioVoice::set_pitch(double pitch) {
    _pitch = std::isfinite(pitch) && pitch > 0.0 ? pitch : 1.0;
    if (_live()) alSourcef(_source, AL_PITCH, static_cast<float>(_pitch));
}

void AudioVoice::set_looping(bool looping) {
    _looping = looping;
    if (_live()) alSourcei(_source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

void AudioVoice::play(double from_seconds) {
    if (!_clip) return;
    // Counted before the output is checked, so the counter also moves on a silent voice.
    ++plays;
    if (!_live()) return;
    alSourceStop(_source);
    // The last frame is the furthest a start can be; OpenAL refuses offsets past the end.
    const double last = std::max(0.0, static_cast<double>(_clip->frames() - 1) / _clip->sample_rate());
    const double from = std::isfinite(from_seconds) ? std::clamp(from_seconds, 0.0, last) : 0.0;
    // A 44100-frame clip at 44100 Hz has its last start at frame 44099.
    alSourcei(_source, AL_SAMPLE_OFFSET, static_cast<ALint>(std::llround(from * _clip->sample_rate())));
    alSourcePlay(_source);
}

void AudioVoice::stop() {
    if (_live()) alSourceStop(_source);
}

void AudioVoice::pause() {
    if (_state() == AL_PLAYING) alSourcePause(_source);
}

void AudioVoice::resume() {
    // alSourcePlay on a stopped or playing source would start from the beginning, hence the check
    // for a paused one.
    if (_state() == AL_PAUSED) alSourcePlay(_source);
}

double AudioVoice::gain() const {
    if (!_live()) return 0.0;
    ALfloat gain = 0.0f;
    alGetSourcef(_source, AL_GAIN, &gain);
    return gain;
}

bool AudioVoice::is_playing() const { return _state() == AL_PLAYING; }

bool AudioVoice::is_paused() const { return _state() == AL_PAUSED; }

double AudioVoice::position() const {
    if (!_clip || !_live()) return 0.0;
    ALint frame = 0;
    alGetSourcei(_source, AL_SAMPLE_OFFSET, &frame);
    // The offset counts clip frames, so pitch needs no correction: frame 22050 at 44100 Hz is 0.5
    // s.
    return static_cast<double>(frame) / _clip->sample_rate();
}
