#pragma once

#include <QString>
#include <QtGlobal>

// A stable 32-bit hash of a text (FNV-1a over its UTF-8 bytes), the same on
// every run and platform, unlike qHash, and the non-negative seed made from
// it. The seed masks the top bit instead of taking an absolute value: the
// absolute value of the most negative 32-bit integer does not fit.
class TextHash {
public:
    TextHash() = delete;

    static quint32 of(const QString& text);
    // 0 .. 2^31 - 1.
    static qint32 non_negative(quint32 hash) { return qint32(hash & 0x7fffffffu); }
    static qint32 seed_of(const QString& text) { return non_negative(of(text)); }
};
