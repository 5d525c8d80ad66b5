/*
 * Takes a content pack from signed text to files on disk. verify_manifest checks the signature
 * over the raw bytes and hands those same bytes to parse_manifest, which builds the PackManifest
 * that the later steps compare against. verify_archive then matches the download with it, and
 * extract unpacks the files, checking each one's own hash but not the archive's again. Every step
 * stops at its first failed check and returns a message for it.
 */
#include "services/package_verifier.h"

#include "engine/crypto.h"
#include "engine/zip.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

// Hashing reads in blocks to keep memory use flat: an archive of 50 MiB takes 800 of them.
constexpr qint64 HASH_BLOCK = 64 * 1024;

// A JSON number that is a whole number in lo..hi.
bool whole_number(const QJsonValue& v, qint64 lo, qint64 hi, qint64* out) {
    if (!v.isDouble()) return false;
    const double d = v.toDouble();
    // The limits passed in are far below 2^53, so comparing and casting as double is exact. For
    // 1..500, 12 is accepted while 12.5, 0 and 501 are refused, and *out is then left alone.
    if (!std::isfinite(d) || std::floor(d) != d || d < double(lo) || d > double(hi)) return false;
    *out = qint64(d);
    return true;
}

PackageVerifier::Result refused(const QString& error) {
    PackageVerifier::Result r;
    r.error = error;
    return r;
}

}  // namespace

bool PackageVerifier::safe_path(const QString& path) {
    // One to six components of 1 to 64 characters, split by single slashes. Each starts with a
    // letter or digit, so "..", hidden names, a leading slash and empty components can't match;
    // backslashes, colons and capitals aren't in the set at all.
    static const QRegularExpression PATTERN(
        QStringLiteral("^[a-z0-9][a-z0-9_.-]{0,63}(/[a-z0-9][a-z0-9_.-]{0,63}){0,5}$"));
    if (path == "manifest.json" || !PATTERN.match(path).hasMatch()) return false;
    const qsizetype dot = path.lastIndexOf('.');
    const qsizetype slash = path.lastIndexOf('/');
    // The dot must lie in the last component with a character before it: "a/b.png" has its slash
    // at 1 and its dot at 3, and 3 > 2. Without a slash lastIndexOf gives -1, so the dot must come
    // after index 0. Just the text after the last dot counts, so "a.json.exe" is refused.
    return dot > slash + 1 && TYPES.contains(path.mid(dot + 1));
}

bool PackageVerifier::safe_code(const QString& code) {
    static const QRegularExpression PATTERN(QStringLiteral("^[a-z0-9][a-z0-9-]{0,63}$"));
    return PATTERN.match(code).hasMatch();
}

bool PackageVerifier::safe_version(const QString& version) {
    // Unlike a game code, a version may hold capitals, dots and underscores, as in 1.4.0_rc2. Its
    // first character is still a letter or digit, which keeps out "." and "..".
    static const QRegularExpression PATTERN(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]{0,63}$"));
    return PATTERN.match(version).hasMatch() && !version.contains(QRegularExpression("^\\.+$"));
}

bool PackageVerifier::is_sha256_hex(const QString& text) {
    static const QRegularExpression PATTERN(QStringLiteral("^[0-9a-f]{64}$"));
    return PATTERN.match(text).hasMatch();
}

