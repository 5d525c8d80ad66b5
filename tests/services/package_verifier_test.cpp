/*
 * Checks that a content pack is installed only if its signature, manifest, archive and entries all
 * agree. Helpers build packs that are correctly signed except for the one property under test, so
 * each refusal can be traced to a single rule. A pack passes through verify_manifest, then
 * verify_archive, then extraction by the content store, and each stage relies on the manifest
 * accepted by the first. The remaining tests cover successful extraction, path rules, size limits
 * and the parsing of trusted keys.
 */
#include "pack_builder.h"
#include "services/content_store.h"
#include "services/package_verifier.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

using Entry = PackBuilder::Entry;
using Pack = PackBuilder::Pack;

const QString GAME = "spin-wheel-12";
// The sizes differ from each other and are far below the limits, so size errors arise only where a
// case asks for them.
const QByteArray COIN(300, 'c');
const QByteArray WIN(200, 'w');

QList<Entry> good_files() { return {{"gfx/coin.png", COIN}, {"sfx/win.ogg", WIN}}; }

// A pack signed over these manifest files whose archive holds these entries.
Pack signed_over(const QList<Entry>& listed, const QList<Entry>& entries, const QString& version = "1.0.0") {
    // The manifest gets the hash and size of this very archive, so signature and archive checks
    // pass even when the two lists differ. Any refusal then has to come from the path, version or
    // entry rules.
    const QByteArray archive = PackBuilder::zip(entries);
    return PackBuilder::signed_pack(PackBuilder::manifest(GAME, version, listed, archive), archive);
}

Pack with_manifest_edit(const std::function<void(QJsonObject&)>& edit) {
    const QByteArray archive = PackBuilder::zip(good_files());
    QJsonObject m = PackBuilder::manifest(GAME, "1.0.0", good_files(), archive);
    // The edit happens before signing, so the signature is valid for the changed manifest and only
    // its content can be refused.
    edit(m);
    return PackBuilder::signed_pack(m, archive);
}

// One refusal case. The builder runs inside the loop, and the trailing fields default to a
// matching key and game, so most cases name only what they change.
struct Attack {
    const char* name;
    std::function<Pack()> make;
    QString error;
    QString key_id = PackBuilder::KEY_ID;
    QString offered_for = GAME;
    // Two ids may map to one key. In the case signed under other-1 the signature itself therefore
    // verifies, and the refusal comes from the key id written inside the manifest.
    ContentPublicKey::Keys keys = PackBuilder::keys();
};

// Every file under dir, relative.
QStringList files_under(const QString& dir) {
    QStringList out;
    // Hidden and System widen the listing to dotfiles and special files, so leftovers of those
    // kinds are found too. A folder that does not exist gives an empty list.
    QDirIterator it(dir, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(dir).relativeFilePath(it.next());
    return out;
}

}  // namespace

