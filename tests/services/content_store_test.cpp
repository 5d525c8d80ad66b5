/*
 * Runs a real ContentStore on a temporary folder and checks both its answers and what it leaves on
 * disk. The fixture builds small packs with signatures, has PackageVerifier check their manifests,
 * and passes the results to install. A restart is played by making another ContentStore on the
 * same root, so whatever it knows must come from state.json and the pack folders. For the crash
 * cases a subclass cuts an install short at a chosen step, and a plain store then starts on what
 * was left.
 */
#include "pack_builder.h"
#include "services/content_store.h"
#include "services/package_verifier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString GAME = "spin-wheel-12";

// Verified packs of one game, one per version, and the store they go into.
class ContentStoreTest : public ::testing::Test {
protected:
    // What one install call needs besides the game id: the checked manifest, the path of the
    // archive and the release's own JSON.
    struct Release {
        PackManifest manifest;
        QString zip;
        QJsonObject release;
    };

    // Without coin bytes the content comes from the version, as in "coin of 1.0.0", so packs of
    // different versions hold different files. The checks are EXPECT because ASSERT can't be used
    // in a function that returns a value.
    Release make(const QString& version, const QByteArray& coin = {}) {
        const QByteArray data = coin.isEmpty() ? ("coin of " + version).toUtf8() : coin;
        const PackBuilder::Pack p = PackBuilder::pack(GAME, version, {{"gfx/coin.png", data}, {"animals.json", "{}"}});
        const auto checked = PackageVerifier::verify_manifest(p.manifest_json, p.signature, PackBuilder::KEY_ID, GAME,
                                                              PackBuilder::keys());
        EXPECT_TRUE(checked.ok) << checked.error.toStdString();
        // The zip lies beside the content root, not inside it, so a test can delete the whole root
        // and still install the same Release again. The counter gives each later release a higher
        // number.
        Release r{checked.manifest, dir.filePath(version + ".zip"), {{"uuid", "release-" + version}, {"number", ++number}}};
        EXPECT_TRUE(PackBuilder::write(r.zip, p.archive));
        return r;
    }
    ContentResult install(ContentStore& store, const Release& r) {
        return store.install(GAME, r.release, r.manifest, r.zip);
    }
    QString root() const { return dir.filePath("content"); }
    // An unreadable or absent file gives an empty string, from which read_state makes an empty
    // object.
    QString state_text() const {
        QFile f(root() + "/state.json");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Truncating matters when the new state is shorter, or the tail of the old one would remain. A
    // failed ASSERT here leaves only this helper; the calling test goes on.
    void write_state(const QJsonObject& o) {
        QFile f(root() + "/state.json");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QJsonDocument(o).toJson());
    }
    QJsonObject read_state() const { return QJsonDocument::fromJson(state_text().toUtf8()).object(); }

    QTemporaryDir dir;
    int number = 0;
};

// Stops an install at one step as a crash there would.
class CrashingStore : public ContentStore {
public:
    CrashingStore(const QString& root, Step at) : ContentStore(root), _at(at) {}
    // Off while a first install has to succeed, on for the one to be cut short, so both can run on
    // the same store.
    bool armed = true;
    using ContentStore::Step;

protected:
    // Returning true at the chosen step makes install give up there and report failure.
    bool _stop_at(Step step) override { return armed && step == _at; }

private:
    Step _at;
};

}  // namespace

