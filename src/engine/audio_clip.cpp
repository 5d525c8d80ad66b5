/*
 * Decodes sound bytes through libsndfile into an immutable clip of 16-bit samples. load reads a
 * file and hands its bytes to decode, which reads them through the in-memory callbacks in chunks.
 * decode mixes down where needed and finishes in from_samples, which makes the last checks on
 * rate, channels and length. Failures come back as a null pointer.
 */
#include "engine/audio_clip.h"

#include <QFile>

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace {

// libsndfile reads from memory through these.
struct MemoryReader {
    // Borrowed: the byte array must outlive the reader.
    const QByteArray* bytes;
    sf_count_t at = 0;
};

sf_count_t mem_length(void* user) { return static_cast<MemoryReader*>(user)->bytes->size(); }

// Returns the new position, or -1 with the position unchanged. With 100 bytes and the position at
// 40, SEEK_CUR 10 gives 50, SEEK_END -4 gives 96, and a target of 101 is refused.
sf_count_t mem_seek(sf_count_t offset, int whence, void* user) {
    auto* r = static_cast<MemoryReader*>(user);
    const sf_count_t size = r->bytes->size();
    sf_count_t to = offset;
    if (whence == SEEK_CUR) to = r->at + offset;
    else if (whence == SEEK_END) to = size + offset;
    if (to < 0 || to > size) return -1;
    r->at = to;
    return r->at;
}

sf_count_t mem_read(void* ptr, sf_count_t count, void* user) {
    auto* r = static_cast<MemoryReader*>(user);
    // Near the end fewer bytes than asked are returned, and 0 at the end.
    const sf_count_t n = std::clamp<sf_count_t>(r->bytes->size() - r->at, 0, std::max<sf_count_t>(0, count));
    std::memcpy(ptr, r->bytes->constData() + r->at, static_cast<size_t>(n));
    r->at += n;
    return n;
}

// Fills the write slot of the callback table; the file is opened for reading only.
sf_count_t mem_write(const void*, sf_count_t, void*) { return 0; }

sf_count_t mem_tell(void* user) { return static_cast<MemoryReader*>(user)->at; }

constexpr sf_count_t CHUNK_FRAMES = 4096;

}  // namespace

AudioClip::AudioClip(std::vector<qint16> samples, int channels, int sample_rate, QString name)
    : _samples(std::move(samples)), _channels(channels), _sample_rate(sample_rate), _name(std::move(name)) {}

std::shared_ptr<const AudioClip> AudioClip::from_samples(std::vector<qint16> samples, int channels, int sample_rate,
                                                         const QString& name) {
    if (channels < 1 || channels > 2 || sample_rate < MIN_RATE || sample_rate > MAX_RATE) return nullptr;
    // A partial last frame would break the frame count and the interleaving.
    if (samples.empty() || samples.size() % static_cast<size_t>(channels) != 0) return nullptr;
    if (static_cast<double>(samples.size() / channels) > MAX_SECONDS * sample_rate) return nullptr;
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(samples), channels, sample_rate, name));
}

std::shared_ptr<const AudioClip> AudioClip::decode(const QByteArray& bytes, const QString& name) {
    if (bytes.isEmpty()) return nullptr;
    // The reader and the callback table are locals used by the open file, so sf_close has to come
    // before they go out of scope.
    MemoryReader reader{&bytes};
    SF_VIRTUAL_IO io{mem_length, mem_seek, mem_read, mem_write, mem_tell};
    SF_INFO info{};
    SNDFILE* file = sf_open_virtual(&io, SFM_READ, &info, &reader);
    if (!file) return nullptr;
    const int in_channels = info.channels;
    const int rate = info.samplerate;
    if (in_channels < 1 || in_channels > 64 || rate < MIN_RATE || rate > MAX_RATE) {
        sf_close(file);
        return nullptr;
    }
    // More than two channels are mixed down to mono: the voices play mono
    // and stereo only.
    const int out_channels = in_channels <= 2 ? in_channels : 1;
    const auto max_frames = static_cast<qint64>(MAX_SECONDS * rate);
    std::vector<qint16> out;
    // The frame count here is only what the stream declares, so it just sizes the reserve; the
    // loop counts the frames really read.
    if (info.frames > 0 && info.frames <= max_frames) out.reserve(static_cast<size_t>(info.frames * out_channels));
    std::vector<qint16> chunk(static_cast<size_t>(CHUNK_FRAMES * in_channels));
    qint64 total = 0;
    bool too_long = false;
    for (;;) {
        // Counts frames, not samples, hence the chunk's size of CHUNK_FRAMES * in_channels.
        const sf_count_t got = sf_readf_short(file, chunk.data(), CHUNK_FRAMES);
        if (got <= 0) break;
        total += got;
        if (total > max_frames) {
            too_long = true;
            break;
        }
        if (out_channels == in_channels) {
            out.insert(out.end(), chunk.begin(), chunk.begin() + got * in_channels);
        } else {
            for (sf_count_t f = 0; f < got; ++f) {
                // An int holds the largest sum, 64 * 32768 = 2097152. Six channels adding up to
                // 600 give one sample of 100.
                int sum = 0;
                for (int c = 0; c < in_channels; ++c) sum += chunk[static_cast<size_t>(f * in_channels + c)];
                out.push_back(static_cast<qint16>(sum / in_channels));
            }
        }
    }
    sf_close(file);
    if (too_long) return nullptr;
    // A stream that yielded no samples is refused here.
    return from_samples(std::move(out), out_channels, rate, name);
}

std::shared_ptr<const AudioClip> AudioClip::load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    // Sound files past this size are not sounds this app plays.
    constexpr qint64 MAX_FILE_BYTES = 64LL * 1024 * 1024;
    if (file.size() > MAX_FILE_BYTES) return nullptr;
    return decode(file.readAll(), path);
}
