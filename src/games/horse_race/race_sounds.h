#pragma once

#include "engine/audio_clip.h"

#include <QString>

#include <array>
#include <memory>

class AudioVoice;

// The race's four sounds on their own players: the crowd and the gallop
// loop while wanted, the bell and the cheer play once when asked. A file that
// is not packaged leaves its cue silent; the requests are counted all the same.
class RaceSounds {
public:
    enum Cue { CROWD = 0, GALLOP = 1, BELL = 2, CHEER = 3 };
    static constexpr int CUES = 4;
    static inline const std::array<QString, CUES> FILES{
        QStringLiteral(":/assets/audio/horse/crowd_loop.wav"), QStringLiteral(":/assets/audio/horse/gallop_loop.wav"),
        QStringLiteral(":/assets/audio/horse/bell.wav"), QStringLiteral(":/assets/audio/horse/finish.wav")};
    // Quietest linear volume set; 0 would be minus infinity decibels.
    static constexpr double MIN_VOLUME = 0.001;

    RaceSounds();
    ~RaceSounds();
    RaceSounds(const RaceSounds&) = delete;
    RaceSounds& operator=(const RaceSounds&) = delete;

    // Makes the players, once; without an audio output they stay silent.
    void create();
    bool created() const { return _created; }
    // A loop: started when wanted and not playing (a stream that ended starts
    // again), stopped when not wanted; its volume is set either way.
    void loop(Cue cue, bool wanted, double volume);
    void once(Cue cue, double volume);
    void stop_all();

    // Whether a loop is wanted now, and how often each cue was started.
    bool looping(Cue cue) const { return _wanted[size_t(cue)]; }
    int starts(Cue cue) const { return _starts[size_t(cue)]; }
    double volume(Cue cue) const { return _volume[size_t(cue)]; }
    static double to_db(double volume);

private:
    AudioVoice* _voice(Cue cue) const { return _voices[size_t(cue)].get(); }

    bool _created = false;
    std::array<std::unique_ptr<AudioVoice>, CUES> _voices;
    std::array<bool, CUES> _wanted{};
    std::array<int, CUES> _starts{};
    std::array<double, CUES> _volume{};
};