TEST_F(ContentStoreTest, InstallsRollsBackResetsAndCleansUp) {
    ContentStore store(root());
    const Release v1 = make("1.0.0"), v2 = make("1.1.0"), v3 = make("2.0.0");

    ASSERT_TRUE(install(store, v1).ok);
    EXPECT_EQ(store.active(GAME).version, "1.0.0");
    EXPECT_TRUE(store.previous(GAME).empty());
    const QString coin = store.path(GAME, "gfx/coin.png");
    // A pack's folder is named after its version and the first 12 characters of the archive's
    // SHA-256, so two archives of one version with different prefixes don't share a folder.
    EXPECT_EQ(coin, root() + "/packs/spin-wheel-12/1.0.0-" + v1.manifest.archive_sha256.left(12) + "/gfx/coin.png");
    EXPECT_EQ(PackageVerifier::file_sha256(coin), v1.manifest.files[0].sha256);
    // A file the pack doesn't have and a game without a pack both give an empty path, so callers
    // can test for that alone.
    EXPECT_EQ(store.path(GAME, "gfx/none.png"), "");
    EXPECT_EQ(store.path("ping-pong", "gfx/coin.png"), "");

    ASSERT_TRUE(install(store, v2).ok);
    EXPECT_EQ(store.active(GAME).version, "1.1.0");
    EXPECT_EQ(store.previous(GAME).version, "1.0.0");
    EXPECT_EQ(store.versions(), (QJsonObject{{GAME, "1.1.0"}}));

    // Installing the active pack again keeps the folder and the previous pack.
    ASSERT_TRUE(install(store, v2).ok);
    EXPECT_EQ(store.previous(GAME).version, "1.0.0");

    // Only one pack back is remembered: with 2.0.0 active and 1.1.0 previous, 1.0.0 drops out of
    // the state. Its zip still exists, as install doesn't use up the archive it reads.
    ASSERT_TRUE(install(store, v3).ok);
    EXPECT_EQ(store.previous(GAME).version, "1.1.0");
    EXPECT_TRUE(QFileInfo(root() + "/packs/spin-wheel-12").exists());
    EXPECT_TRUE(QFileInfo(v1.zip).exists());
    const QString part = store.download_path(v3.manifest.archive_sha256);
    ASSERT_TRUE(PackBuilder::write(part, "x"));
    ASSERT_TRUE(PackBuilder::write(part + ".chunk", "y"));
    ASSERT_TRUE(PackBuilder::write(store.download_path(QString(64, 'e')), "z"));
    // The argument lists archive hashes whose downloads are still wanted, so that part file and
    // its .chunk stay while the download named with 64 e's goes. Of the pack folders, the active
    // and previous ones remain.
    store.cleanup({v3.manifest.archive_sha256});
    EXPECT_EQ(QDir(root() + "/packs/spin-wheel-12").entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 2);
    EXPECT_FALSE(QFileInfo::exists(store.pack_dir(GAME, "1.0.0", v1.manifest.archive_sha256)));
    EXPECT_TRUE(QFileInfo::exists(part) && QFileInfo::exists(part + ".chunk"));
    EXPECT_FALSE(QFileInfo::exists(store.download_path(QString(64, 'e'))));
    // Text that isn't a hash gives no path at all, which keeps download names inside the store's
    // folder.
    EXPECT_EQ(store.download_path("../../evil"), "");

    // Rolling back swaps the two packs, so 2.0.0 becomes the previous one and could be returned
    // to.
    ASSERT_TRUE(store.rollback(GAME));
    EXPECT_EQ(store.active(GAME).version, "1.1.0");
    EXPECT_EQ(store.previous(GAME).version, "2.0.0");

    // Reset moves the active 1.1.0 into the previous place, pushing out 2.0.0, and leaves nothing
    // active. The rollback after it therefore has nothing to swap back and ends with no previous
    // pack.
    ASSERT_TRUE(store.reset(GAME));
    EXPECT_FALSE(store.has_active(GAME));
    EXPECT_EQ(store.path(GAME, "gfx/coin.png"), "");
    EXPECT_EQ(store.previous(GAME).version, "1.1.0");
    ASSERT_TRUE(store.rollback(GAME));  // the kept pack comes back
    EXPECT_EQ(store.active(GAME).version, "1.1.0");
    EXPECT_TRUE(store.previous(GAME).empty());

    // A restart reads the same state.
    ContentStore again(root());
    EXPECT_EQ(again.active(GAME).version, "1.1.0");
    EXPECT_EQ(again.path(GAME, "animals.json"), store.path(GAME, "animals.json"));
}

TEST_F(ContentStoreTest, RollbackAndResetWithoutSomethingToSwitchTo) {
    ContentStore store(root());
    EXPECT_TRUE(store.reset(GAME));  // nothing active: nothing saved
    EXPECT_FALSE(QFileInfo::exists(root() + "/state.json"));
    EXPECT_FALSE(store.rollback(GAME));
    const Release v1 = make("1.0.0"), v2 = make("1.1.0");
    ASSERT_TRUE(install(store, v1).ok);
    ASSERT_TRUE(install(store, v2).ok);
    // The state still names 1.0.0 as previous, but its folder is gone. Rollback has to notice this
    // before it changes anything, hence the comparison of the whole state text.
    QDir(store.previous(GAME).dir).removeRecursively();
    const QString before = state_text();
    EXPECT_FALSE(store.rollback(GAME));
    EXPECT_EQ(state_text(), before);
    EXPECT_EQ(store.active(GAME).version, "1.1.0");
}

