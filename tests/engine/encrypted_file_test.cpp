/*
 * Seals a byte array under a pass into one file and opens it again, where read gives nullopt for a
 * wrong pass, a damaged file or an absent one. The fixture gives each test a temporary folder of
 * its own and helpers that read or replace the raw bytes without going through EncryptedFile. Kept
 * keys and the count of derivations belong to the process, not to a file object, so the test that
 * counts them clears the keys first and measures from a starting value.
 */
#include "engine/encrypted_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Magic, salt, IV and tag, in that order: 50 bytes. The ciphertext starts at offset 50 and is as
// long as the plain text, so a file is 50 bytes larger than what it holds.
constexpr int HEADER_BYTES = 6 + 16 + 12 + 16;

class EncryptedFileTest : public ::testing::Test {
protected:
    QString path(const QString& name = QStringLiteral("saved_login.bin")) const { return dir.filePath(name); }

    QByteArray bytes_on_disk() const {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // ASSERT_TRUE needs a function returning void, and a failure here leaves only this helper, not
    // the calling test. The file is closed, and so flushed, when f goes out of scope.
    void put_on_disk(const QByteArray& data) const {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }

    QTemporaryDir dir;
    const QByteArray plain = R"({"username":"asha","password":"s3cret"})";
};

}  // namespace

