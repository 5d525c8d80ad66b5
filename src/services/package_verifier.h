#pragma once

#include "services/content_public_key.h"
#include "services/content_result.h"
#include "services/pack_manifest.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Decides whether a content-pack manifest is signed by a trusted key and
// acceptable, whether a downloaded archive is the one it names, and extracts
// exactly its signed files. Nothing of a manifest is read before its
// signature holds, and no name from it becomes a path before it is checked.
class PackageVerifier {
public:
    PackageVerifier() = delete;

    static constexpr int FORMAT = 1;
    static constexpr int MAX_FILES = 500;
    static constexpr qint64 MAX_FILE_BYTES = 10 * 1024 * 1024;
    static constexpr qint64 MAX_TOTAL_BYTES = 80 * 1024 * 1024;
    static constexpr qint64 MAX_ARCHIVE_BYTES = 50 * 1024 * 1024;
    // File extensions allowed in a pack.
    static inline const QStringList TYPES = {"png", "webp", "ogg", "wav", "json"};

    struct Result {
        bool ok = false;
        QString error;
        PackManifest manifest;  // empty unless ok
    };

    // The manifest text exactly as the server sent it, its Base64 signature
    // and key id, and the game the pack is offered for.
    static Result verify_manifest(const QByteArray& manifest_json, const QString& signature_b64,
                                  const QString& key_id, const QString& game,
                                  const ContentPublicKey::Keys& keys = ContentPublicKey::keys());
    // The checks of a manifest text whose signature holds (steps after it).
    static Result parse_manifest(const QByteArray& manifest_json, const QString& key_id, const QString& game);
    // Size and SHA-256 of a downloaded archive.
    static ContentResult verify_archive(const QString& zip_path, const PackManifest& manifest);
    // Writes the signed files, and nothing else, under dest_dir (which must
    // exist). A failure leaves what was written; the caller removes dest_dir.
    static ContentResult extract(const QString& zip_path, const PackManifest& manifest,
                                 const QString& dest_dir);

    static bool safe_path(const QString& path);
    // A game code and a pack version become folder names: one safe component each.
    static bool safe_code(const QString& code);
    static bool safe_version(const QString& version);
    static bool is_sha256_hex(const QString& text);

    static QByteArray sha256_bytes(const QByteArray& bytes);
    // Lower-case hexadecimal; empty when the file can't be read.
    static QString file_sha256(const QString& path);
};