TEST_F(ContentStoreTest, InstallNeedsRoomForTheUnpackedFilesAndSome) {
    const Release v1 = make("1.0.0", QByteArray(5000, 'c'));
    const qint64 unpacked = v1.manifest.unpacked_size();
    // The room asked for is the unpacked size, a fifth more, and a fixed reserve. The division is
    // on integers: 5002 bytes would need 5002 + 1000 + SPARE_BYTES.
    const qint64 needed = unpacked + unpacked / 5 + ContentStore::SPARE_BYTES;
    qint64 free = needed - 1;
    // The lambda holds free by reference, so changing the variable later changes what this same
    // store sees. One byte too few is refused before staging or packs is created; the exact amount
    // is enough.
    ContentStore store(root(), [&free] { return free; });
    const ContentResult short_by_one = install(store, v1);
    EXPECT_EQ(short_by_one.kind, "low_storage");
    EXPECT_EQ(short_by_one.error, "Not enough storage to install this update.");
    EXPECT_FALSE(QFileInfo::exists(root() + "/staging"));
    EXPECT_FALSE(QFileInfo::exists(root() + "/packs"));
    free = needed;
    EXPECT_TRUE(install(store, v1).ok);
}

TEST_F(ContentStoreTest, StartUpRepairsAndDistrustsTheStateFile) {
    const Release v1 = make("1.0.0"), v2 = make("1.1.0");
    {
        ContentStore store(root());
        ASSERT_TRUE(install(store, v1).ok);
        ASSERT_TRUE(install(store, v2).ok);
    }
    // The active folder vanished while the app was closed: the previous one serves.
    QDir(ContentStore(root()).active(GAME).dir).removeRecursively();
    {
        ContentStore store(root());
        EXPECT_EQ(store.active(GAME).version, "1.0.0");
        EXPECT_TRUE(store.previous(GAME).empty());
        // The fallback is saved as well as used, so the next start doesn't meet the missing folder
        // again.
        EXPECT_EQ(read_state()["games"].toObject()[GAME].toObject()["active"].toObject()["version"].toString(), "1.0.0");
    }
    // Folders and paths written into the state file are not taken as given.
    QJsonObject state = read_state();
    // toObject returns copies, so each edited level has to be put back into the one above it
    // before the state is written.
    QJsonObject game = state["games"].toObject()[GAME].toObject();
    QJsonObject active = game["active"].toObject();
    const QString real_dir = active["dir"].toString();
    active["dir"] = "/etc";
    game["active"] = active;
    QJsonObject bad = active;
    bad["files"] = QJsonArray{"../../etc/passwd.json"};
    game["previous"] = bad;
    QJsonObject games{{GAME, game}, {"../escape", QJsonObject{{"active", active}}}};
    state["games"] = games;
    write_state(state);
    {
        ContentStore store(root());
        // The folder is expected to be the real one although the file says /etc, so the store
        // can't be taking dir from the file as written.
        EXPECT_EQ(store.active(GAME).dir, real_dir);
        EXPECT_TRUE(store.path(GAME, "gfx/coin.png").startsWith(real_dir + "/"));
        EXPECT_TRUE(store.previous(GAME).empty());
        EXPECT_EQ(store.versions(), (QJsonObject{{GAME, "1.0.0"}}));
    }
    // A state file of another format is set aside.
    state["format"] = 2;
    write_state(state);
    {
        ContentStore store(root());
        // The folder of 1.0.0 is still on disk here, so it is the format number that leaves the
        // game without a pack. Installing works again straight away.
        EXPECT_FALSE(store.has_active(GAME));
        EXPECT_TRUE(QFileInfo::exists(root() + "/state.json.corrupt"));
        ASSERT_TRUE(install(store, v1).ok);
        ASSERT_TRUE(install(store, v2).ok);
    }
    // Both folders gone: no pack at all.
    QDir(root() + "/packs").removeRecursively();
    ContentStore store(root());
    EXPECT_FALSE(store.has_active(GAME));
    EXPECT_TRUE(read_state()["games"].toObject()[GAME].toObject()["active"].isNull());
}

