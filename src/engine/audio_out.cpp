/*
 * Opens an OpenAL output, hands out voices with a source each, and uploads each clip once for the
 * voices to share. When no device is wanted or available, a loopback device takes its place and
 * Clock frames drive the mixing. _use makes this output's context current before AL calls, since
 * the current context is shared by the process. With neither output there is no context: voices
 * get source 0 and clips get buffer 0. The destructor cuts the voices loose, so a voice may
 * outlive its output.
 */
#include "engine/audio_out.h"

#include "engine/audio_voice.h"
#include "engine/clock.h"

#include <AL/al.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>

namespace {
AudioOut* g_audio = nullptr;

// Frames mixed per call on the null output, and the most time one Clock
// frame may ask for (a long stall is not caught up beyond it).
constexpr int RENDER_CHUNK_FRAMES = 4096;
constexpr double MAX_RENDER_SECONDS = 10.0;
// No effect sends: the app plays no reverb or echo, and each of the
// library's voices keeps mixing state per send.
constexpr ALCint EFFECT_SENDS = 0;
}  // namespace

AudioOut::AudioOut(Output output, QObject* parent) : QObject(parent) {
    // The first output made is the process's; others (tests) stand alone.
    if (!g_audio) g_audio = this;
    const Clock* clock = Clock::instance();
    // With a manual clock, sound must advance by the clock's steps and not in real time, so a real
    // device isn't tried.
    const bool manual = clock && clock->mode() == Clock::Mode::Manual;
    if (output == Output::AUTO && !manual && _open_device()) return;
    _open_null_output();
}

AudioOut::~AudioOut() {
    if (_use()) {
        for (AudioVoice* v : _voices) {
            // AL refuses to delete a buffer still attached to a source, so sources are stopped,
            // emptied and deleted before the buffers. The context goes next and the device last.
            alSourceStop(v->_source);
            alSourcei(v->_source, AL_BUFFER, 0);
            alDeleteSources(1, &v->_source);
        }
        for (auto& [key, upload] : _uploads) alDeleteBuffers(1, &upload.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(_context);
    }
    for (AudioVoice* v : _voices) {
        // Runs even without a context, so no voice keeps a pointer to this object.
        v->_source = 0;
        v->_out = nullptr;
    }
    if (_device) alcCloseDevice(_device);
    if (g_audio == this) g_audio = nullptr;
}

AudioOut* AudioOut::instance() { return g_audio; }

bool AudioOut::_open_device() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) return false;
    // Key and value pairs, closed by 0.
    const ALCint attrs[] = {ALC_MAX_AUXILIARY_SENDS, EFFECT_SENDS, 0};
    ALCcontext* context = alcCreateContext(device, attrs);
    if (!context) {
        alcCloseDevice(device);
        return false;
    }
    _device = device;
    _context = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    _device_name = name ? QString::fromUtf8(name) : QString();
    return true;
}

bool AudioOut::_open_null_output() {
    // A loopback device plays nothing itself; the program pulls the mix from it. Its functions
    // belong to an extension and are fetched by name.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !render) return false;
    ALCdevice* device = open(nullptr);
    if (!device) return false;
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                            ALC_FREQUENCY, NULL_RATE, ALC_MAX_AUXILIARY_SENDS, EFFECT_SENDS, 0};
    ALCcontext* context = alcCreateContext(device, attrs);
    if (!context) {
        alcCloseDevice(device);
        return false;
    }
    _device = device;
    _context = context;
    _loopback = true;
    _render_samples = render;
    _device_name = QStringLiteral("null output");
    // Two shorts a frame, matching the stereo 16-bit format asked for above: 4096 * 2 = 8192.
    _render_scratch.resize(static_cast<size_t>(RENDER_CHUNK_FRAMES) * 2);
    // Passing this as the context object ends the connection when the output is destroyed.
    if (Clock* clock = Clock::instance()) connect(clock, &Clock::frame, this, [this](double dt) { _render(dt); });
    return true;
}

void AudioOut::_render(double seconds) {
    // Written as !(seconds > 0) so that NaN is turned away too.
    if (!_loopback || !_render_samples || !_use() || !(seconds > 0)) return;
    const double want = std::min(seconds, MAX_RENDER_SECONDS) * NULL_RATE + _render_carry;
    auto frames = static_cast<qint64>(std::floor(want));
    // The fraction is kept so short steps don't lose time. At a rate of 44100, steps of 0.016 s
    // want 705.6 frames each: the first renders 705 and carries 0.6, the next renders 706 and
    // carries 0.2.
    _render_carry = want - static_cast<double>(frames);
    while (frames > 0) {
        const int n = static_cast<int>(std::min<qint64>(frames, RENDER_CHUNK_FRAMES));
        // The samples are overwritten by the next chunk; the call matters because it moves the
        // playing sources forward.
        _render_samples(_device, _render_scratch.data(), n);
        frames -= n;
    }
}

bool AudioOut::_use() const {
    if (!_context) return false;
    if (alcGetCurrentContext() != _context) alcMakeContextCurrent(_context);
    return true;
}

std::unique_ptr<AudioVoice> AudioOut::create_voice() {
    ALuint source = 0;
    if (_use()) {
        // Clears any earlier error, so the check below speaks only for alGenSources.
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            source = 0;
        } else {
            // Interface sounds: no distance, no panning.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
            alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        }
    }
    // The caller owns the voice and the list keeps a plain pointer, so a voice has to leave
    // through _forget before it dies.
    std::unique_ptr<AudioVoice> voice(new AudioVoice(this, source));
    _voices.push_back(voice.get());
    return voice;
}

void AudioOut::_forget(AudioVoice* voice) { _voices.erase(std::remove(_voices.begin(), _voices.end(), voice), _voices.end()); }

unsigned AudioOut::_buffer_for(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip || !_use()) return 0;
    // Clips nobody holds any more are no longer on any voice: free their buffers.
    for (auto it = _uploads.begin(); it != _uploads.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = _uploads.erase(it);
        } else {
            ++it;
        }
    }
    if (auto it = _uploads.find(clip.get()); it != _uploads.end()) return it->second.buffer;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // One second of stereo at 44100 is 88200 samples, 176400 bytes.
    const auto bytes = static_cast<ALsizei>(clip->samples().size() * sizeof(qint16));
    alBufferData(buffer, format, clip->samples().data(), bytes, clip->sample_rate());
    if (alGetError() != AL_NO_ERROR) {
        // Nothing is stored on failure, so the next request tries the upload again.
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    // The entry doesn't keep the clip alive, which is what lets the sweep above find it expired.
    _uploads.emplace(clip.get(), Upload{clip, buffer});
    return buffer;
}
