/*
 * Holds up to one voice per cue and turns the race's requests into play, stop and volume calls on
 * it. create() fills the slots; the other methods check for an empty slot before using it, so they
 * also work before create() or without a clip. The wish, start count and volume are kept apart
 * from the voices.
 */
#include "games/horse_race/race_sounds.h"

#include "engine/audio_out.h"
#include "engine/audio_voice.h"

#include <QFile>

#include <algorithm>
#include <cmath>

RaceSounds::RaceSounds() = default;

RaceSounds::~RaceSounds() = default;

// Full volume 1.0 gives 0 dB, 0.5 about -6 dB, and 0 is raised to MIN_VOLUME, giving -60 dB.
double RaceSounds::to_db(double volume) { return 20.0 * std::log10(std::max(MIN_VOLUME, volume)); }

void RaceSounds::create() {
    if (_created) return;
    _created = true;
    AudioOut* out = AudioOut::instance();
    if (!out) return;
    for (int i = 0; i < CUES; ++i) {
        const QString& path = FILES[size_t(i)];
        auto clip = QFile::exists(path) ? AudioClip::load(path) : nullptr;
        if (!clip) continue;
        auto voice = out->create_voice();
        voice->set_clip(std::move(clip));
        voice->set_looping(i == CROWD || i == GALLOP);
        _voices[size_t(i)] = std::move(voice);
    }
}

void RaceSounds::loop(Cue cue, bool wanted, double volume) {
    const size_t i = size_t(cue);
    _volume[i] = volume;
    AudioVoice* v = _voice(cue);
    if (v) v->set_volume_db(to_db(volume));
    if (!wanted) {
        _wanted[i] = false;
        if (v) v->stop();
        return;
    }
    // Without a voice the last wish stands in for the playing state, so repeated wanted calls
    // count one start until the loop is stopped.
    const bool playing = v ? v->is_playing() : _wanted[i];
    _wanted[i] = true;
    if (playing) return;
    ++_starts[i];
    if (v) v->play();
}

void RaceSounds::once(Cue cue, double volume) {
    const size_t i = size_t(cue);
    _volume[i] = volume;
    ++_starts[i];
    if (AudioVoice* v = _voice(cue)) {
        v->set_volume_db(to_db(volume));
        v->play();
    }
}

void RaceSounds::stop_all() {
    for (int i = 0; i < CUES; ++i) {
        _wanted[size_t(i)] = false;
        if (AudioVoice* v = _voice(Cue(i))) v->stop();
    }
}