// The way an offered pack goes in: its manifest is checked, the downloaded
// archive is checked against it, and the store extracts and installs it.
// Each attack stops at one of these with its reason, and nothing is installed.
TEST(PackageVerifierAttacks, EachIsRefusedWithItsReasonAndNothingIsInstalled) {
    const QList<Attack> attacks = {
        {"tampered manifest", [] {
             Pack p = PackBuilder::pack(GAME, "1.0.0", good_files());
             // Still well-formed JSON with a plausible version; only the signature reveals the
             // change.
             p.manifest_json.replace("1.0.0", "1.0.1");
             return p;
         }, "Package signature is invalid."},
        {"one space added to the signed text", [] {
             Pack p = PackBuilder::pack(GAME, "1.0.0", good_files());
             // The JSON values stay the same, yet the pack is refused: the signature covers the
             // exact bytes, so the text must be verified as received and not after being written
             // out again.
             p.manifest_json.replace(",", ", ");
             return p;
         }, "Package signature is invalid."},
        {"unknown key id", [] { return PackBuilder::pack(GAME, "1.0.0", good_files()); },
         "Package signed by an unknown key (prod-9).", "prod-9"},
        {"key id of another trusted key", [] { return PackBuilder::pack(GAME, "1.0.0", good_files()); },
         "Manifest key does not match its signature.", "other-1", GAME,
         {{PackBuilder::KEY_ID, PackBuilder::signer().public_pem()}, {"other-1", PackBuilder::signer().public_pem()}}},
        {"unsigned", [] {
             Pack p = PackBuilder::pack(GAME, "1.0.0", good_files());
             // A signature made of spaces counts as none at all.
             p.signature = "  ";
             return p;
         }, "Package signature is missing."},
        {"signature that is not Base64", [] {
             Pack p = PackBuilder::pack(GAME, "1.0.0", good_files());
             // The asterisk is outside the Base64 alphabet, and undecodable text is reported in
             // the same way as an absent signature.
             p.signature = "not*base64";
             return p;
         }, "Package signature is missing."},
        {"trusted key that does not load", [] { return PackBuilder::pack(GAME, "1.0.0", good_files()); },
         "Trusted key could not be loaded.", PackBuilder::KEY_ID, GAME, {{PackBuilder::KEY_ID, "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"}}},
        {"pack of another game", [] { return PackBuilder::pack(GAME, "1.0.0", good_files()); },
         "Package is for another game.", PackBuilder::KEY_ID, "ping-pong"},
        {"mix-and-match: one release's manifest, another's archive", [] {
             Pack a = PackBuilder::pack(GAME, "1.0.0", good_files());
             // The other coin also has 300 bytes, so the archive differs in content but not in
             // length, and the hash has to catch it.
             const Pack b = PackBuilder::pack(GAME, "1.0.1", {{"gfx/coin.png", QByteArray(300, 'd')}, {"sfx/win.ogg", WIN}});
             a.archive = b.archive;
             return a;
         }, "Downloaded package failed its integrity check."},
        {"archive changed after signing", [] {
             Pack p = PackBuilder::pack(GAME, "1.0.0", good_files());
             // Exclusive or with a non-zero value always changes the byte while the length stays
             // the same.
             p.archive[p.archive.size() / 2] = char(p.archive[p.archive.size() / 2] ^ 0x55);
             return p;
         }, "Downloaded package failed its integrity check."},
        {"archive cut short", [] {
             Pack p = PackBuilder::pack(GAME, "1.0.0", good_files());
             // One byte less breaks both size and hash; the size message is expected, so the size
             // is tested first.
             p.archive.chop(1);
             return p;
         }, "Downloaded package has the wrong size."},
        {"parent folder in a signed path", [] { return signed_over({{"../evil.png", COIN}}, {{"../evil.png", COIN}}); },
         "Unsafe or disallowed file in package: ../evil.png"},
        {"folder climbing out in a signed path", [] {
             return signed_over({{"gfx/../../evil.png", COIN}}, {{"gfx/../../evil.png", COIN}});
         }, "Unsafe or disallowed file in package: gfx/../../evil.png"},
        {"absolute signed path", [] { return signed_over({{"/tmp/evil.png", COIN}}, {{"/tmp/evil.png", COIN}}); },
         "Unsafe or disallowed file in package: /tmp/evil.png"},
        {"backslash in a signed path", [] { return signed_over({{"gfx\\evil.png", COIN}}, {{"gfx\\evil.png", COIN}}); },
         "Unsafe or disallowed file in package: gfx\\evil.png"},
        {"drive letter in a signed path", [] { return signed_over({{"c:/evil.png", COIN}}, {{"c:/evil.png", COIN}}); },
         "Unsafe or disallowed file in package: c:/evil.png"},
        {"version that climbs out of the packs folder", [] { return signed_over(good_files(), good_files(), "../../x"); },
         "Package version is not allowed."},
        {"version of dots only", [] { return signed_over(good_files(), good_files(), ".."); },
         "Package version is not allowed."},
        {"escaping entry beside the signed files", [] {
             // The manifest is sound here, so this gets as far as extraction, where an entry whose
             // name is not listed is refused.
             return signed_over(good_files(), {{"gfx/coin.png", COIN}, {"sfx/win.ogg", WIN}, {"../evil.png", COIN}});
         }, "Package contains an unsigned file: ../evil.png"},
        {"absolute entry beside the signed files", [] {
             return signed_over(good_files(), {{"gfx/coin.png", COIN}, {"sfx/win.ogg", WIN}, {"/tmp/evil.png", COIN}});
         }, "Package contains an unsigned file: /tmp/evil.png"},
        {"duplicate entry", [] {
             // Both names are signed, but the second copy has other content; a repeated name is
             // refused whatever it holds.
             return signed_over(good_files(), {{"gfx/coin.png", COIN}, {"sfx/win.ogg", WIN}, {"gfx/coin.png", QByteArray(300, 'x')}});
         }, "Package contains a duplicate file: gfx/coin.png"},
        {"duplicate signed path", [] {
             // Here the repetition is in the manifest, so it is refused there, with a different
             // message from that of a repeated archive entry.
             return signed_over({{"gfx/coin.png", COIN}, {"gfx/coin.png", COIN}}, {{"gfx/coin.png", COIN}});
         }, "Duplicate file in package: gfx/coin.png"},
        {"extra entry", [] {
             return signed_over(good_files(), {{"gfx/coin.png", COIN}, {"sfx/win.ogg", WIN}, {"gfx/extra.png", COIN}});
         }, "Package contains an unsigned file: gfx/extra.png"},
        {"missing entry", [] { return signed_over(good_files(), {{"gfx/coin.png", COIN}}); },
         "Package is missing signed files."},
        {"oversized entry (zip bomb)", [] {
             // 20 MiB of zeros compress to very little, while the manifest signs 300 bytes for
             // this path.
             return signed_over(good_files(), {{"gfx/coin.png", QByteArray(20 * 1024 * 1024, '\0')}, {"sfx/win.ogg", WIN}});
         }, "File failed its integrity check: gfx/coin.png"},
        {"zip bomb whose header claims the signed size", [] {
             Entry bomb{"gfx/coin.png", QByteArray(20 * 1024 * 1024, '\0')};
             // The header now repeats the signed 300 bytes, so checking the declared size would
             // not be enough; the data actually unpacked has to be measured.
             bomb.claimed_size = COIN.size();
             return signed_over(good_files(), {bomb, {"sfx/win.ogg", WIN}});
         }, "File failed its integrity check: gfx/coin.png"},
        {"symbolic link entry", [] {
             Entry link{"gfx/coin.png", "/etc/passwd"};
             // The link text is 11 bytes long and the manifest signs 300 bytes of coin data, so
             // the entry fails like any other wrong content.
             link.symlink = true;
             return signed_over(good_files(), {link, {"sfx/win.ogg", WIN}});
         }, "File failed its integrity check: gfx/coin.png"},
        {"hash in upper case", [] {
             return with_manifest_edit([](QJsonObject& m) {
                 QJsonArray files = m["files"].toArray();
                 QJsonObject f = files[0].toObject();
                 // The digest has the same value in capitals, but only the lower-case spelling is
                 // accepted.
                 f["sha256"] = f["sha256"].toString().toUpper();
                 // toArray and toObject return copies, so the changed object has to be put back
                 // into the array and the array back into the manifest.
                 files[0] = f;
                 m["files"] = files;
             });
         }, "Invalid size or hash for gfx/coin.png."},
        {"file over the size limit", [] {
             return with_manifest_edit([](QJsonObject& m) {
                 QJsonArray files = m["files"].toArray();
                 QJsonObject f = files[0].toObject();
                 f["size"] = double(PackageVerifier::MAX_FILE_BYTES + 1);
                 files[0] = f;
                 m["files"] = files;
             });
         }, "Invalid size or hash for gfx/coin.png."},
        {"text file", [] { return signed_over({{"readme.txt", COIN}}, {{"readme.txt", COIN}}); },
         "Unsafe or disallowed file in package: readme.txt"},
    };

    // Each case gets its own temporary folder and store. The stages run in order and stop at the
    // first refusal, whose text is kept in error; if nothing refuses, the ASSERT on installed.ok
    // fails.
    for (const Attack& a : attacks) {
        SCOPED_TRACE(a.name);
        QTemporaryDir dir;
        const QString root = dir.filePath("user/content");
        ContentStore store(root);
        const Pack p = a.make();
        ASSERT_FALSE(p.archive.isEmpty());
        QString error;
        const auto checked = PackageVerifier::verify_manifest(p.manifest_json, p.signature, a.key_id, a.offered_for, a.keys);
        if (!checked.ok) {
            error = checked.error;
            // A refused manifest must come back empty, so that a caller who overlooks ok has
            // nothing to work with.
            EXPECT_TRUE(checked.manifest.empty());
        } else {
            const QString zip = dir.filePath("pack.zip");
            ASSERT_TRUE(PackBuilder::write(zip, p.archive));
            const ContentResult archive = PackageVerifier::verify_archive(zip, checked.manifest);
            if (!archive.ok) {
                error = archive.error;
            } else {
                const ContentResult installed = store.install(GAME, QJsonObject{{"uuid", "r-1"}, {"number", 1}},
                                                              checked.manifest, zip);
                ASSERT_FALSE(installed.ok);
                EXPECT_EQ(installed.kind, "integrity");
                error = installed.error;
            }
        }
        EXPECT_EQ(error, a.error);
        EXPECT_FALSE(store.has_active(GAME));
        EXPECT_TRUE(store.active(GAME).empty());
        EXPECT_EQ(files_under(root), QStringList{}) << files_under(root).join(", ").toStdString();
        // Looks one level above the store's root, to catch files that climbed out of content but
        // stayed under user.
        EXPECT_EQ(files_under(dir.filePath("user")), QStringList{});
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("evil.png")));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("user/evil.png")));
        // The absolute paths in the table point here, outside the temporary folder.
        EXPECT_FALSE(QFileInfo::exists("/tmp/evil.png"));
    }
}

