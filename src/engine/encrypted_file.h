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

    // A key derived for a file is kept in memory for the process (never
    // written, never logged): reading the file again, or sealing it again
    // (under its salt with a fresh IV), costs no second derivation.
    static void forget_keys();
    // Key derivations run in this process.
    static int derivations();
};