TEST_F(EncryptedFileTest, RoundTripsAndHidesThePlainText) {
    ASSERT_TRUE(EncryptedFile::write(path(), plain, "pass-1"));
    const QByteArray disk = bytes_on_disk();
    EXPECT_TRUE(disk.startsWith("MVEF1\n"));
    EXPECT_EQ(disk.size(), HEADER_BYTES + plain.size());
    EXPECT_FALSE(disk.contains("s3cret"));
    EXPECT_EQ(QFile::permissions(path()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    EXPECT_EQ(EncryptedFile::read(path(), "pass-1"), plain);
    // Each write draws a new IV.
    ASSERT_TRUE(EncryptedFile::write(path(), plain, "pass-1"));
    EXPECT_NE(bytes_on_disk(), disk);
    EXPECT_EQ(EncryptedFile::read(path(), "pass-1"), plain);

    ASSERT_TRUE(EncryptedFile::write(path(), QByteArray(), "pass-1"));
    // An empty plain text is still a value: read must give an empty array here, not nullopt.
    EXPECT_EQ(EncryptedFile::read(path(), "pass-1"), QByteArray());
}

TEST_F(EncryptedFileTest, AKeyIsDerivedOncePerFileAndPassInAProcess) {
    EncryptedFile::forget_keys();
    // The count runs on across tests in one process, so only the difference from here means
    // anything.
    const int start = EncryptedFile::derivations();
    auto derived = [start]() { return EncryptedFile::derivations() - start; };
    // The salt follows the 6 magic bytes, and the IV starts at 6 + 16 = 22. Both lambdas read the
    // file anew on each call.
    auto salt = [this]() { return bytes_on_disk().mid(6, 16); };
    auto iv = [this]() { return bytes_on_disk().mid(22, 12); };

    ASSERT_TRUE(EncryptedFile::write(path(), plain, "pass-1"));
    const QByteArray first_salt = salt(), first_iv = iv();
    EXPECT_EQ(EncryptedFile::read(path(), "pass-1"), plain);
    ASSERT_TRUE(EncryptedFile::write(path(), plain, "pass-1"));
    EXPECT_EQ(EncryptedFile::read(path(), "pass-1"), plain);
    // Two writes and two reads, but only the first write had to derive.
    EXPECT_EQ(derived(), 1);
    // Sealed again under the kept key: same salt, never the same IV.
    EXPECT_EQ(salt(), first_salt);
    EXPECT_NE(iv(), first_iv);

    // A wrong pass is derived each time and never kept.
    EXPECT_EQ(EncryptedFile::read(path(), "pass-2"), std::nullopt);
    EXPECT_EQ(EncryptedFile::read(path(), "pass-2"), std::nullopt);
    // One from before plus one for each of the two failed reads.
    EXPECT_EQ(derived(), 3);

    // Another file under the same pass gets its own salt and key.
    ASSERT_TRUE(EncryptedFile::write(path("other.bin"), plain, "pass-1"));
    EXPECT_EQ(derived(), 4);
    QFile other(path("other.bin"));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_NE(other.readAll().mid(6, 16), first_salt);

    // A new process derives again, and a file sealed elsewhere (another salt) too.
    EncryptedFile::forget_keys();
    EXPECT_EQ(EncryptedFile::read(path(), "pass-1"), plain);
    EXPECT_EQ(derived(), 5);
    ASSERT_TRUE(QFile::remove(path()));
    // QFile::copy does not overwrite, hence the remove above. The path now holds a file with the
    // salt of other.bin, so the key kept for this path and pass no longer fits and a sixth
    // derivation is due.
    ASSERT_TRUE(QFile::copy(path("other.bin"), path()));
    EXPECT_EQ(EncryptedFile::read(path(), "pass-1"), plain);
    EXPECT_EQ(derived(), 6);
}

TEST_F(EncryptedFileTest, WrongPassGivesNothing) {
    ASSERT_TRUE(EncryptedFile::write(path(), plain, "pass-1"));
    EXPECT_EQ(EncryptedFile::read(path(), "pass-2"), std::nullopt);
    EXPECT_EQ(EncryptedFile::read(path(), "Pass-1"), std::nullopt);
    EXPECT_EQ(EncryptedFile::read(path(), ""), std::nullopt);
    EXPECT_EQ(EncryptedFile::read(path("missing.bin"), "pass-1"), std::nullopt);
}

TEST_F(EncryptedFileTest, AnyChangedOrMissingByteGivesNothing) {
    ASSERT_TRUE(EncryptedFile::write(path(), plain, "pass-1"));
    const QByteArray good = bytes_on_disk();
    // One byte in each region: magic, salt, IV, tag, ciphertext (first and last).
    for (qsizetype at : {qsizetype(0), qsizetype(8), qsizetype(25), qsizetype(40), qsizetype(HEADER_BYTES),
                         good.size() - 1}) {
        QByteArray bad = good;
        // Flipping a single bit is the smallest possible change.
        bad[at] = char(bad[at] ^ 0x01);
        put_on_disk(bad);
        EXPECT_EQ(EncryptedFile::read(path(), "pass-1"), std::nullopt) << "byte " << at;
    }
    // Cuts to nothing, inside the magic, one byte short of a header (49), to a bare header without
    // ciphertext (50), and one byte short of the whole.
    for (qsizetype keep : {qsizetype(0), qsizetype(5), qsizetype(HEADER_BYTES - 1), qsizetype(HEADER_BYTES),
                           good.size() - 1}) {
        put_on_disk(good.left(keep));
        EXPECT_EQ(EncryptedFile::read(path(), "pass-1"), std::nullopt) << "kept " << keep;
    }
    put_on_disk(good + "x");
    EXPECT_EQ(EncryptedFile::read(path(), "pass-1"), std::nullopt);
    // The untouched bytes open again, which shows that the failures above came from the changes
    // and not from the way the file was put back.
    put_on_disk(good);
    EXPECT_EQ(EncryptedFile::read(path(), "pass-1"), plain);
}

TEST_F(EncryptedFileTest, WritesAtomicallyIntoNewFolders) {
    const QString nested = dir.filePath("a/b/login.bin");
    ASSERT_TRUE(EncryptedFile::write(nested, plain, "pass-1"));
    EXPECT_EQ(EncryptedFile::read(nested, "pass-1"), plain);
    // Hidden files are listed too, so that a temporary left by the write would show up.
    EXPECT_EQ(QDir(dir.filePath("a/b")).entryList(QDir::Files | QDir::Hidden), QStringList{"login.bin"});

    // An empty pass is refused before a file appears at the path.
    EXPECT_FALSE(EncryptedFile::write(path(), plain, ""));
    EXPECT_FALSE(QFile::exists(path()));
    // A folder in the way: the write fails, nothing else is touched.
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken"));
    EXPECT_FALSE(EncryptedFile::write(dir.filePath("taken"), plain, "pass-1"));
}
