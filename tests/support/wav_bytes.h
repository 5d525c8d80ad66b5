#pragma once

#include <QByteArray>
#include <QDataStream>

// A short silent mono 16-bit WAV file, for packs and sounds made at test time.
inline QByteArray wav_bytes(int rate = 8000, int frames = 800) {
    const QByteArray samples(frames * 2, '\0');
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    s << quint32(36 + samples.size());
    s.writeRawData("WAVEfmt ", 8);
    s << quint32(16) << quint16(1) << quint16(1) << quint32(rate) << quint32(rate * 2) << quint16(2) << quint16(16);
    s.writeRawData("data", 4);
    s << quint32(samples.size());
    s.writeRawData(samples.constData(), samples.size());
    return out;
}