PackageVerifier::Result PackageVerifier::verify_manifest(const QByteArray& manifest_json,
                                                         const QString& signature_b64,
                                                         const QString& key_id, const QString& game,
                                                         const ContentPublicKey::Keys& keys) {
    // The id only selects among the keys passed in; it can't bring a key of its own.
    if (!keys.contains(key_id)) return refused(QString("Package signed by an unknown key (%1).").arg(key_id));
    // A stray character fails the whole decoding instead of being skipped. Trimming first lets a
    // trailing newline through.
    const auto decoded = QByteArray::fromBase64Encoding(signature_b64.trimmed().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return refused("Package signature is missing.");
    const QByteArray key = keys.value(key_id);
    if (!Crypto::rsa_public_key_loads(key)) return refused("Trusted key could not be loaded.");
    // The signature covers the exact bytes, so the text must not be parsed and written out again
    // before this: one changed space would fail it.
    if (!Crypto::rsa_verify_sha256(key, manifest_json, decoded.decoded)) return refused("Package signature is invalid.");
    return parse_manifest(manifest_json, key_id, game);
}

PackageVerifier::Result PackageVerifier::parse_manifest(const QByteArray& manifest_json, const QString& key_id,
                                                        const QString& game) {
    // Signed; still checked whole before anything of it is used.
    QJsonParseError parse_error;
    const QJsonDocument doc = QJsonDocument::fromJson(manifest_json, &parse_error);
    if (parse_error.error != QJsonParseError::NoError || !doc.isObject())
        return refused("Signed manifest is not a JSON object.");
    const QJsonObject o = doc.object();
    qint64 number = 0;
    // With FORMAT as both bounds, no other number passes.
    if (!whole_number(o.value("format"), FORMAT, FORMAT, &number)) return refused("Unsupported manifest format.");
    // A signature shows who signed, not what for. Without this test a properly signed pack of one
    // game could be accepted for another.
    if (!o.value("game").isString() || o.value("game").toString() != game)
        return refused("Package is for another game.");
    if (!o.value("key_id").isString() || o.value("key_id").toString() != key_id)
        return refused("Manifest key does not match its signature.");
    if (!safe_code(game)) return refused("Package game code is not allowed.");
    const QString version = o.value("version").toString();
    if (!o.value("version").isString() || !safe_version(version)) return refused("Package version is not allowed.");

    PackManifest m;
    m.format = FORMAT;
    m.game = game;
    m.key_id = key_id;
    m.version = version;
    const QJsonValue archive = o.value("archive");
    // toObject() on anything but an object gives an empty one, so this yields an empty hash at
    // worst, which the test below refuses.
    const QString archive_sha = archive.toObject().value("sha256").toString();
    if (!archive.isObject() || !is_sha256_hex(archive_sha) ||
        !whole_number(archive.toObject().value("size"), 1, MAX_ARCHIVE_BYTES, &m.archive_size))
        return refused("Manifest archive entry is invalid.");
    m.archive_sha256 = archive_sha;

    const QJsonValue files = o.value("files");
    if (!files.isArray() || files.toArray().isEmpty() || files.toArray().size() > MAX_FILES)
        return refused("Manifest file list is invalid.");
    QSet<QString> seen;
    qint64 total = 0;
    for (const QJsonValue& v : files.toArray()) {
        if (!v.isObject()) return refused("Manifest file entry is invalid.");
        const QJsonObject f = v.toObject();
        PackManifest::File file;
        file.path = f.value("path").isString() ? f.value("path").toString() : QString();
        if (!safe_path(file.path)) return refused(QString("Unsafe or disallowed file in package: %1").arg(file.path));
        // An exact comparison is enough even where file names ignore case, because safe_path
        // admits no capitals.
        if (seen.contains(file.path)) return refused(QString("Duplicate file in package: %1").arg(file.path));
        seen.insert(file.path);
        file.sha256 = f.value("sha256").toString();
        if (!whole_number(f.value("size"), 1, MAX_FILE_BYTES, &file.size) || !is_sha256_hex(file.sha256))
            return refused(QString("Invalid size or hash for %1.").arg(file.path));
        // At most 500 files of 10 MiB each, about 5.2 GB, so the sum can't overflow before the
        // limit is applied after the loop.
        total += file.size;
        m.files.append(file);
    }
    if (total > MAX_TOTAL_BYTES) return refused("Package unpacks to more than allowed.");
    m.object = o;
    Result r;
    r.ok = true;
    r.manifest = m;
    return r;
}

ContentResult PackageVerifier::verify_archive(const QString& zip_path, const PackManifest& manifest) {
    QFile f(zip_path);
    if (!f.open(QIODevice::ReadOnly)) return ContentResult::failure("Downloaded package is missing.");
    // The cheap test comes first and spares hashing a download that was cut short.
    if (f.size() != manifest.archive_size) return ContentResult::failure("Downloaded package has the wrong size.");
    f.close();
    // An unreadable file gives an empty hash, which can't equal the 64 digits that parse_manifest
    // insisted on.
    if (file_sha256(zip_path) != manifest.archive_sha256)
        return ContentResult::failure("Downloaded package failed its integrity check.");
    return ContentResult::success();
}

ContentResult PackageVerifier::extract(const QString& zip_path, const PackManifest& manifest,
                                       const QString& dest_dir) {
    Zip zip(zip_path);
    if (!zip.open()) return ContentResult::failure("Package is not a readable ZIP archive.");
    QSet<QString> signed_paths;
    for (const PackManifest::File& f : manifest.files) signed_paths.insert(f.path);
    // The archive's file set must be the manifest's exactly.
    QSet<QString> entries;
    for (const QString& name : zip.names()) {
        if (name.endsWith('/')) continue;  // a folder entry: nothing is made of it
        if (!signed_paths.contains(name))
            return ContentResult::failure(QString("Package contains an unsigned file: %1").arg(name));
        if (entries.contains(name))
            return ContentResult::failure(QString("Package contains a duplicate file: %1").arg(name));
        entries.insert(name);
    }
    // By now entries is a subset of signed_paths, so equal sizes mean equal sets. Nothing has been
    // written yet.
    if (entries.size() != signed_paths.size()) return ContentResult::failure("Package is missing signed files.");

    const QDir dest(dest_dir);
    for (const PackManifest::File& f : manifest.files) {
        // Only paths that passed safe_path get here, so each stays under dest.
        if (!safe_path(f.path)) return ContentResult::failure(QString("Unsafe or disallowed file in package: %1").arg(f.path));
        // The file is unpacked into memory and checked before its output is created, so bytes that
        // don't match never reach the disk.
        QByteArray data;
        // Entry attributes are never read: a link or a device comes out as
        // a plain file of its stored bytes, or not at all.
        if (zip.read(f.path, f.size, &data) != Zip::Read::Ok || data.size() != f.size ||
            Crypto::sha256_hex(data) != f.sha256)
            return ContentResult::failure(QString("File failed its integrity check: %1").arg(f.path));
        const QString target = dest.filePath(f.path);
        // mkpath also succeeds when the folder exists, as it does for the second file in it.
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            return ContentResult::failure(QString("Could not create a folder for %1.").arg(f.path));
        // flush() is part of the test below because write() may only fill the buffer; a full disk
        // could otherwise go unnoticed until after success is returned.
        QFile out(target);
        // NewOnly: never write through something already there.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(data) != data.size() || !out.flush())
            return ContentResult::failure(QString("Could not write %1 (storage full?).").arg(f.path));
        out.close();
    }
    return ContentResult::success();
}

QByteArray PackageVerifier::sha256_bytes(const QByteArray& bytes) { return Crypto::sha256(bytes); }

QString PackageVerifier::file_sha256(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (;;) {
        const QByteArray block = f.read(HASH_BLOCK);
        // An empty block means the end of the file or a failed read. The error test after the loop
        // tells them apart, so a partly read file never yields a hash.
        if (block.isEmpty()) break;
        hash.addData(block);
    }
    if (f.error() != QFileDevice::NoError) return {};
    return QString::fromLatin1(hash.result().toHex());
}
