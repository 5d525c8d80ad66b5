// A signed content-pack manifest text through the checks that follow its
// signature. Whatever passes must name only folder and file names that stay
// inside the pack's folder, within the limits.
#include "fuzz_support.h"
#include "services/package_verifier.h"

#include <QDir>
#include <QSet>

namespace {

const QString ROOT = QStringLiteral("/content/packs/spin-wheel-12");

// True only strictly below the folder. cleanPath resolves ".." by text alone, so nothing has to
// exist on disk. The added slash keeps a sibling such as "/content/packs/spin-wheel-123" from
// matching ROOT.
bool inside(const QString& path, const QString& folder) {
    return QDir::cleanPath(path).startsWith(folder + '/') && !path.contains('\\');
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet_qt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const PackageVerifier::Result r = PackageVerifier::parse_manifest(text, "dev-1", "spin-wheel-12");
    // Holds both ways: success carries no error text, and a refusal must give one.
    FUZZ_CHECK(r.ok == r.error.isEmpty(), r.error);
    if (!r.ok) {
        FUZZ_CHECK(r.manifest.empty(), "a refused manifest came back");
        return 0;
    }
    const PackManifest& m = r.manifest;
    FUZZ_CHECK(m.game == "spin-wheel-12" && m.key_id == "dev-1", m.game);
    FUZZ_CHECK(PackageVerifier::is_sha256_hex(m.archive_sha256), m.archive_sha256);
    FUZZ_CHECK(m.archive_size >= 1 && m.archive_size <= PackageVerifier::MAX_ARCHIVE_BYTES, QString::number(m.archive_size));
    FUZZ_CHECK(!m.files.isEmpty() && m.files.size() <= PackageVerifier::MAX_FILES, QString::number(m.files.size()));
    FUZZ_CHECK(m.unpacked_size() <= PackageVerifier::MAX_TOTAL_BYTES, QString::number(m.unpacked_size()));

    // The version is one folder name under the game's folder.
    const QString dir = ROOT + '/' + m.version + '-' + m.archive_sha256.left(12);
    // ROOT has three slashes, so the cleaned folder must have exactly four. A version of "1/2"
    // would make five and fail.
    FUZZ_CHECK(inside(dir, ROOT) && QDir::cleanPath(dir).count('/') == ROOT.count('/') + 1, m.version);
    QSet<QString> seen;
    for (const PackManifest::File& f : m.files) {
        FUZZ_CHECK(PackageVerifier::safe_path(f.path), f.path);
        // Staying inside is not enough; the path must already be in its clean form. "a/../b" stays
        // in the folder but cleans to "b", and such second spellings would get past the duplicate
        // test below, which compares exact text.
        FUZZ_CHECK(inside(dir + '/' + f.path, dir) && QDir::cleanPath(dir + '/' + f.path) == dir + '/' + f.path, f.path);
        FUZZ_CHECK(!seen.contains(f.path), f.path);
        seen.insert(f.path);
        FUZZ_CHECK(f.size >= 1 && f.size <= PackageVerifier::MAX_FILE_BYTES, f.path);
        FUZZ_CHECK(PackageVerifier::is_sha256_hex(f.sha256), f.path);
    }
    return 0;
}