TEST(PackageVerifier, AcceptedPackIsExtractedWithEntryAttributesIgnored) {
    QTemporaryDir dir;
    // A link entry whose text the manifest signs comes out as a plain file of that text.
    Entry link{"gfx/link.png", "/etc/passwd"};
    // Unlike the refused link case, the manifest lists this same text, so size and hash match and
    // only the link attribute is left to be ignored.
    link.symlink = true;
    // The archive also has a bare folder entry, gfx/, which the manifest does not list; it must
    // not count as an unsigned file.
    const Pack p = signed_over({{"gfx/coin.png", COIN}, link}, {{"gfx/", {}}, {"gfx/coin.png", COIN}, link});
    const auto checked = PackageVerifier::verify_manifest(p.manifest_json, p.signature, PackBuilder::KEY_ID, GAME,
                                                          PackBuilder::keys());
    ASSERT_TRUE(checked.ok) << checked.error.toStdString();
    EXPECT_EQ(checked.manifest.version, "1.0.0");
    // 300 bytes of coin plus 11 of link text, 311 in all.
    EXPECT_EQ(checked.manifest.unpacked_size(), COIN.size() + link.data.size());
    const QString zip = dir.filePath("pack.zip");
    ASSERT_TRUE(PackBuilder::write(zip, p.archive));
    ASSERT_TRUE(PackageVerifier::verify_archive(zip, checked.manifest).ok);
    const QString out = dir.filePath("out");
    // The target folder is created before extract is called.
    QDir().mkpath(out);
    const ContentResult r = PackageVerifier::extract(zip, checked.manifest, out);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(PackageVerifier::file_sha256(out + "/gfx/coin.png"), Crypto::sha256_hex(COIN));
    const QFileInfo written(out + "/gfx/link.png");
    EXPECT_TRUE(written.isFile());
    EXPECT_FALSE(written.isSymLink());
    EXPECT_EQ(written.size(), link.data.size());
}

