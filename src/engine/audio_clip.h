#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// A decoded sound: interleaved 16-bit samples, mono or stereo. Immutable and
// shared by every voice that plays it, so a sound is decoded once.
class AudioClip {
public:
    // Longest sound that is decoded; a longer stream is refused rather than
    // filling memory.
    static constexpr double MAX_SECONDS = 600.0;
    static constexpr int MIN_RATE = 4000;
    static constexpr int MAX_RATE = 192000;

    // WAV, OGG Vorbis, MP3 and whatever else the decoder knows, told apart
    // by content. Null when the bytes don't decode.
    static std::shared_ptr<const AudioClip> decode(const QByteArray& bytes, const QString& name = {});
    // A file or a Qt resource (":/..."). Null when missing or undecodable.
    static std::shared_ptr<const AudioClip> load(const QString& path);
    // Already decoded samples (interleaved when stereo). Null for bad input.
    static std::shared_ptr<const AudioClip> from_samples(std::vector<qint16> samples, int channels, int sample_rate,
                                                         const QString& name = {});

    const QString& name() const { return _name; }
    int channels() const { return _channels; }
    int sample_rate() const { return _sample_rate; }
    qint64 frames() const { return static_cast<qint64>(_samples.size()) / _channels; }
    double duration() const { return static_cast<double>(frames()) / _sample_rate; }
    const std::vector<qint16>& samples() const { return _samples; }

private:
    AudioClip(std::vector<qint16> samples, int channels, int sample_rate, QString name);

    std::vector<qint16> _samples;
    int _channels;
    int _sample_rate;
    QString _name;
};
