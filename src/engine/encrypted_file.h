#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// A small file sealed with AES-256-GCM under a key derived from a pass.
// Layout: "MVEF1\n", 16-byte salt, 12-byte IV, 16-byte tag, ciphertext.
class EncryptedFile {
public:
    static constexpr int PBKDF2_ITERATIONS = 210'000;

    // Atomic; the file is readable by its owner only. False on any failure.
    static bool write(const QString& path, const QByteArray& plain, const QString& pass);
    // nullopt when the file is missing, truncated, altered or the pass is wrong.
    static std::optional<QByteArray> read(const QString& path, const QString& pass);
};
