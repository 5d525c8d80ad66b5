#pragma once

#include "engine/audio_clip.h"

#include <QObject>
#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

#include <AL/alc.h>

class AudioVoice;

// The sound output over OpenAL Soft. It opens the system's output device;
// when none opens (a headless machine), or under a manual Clock, it renders
// into nothing on OpenAL Soft's loopback device, mixing on every Clock frame,
// so voice positions still advance with the Clock and the pitch.
class AudioOut : public QObject {
    Q_OBJECT
public:
    enum class Output {
        AUTO,         // the device; the null output when it doesn't open or the Clock is manual
        NULL_OUTPUT,  // always the null output
    };
    static constexpr int NULL_RATE = 44100;

    explicit AudioOut(Output output = Output::AUTO, QObject* parent = nullptr);
    ~AudioOut() override;
    // The first output made and still alive (the sound service's).
    static AudioOut* instance();

    // False only when OpenAL could not give any output at all; voices are then silent.
    bool available() const { return _context != nullptr; }
    bool null_output() const { return _loopback; }
    QString device_name() const { return _device_name; }

    // A new voice on this output. Destroy it before the output, or it just
    // goes silent when the output goes.
    std::unique_ptr<AudioVoice> create_voice();

private:
    friend class AudioVoice;
    using RenderFn = void (*)(ALCdevice*, ALCvoid*, ALCsizei);

    bool _open_device();
    bool _open_null_output();
    void _render(double seconds);
    // Makes this output's context the current one; false without output.
    bool _use() const;
    // The OpenAL buffer holding a clip, uploaded on its first use.
    unsigned _buffer_for(const std::shared_ptr<const AudioClip>& clip);
    void _forget(AudioVoice* voice);

    struct Upload {
        std::weak_ptr<const AudioClip> clip;
        unsigned buffer;
    };

    ALCdevice* _device = nullptr;
    ALCcontext* _context = nullptr;
    bool _loopback = false;
    QString _device_name;
    RenderFn _render_samples = nullptr;
    double _render_carry = 0.0;
    std::vector<qint16> _render_scratch;
    std::unordered_map<const AudioClip*, Upload> _uploads;
    std::vector<AudioVoice*> _voices;
};