TEST_F(ContentStoreTest, InstallIdIsMadeOnceAndReplacedWhenTooShort) {
    ContentStore store(root());
    const QString id = store.install_id();
    // The letter a and 32 hex digits make the 33 characters checked below.
    EXPECT_TRUE(QRegularExpression("^a[0-9a-f]{32}$").match(id).hasMatch()) << id.toStdString();
    EXPECT_EQ(store.install_id(), id);
    ASSERT_TRUE(PackBuilder::write(root() + "/install_id", QByteArray(15, 'q')));
    const QString fresh = store.install_id();
    EXPECT_NE(fresh, QString(15, 'q'));
    EXPECT_EQ(fresh.size(), 33);
}

// A crash at any step of an install leaves the pack that was active serving
// after a restart, a state file that reads, and nothing that cleanup keeps.
TEST_F(ContentStoreTest, InstallInterruptedAtEachStepKeepsThePreviousPack) {
    using Step = CrashingStore::Step;
    const Release v1 = make("1.0.0"), v2 = make("1.1.0");
    const QList<QPair<const char*, Step>> steps = {
        {"staging made", Step::StagingMade},
        {"files extracted", Step::Extracted},
        {"pack moved into place", Step::Moved},
        {"new state written beside the old", Step::StateWritten},
    };
    for (const auto& [name, step] : steps) {
        SCOPED_TRACE(name);
        // Each step starts from an empty root, so nothing left by the pass before can affect the
        // result.
        QDir(root()).removeRecursively();
        {
            CrashingStore store(root(), step);
            store.armed = false;
            ASSERT_TRUE(install(store, v1).ok);
            store.armed = true;
            EXPECT_FALSE(install(store, v2).ok);
        }
        if (step == Step::StateWritten) {
            // Torn as well: the new state file stopped half-way.
            QFile tmp(root() + "/state.json.tmp");
            // The interrupted save must leave its temporary file beside the intact state.json.
            // Cutting it in half shows that the start relies on the old file, without setting that
            // aside as corrupt.
            ASSERT_TRUE(tmp.exists());
            ASSERT_TRUE(tmp.resize(tmp.size() / 2));
        }
        ContentStore restarted(root());
        EXPECT_EQ(restarted.active(GAME).version, "1.0.0");
        EXPECT_EQ(PackageVerifier::file_sha256(restarted.path(GAME, "gfx/coin.png")), v1.manifest.files[0].sha256);
        EXPECT_FALSE(QJsonDocument::fromJson(state_text().toUtf8()).isNull());
        EXPECT_FALSE(QFileInfo::exists(root() + "/state.json.corrupt"));
        // With no hashes to keep, cleanup removes the staging folder and the 1.1.0 folder, which a
        // stop after the move leaves in place although no saved state names it.
        restarted.cleanup();
        EXPECT_FALSE(QFileInfo::exists(root() + "/staging"));
        EXPECT_FALSE(QFileInfo::exists(restarted.pack_dir(GAME, "1.1.0", v2.manifest.archive_sha256)));
        // The interrupted install goes through on the next try.
        ASSERT_TRUE(install(restarted, v2).ok);
        EXPECT_EQ(ContentStore(root()).active(GAME).version, "1.1.0");
    }
}

// A save that had to remove the old state file before moving the new one in
// and stopped there leaves only the new file: it is whole, and it holds.
TEST_F(ContentStoreTest, WholeNewStateFileAloneIsTakenAtStart) {
    const Release v1 = make("1.0.0");
    {
        ContentStore store(root());
        ASSERT_TRUE(install(store, v1).ok);
    }
    // QFile::rename refuses to overwrite, so this also requires that a finished install left no
    // temporary file behind.
    ASSERT_TRUE(QFile::rename(root() + "/state.json", root() + "/state.json.tmp"));
    ContentStore store(root());
    EXPECT_EQ(store.active(GAME).version, "1.0.0");
    // The start puts the file back under its normal name, besides reading it.
    EXPECT_TRUE(QFileInfo::exists(root() + "/state.json"));
}
