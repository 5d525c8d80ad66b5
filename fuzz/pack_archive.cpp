// The input as a pack archive: every entry is read through the ZIP reader,
// and a manifest signing the safe ones is extracted. Extraction succeeds only
// for an archive holding exactly the signed files, writes nothing but them,
// and nothing outside its folder.
#include "engine/crypto.h"
#include "engine/zip.h"
#include "fuzz_support.h"
#include "services/package_verifier.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

namespace {

// Most bytes one entry may yield to the read loop, 1 MiB; a larger entry can't become part of the
// manifest.
constexpr qint64 READ_CAP = 1024 * 1024;

// Hidden and system files are listed too, so a stray file can't slip past the sweeps below.
// Folders themselves are not listed.
QStringList files_under(const QString& dir) {
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(dir).relativeFilePath(it.next());
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QTemporaryDir work;
    const QString zip_path = work.filePath("pack.zip");
    {
        // The inner scope closes the file, which flushes its buffered bytes before Zip opens the
        // same path.
        QFile f(zip_path);
        if (!f.open(QIODevice::WriteOnly)) return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    Zip zip(zip_path);
    if (!zip.open()) return 0;

    PackManifest m;
    QSet<QString> signed_paths;
    QList<QString> file_entries;
    for (const QString& name : zip.names()) {
        if (name.endsWith('/')) continue;
        file_entries << name;
        QByteArray bytes;
        const Zip::Read r = zip.read(name, READ_CAP, &bytes);
        FUZZ_CHECK(bytes.size() <= READ_CAP, name);
        FUZZ_CHECK(r == Zip::Read::Ok || bytes.isEmpty(), name);
        // A skipped entry stays in file_entries, so it later forbids a successful extraction. With
        // "a.txt" and "../b" in the archive, two entries stand against one signed file. Of a
        // repeated name only the first copy is signed.
        if (r != Zip::Read::Ok || bytes.isEmpty() || !PackageVerifier::safe_path(name) || signed_paths.contains(name))
            continue;
        signed_paths.insert(name);
        m.files.append(PackManifest::File{name, bytes.size(), Crypto::sha256_hex(bytes)});
    }
    if (m.files.isEmpty()) return 0;

    const QString dest = work.filePath("dest");
    QDir().mkpath(dest);
    const ContentResult r = PackageVerifier::extract(zip_path, m, dest);
    QStringList outside;
    // Both sweeps run before r.ok is looked at, because a refused extraction must not leave stray
    // files either.
    for (const QString& f : files_under(work.path()))
        if (f != "pack.zip" && !f.startsWith("dest/")) outside << f;
    FUZZ_CHECK(outside.isEmpty(), outside.join(", "));
    for (const QString& f : files_under(dest)) FUZZ_CHECK(signed_paths.contains(f), f);
    if (!r.ok) return 0;
    FUZZ_CHECK(file_entries.size() == m.files.size(), r.error);
    FUZZ_CHECK(QSet<QString>(file_entries.cbegin(), file_entries.cend()) == signed_paths, "entries differ");
    // Hashes come from the files on disk, so a missing, truncated or altered one is caught even
    // when extract reports success.
    for (const PackManifest::File& f : m.files)
        FUZZ_CHECK(PackageVerifier::file_sha256(dest + '/' + f.path) == f.sha256, f.path);
    return 0;
}