TEST(PackageVerifier, SafePaths) {
    // Six path segments pass and seven do not. A name of 60 letters plus .png has 64 characters
    // and passes; with 64 letters it has 68 and fails. The name manifest.json is refused although
    // other .json files are allowed.
    const QList<QPair<QString, bool>> cases = {
        {"gfx/coin.png", true},
        {"sfx/win.ogg", true},
        {"animals.json", true},
        {"a/b/c/d/e/f.wav", true},
        {"a/b/c/d/e/f/g.wav", false},  // seven segments
        {"gfx/Coin.png", false},
        {".hidden.png", false},
        {"/gfx/coin.png", false},
        {"gfx//coin.png", false},
        {"gfx/coin.txt", false},
        {"gfx/coin", false},
        {"manifest.json", false},
        {"gfx/coin png.png", false},
        {QString(64, 'a') + ".png", false},
        {QString(60, 'a') + ".png", true},
    };
    for (const auto& [path, safe] : cases) EXPECT_EQ(PackageVerifier::safe_path(path), safe) << path.toStdString();
}

TEST(PackageVerifier, SizeLimitsHoldAtTheirEdges) {
    // Signs a manifest with one file per given size. The hashes are made-up but well-formed, and
    // the archive is empty, because verify_manifest looks at the manifest alone.
    auto check = [](const QList<qint64>& sizes) {
        QJsonArray files;
        for (int i = 0; i < sizes.size(); ++i)
            files.append(QJsonObject{{"path", QString("gfx/f%1.png").arg(i)}, {"size", double(sizes[i])}, {"sha256", QString(64, 'a')}});
        const QJsonObject m{{"format", 1}, {"game", GAME}, {"key_id", PackBuilder::KEY_ID}, {"version", "2"},
                            {"archive", QJsonObject{{"sha256", QString(64, 'b')}, {"size", 1000}}}, {"files", files}};
        const Pack p = PackBuilder::signed_pack(m, {});
        return PackageVerifier::verify_manifest(p.manifest_json, p.signature, PackBuilder::KEY_ID, GAME, PackBuilder::keys());
    };
    const qint64 file_max = PackageVerifier::MAX_FILE_BYTES;
    EXPECT_TRUE(check({file_max}).ok);
    EXPECT_EQ(check({file_max + 1}).error, "Invalid size or hash for gfx/f0.png.");
    // An empty file is refused with the same message as one that is too large.
    EXPECT_EQ(check({0}).error, "Invalid size or hash for gfx/f0.png.");
    const QList<qint64> at_total(8, file_max);  // 80 MiB exactly
    EXPECT_TRUE(check(at_total).ok);
    // The ninth file has a single byte and is legal by itself, so only the total, now one byte
    // over, can refuse it. The list is copied first, which leaves at_total unchanged.
    EXPECT_EQ(check(QList<qint64>(at_total) << 1).error, "Package unpacks to more than allowed.");
}

TEST(ContentPublicKey, TrustedKeysComeFromTheDeploymentText) {
    const QByteArray der = PackBuilder::signer().public_der();
    // Entries are separated by spaces and read id:Base64. Only the first survives: the others lack
    // a colon, lack an id, have a slash in the id despite a good key, or carry text that is not
    // Base64. One bad entry does not discard the rest.
    const ContentPublicKey::Keys keys = ContentPublicKey::parse(
        QString("dev-1:%1  broken  :nokey bad/id:%1 other-2:***").arg(QString::fromLatin1(der.toBase64())));
    ASSERT_EQ(keys.keys(), QStringList{"dev-1"});
    const Pack p = PackBuilder::pack(GAME, "1.0.0", good_files());
    // Succeeds because the manifest names dev-1 as its own key id too; the parsed key then
    // verifies the signature.
    EXPECT_TRUE(PackageVerifier::verify_manifest(p.manifest_json, p.signature, "dev-1", GAME, keys).ok);
    // With no trusted keys at all, the same pack is refused as signed by an unknown key.
    EXPECT_EQ(PackageVerifier::verify_manifest(p.manifest_json, p.signature, "dev-1", GAME, {}).error,
              "Package signed by an unknown key (dev-1).");
}
