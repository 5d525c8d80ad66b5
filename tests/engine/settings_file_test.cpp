/*
 * Checks that settings, grouped into named sections, keep their value, type and order on the way
 * to text and back, through to_data and load_from_data in memory or save and load on disk. Reading
 * is lenient line by line: a bad line is dropped and the rest still counts. Loading replaces what
 * the object held, and a load that fails leaves it empty. Several tests lean on key and section
 * order, so a change to how entries are stored or erased shows up here.
 */
#include "engine/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Passes the settings through their text form into a fresh object, without a disk. A failed load
// is reported but does not stop the caller, which then gets an empty copy.
SettingsFile reloaded(const SettingsFile& settings) {
    SettingsFile copy;
    EXPECT_TRUE(copy.load_from_data(settings.to_data()));
    return copy;
}

}  // namespace

TEST(SettingsFile, RoundTripsEveryTypeThroughDisk) {
    QTemporaryDir dir;
    // The folders user/data do not exist yet, so save has to create them.
    const QString path = dir.filePath("user/data/settings.cfg");
    SettingsFile settings;
    settings.set("prefs", "sound", true);
    settings.set("prefs", "music", false);
    settings.set("prefs", "quality", 2);
    // This is 2^53 + 1, the first whole number a double cannot hold. Read by way of a double it
    // would come back as 9007199254740992.
    settings.set("prefs", "big", qint64(9007199254740993));
    settings.set("prefs", "negative", -5);
    settings.set("prefs", "sfx_volume", 0.85);
    // Must be written so that it still reads as a real number. As a bare 15 it would come back as
    // an integer.
    settings.set("prefs", "whole_real", 15.0);
    settings.set("prefs", "tiny", 1e-9);
    settings.set("prefs", "last_username", QStringLiteral("asha \"quoted\" \\ = [x] ;#\n\u00e9\U0001F600"));
    // Text that looks like a number or a truth value has to stay text, and so does the next one.
    settings.set("prefs", "numeric_text", QStringLiteral("42"));
    settings.set("prefs", "bool_text", QStringLiteral("true"));
    settings.set("prefs", "empty_text", QString());
    settings.set("prefs", "recent_games", QStringList{"wheel12", "ka-dam", "a,b"});
    settings.set("prefs", "no_games", QStringList{});
    settings.set("prefs", "bom_text", QStringLiteral("\uFEFFname"));
    settings.set("prefs", "bom_games", QStringList{QStringLiteral("\uFEFFwheel12")});
    settings.set("debug", "base_url", QStringLiteral("http://127.0.0.1:8765"));
    ASSERT_TRUE(settings.save(path));

    SettingsFile loaded;
    ASSERT_TRUE(loaded.load(path));
    // Sections come back in the order they were first set, not sorted.
    EXPECT_EQ(loaded.sections(), (QStringList{"prefs", "debug"}));
    EXPECT_EQ(loaded.keys("prefs"), settings.keys("prefs"));

    struct Case {
        const char* key;
        QVariant value;
        QMetaType::Type type;
    };
    const Case cases[] = {
        {"sound", true, QMetaType::Bool},
        {"music", false, QMetaType::Bool},
        {"quality", qint64(2), QMetaType::LongLong},
        {"big", qint64(9007199254740993), QMetaType::LongLong},
        {"negative", qint64(-5), QMetaType::LongLong},
        {"sfx_volume", 0.85, QMetaType::Double},
        {"whole_real", 15.0, QMetaType::Double},
        {"tiny", 1e-9, QMetaType::Double},
        {"last_username", QStringLiteral("asha \"quoted\" \\ = [x] ;#\n\u00e9\U0001F600"), QMetaType::QString},
        {"numeric_text", QStringLiteral("42"), QMetaType::QString},
        {"bool_text", QStringLiteral("true"), QMetaType::QString},
        {"empty_text", QString(), QMetaType::QString},
        {"recent_games", QStringList{"wheel12", "ka-dam", "a,b"}, QMetaType::QStringList},
        {"no_games", QStringList{}, QMetaType::QStringList},
        // Qt's JSON reader drops a U+FEFF that starts a string unless escaped.
        {"bom_text", QStringLiteral("\uFEFFname"), QMetaType::QString},
        {"bom_games", QStringList{QStringLiteral("\uFEFFwheel12")}, QMetaType::QStringList},
    };
    for (const Case& c : cases) {
        const QVariant got = loaded.get("prefs", c.key);
        // The type is checked apart from the value because QVariant compares numbers across types:
        // an integer 15 would equal 15.0 and pass the next line. Whole numbers set as int come
        // back as LongLong.
        EXPECT_EQ(got.typeId(), int(c.type)) << c.key;
        EXPECT_EQ(got, c.value) << c.key;
    }
    EXPECT_EQ(loaded.get("debug", "base_url"), QStringLiteral("http://127.0.0.1:8765"));
    // The fallback is handed back when the section exists but the key does not.
    EXPECT_EQ(loaded.get("debug", "missing", 7), 7);
    EXPECT_FALSE(loaded.get("nope", "sound").isValid());

    // Only the settings file itself is left behind: no temporary beside it.
    EXPECT_EQ(QDir(dir.filePath("user/data")).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{"settings.cfg"});
}

TEST(SettingsFile, ReadsHandWrittenFilesAndSkipsBadLines) {
    // Mixes readable lines with ones to be dropped: a key before any section, text without quotes,
    // an empty name, no equals sign, an open quote, a list with a number in it, an object, a null,
    // an integer too large for 64 bits and two values on one line. Line ends of both kinds and
    // blanks around names, values and section names are accepted.
    const QByteArray text =
        "\xEF\xBB\xBF; comment\r\n"
        "orphan=1\n"  // before any section
        "[api]\r\n"
        "base_url=\"http://127.0.0.1:8765\"\n"
        "  timeout_seconds = 15.0  \n"
        "# another comment\n"
        "\n"
        "bare=hello\n"
        "=5\n"
        "no equals sign\n"
        "unclosed=\"abc\n"
        "mixed=[\"a\",1]\n"
        "obj={\"a\":1}\n"
        "nul=null\n"
        "overflow=99999999999999999999\n"
        "two=1 2\n"
        "retries=3\n"
        "retries=4\n"
        "[broken\n"
        "lost=1\n"
        "[ client ]\n"
        "id=\"android\"\n"
        "neg=-2.5e3\n"
        "[api]\n"
        "later=true\n";
    SettingsFile s;
    ASSERT_TRUE(s.load_from_data(text));
    // [api] appears twice in the text but is one section, in its first place, and the second
    // header adds to it.
    EXPECT_EQ(s.sections(), (QStringList{"api", "client"}));
    // The list is exact, so it also shows that "lost" did not fall into [api]. A broken header
    // closes the section before it, and keys are dropped until the next good header.
    EXPECT_EQ(s.keys("api"), (QStringList{"base_url", "timeout_seconds", "retries", "later"}));
    EXPECT_EQ(s.get("api", "timeout_seconds").typeId(), QMetaType::Double);
    EXPECT_EQ(s.get("api", "timeout_seconds").toDouble(), 15.0);
    EXPECT_EQ(s.get("api", "retries"), qint64(4));  // the last one wins
    EXPECT_EQ(s.get("client", "id"), QStringLiteral("android"));
    // An exponent makes a real number, even when the value is whole.
    EXPECT_EQ(s.get("client", "neg"), -2500.0);
    EXPECT_FALSE(s.has("client", "lost"));

    ASSERT_TRUE(s.load_from_data("\xEF\xBB\xBF[first]\nk=1\n"));  // a byte-order mark before the header
    EXPECT_EQ(s.get("first", "k"), qint64(1));
    // The sections of the earlier text are gone: a load replaces, it does not merge.
    EXPECT_EQ(s.sections(), QStringList{"first"});
}

TEST(SettingsFile, LoadsThePackagedEnvironment) {
    QString root = qEnvironmentVariable("MIROVEL_SOURCE_DIR");
    // Without the variable, the root is taken as two folders above the one of this source file. A
    // relative __FILE__ is resolved against the current folder, so the variable is the surer way
    // when tests run elsewhere.
    if (root.isEmpty()) root = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../..";
    SettingsFile env;
    ASSERT_TRUE(env.load(root + "/src/config/environment.cfg"));
    EXPECT_EQ(env.get("api", "base_url").typeId(), QMetaType::QString);
    EXPECT_EQ(env.get("api", "timeout_seconds").typeId(), QMetaType::Double);
    EXPECT_EQ(env.get("client", "id").typeId(), QMetaType::QString);
}

TEST(SettingsFile, MissingFileLeavesItEmpty) {
    QTemporaryDir dir;
    SettingsFile s;
    s.set("prefs", "sound", true);
    EXPECT_FALSE(s.load(dir.filePath("absent.cfg")));
    // The value set before the load is gone too, so a caller cannot mistake old settings for
    // loaded ones.
    EXPECT_TRUE(s.sections().isEmpty());
    EXPECT_FALSE(s.has("prefs", "sound"));
    EXPECT_FALSE(s.load(dir.path()));  // a folder is not a settings file
}

TEST(SettingsFile, SetEraseAndNames) {
    SettingsFile s;
    s.set("prefs", "quality", 1);
    s.set("prefs", "quality", 2.5);  // overwriting may change the type
    s.set("prefs", "gullak_seen_wheel12", QStringLiteral("r-1"));
    // A QVariantList holding only strings is accepted and comes back as a QStringList.
    s.set("prefs", "list", QVariantList{"a", "b"});
    EXPECT_EQ(s.get("prefs", "quality"), 2.5);
    EXPECT_EQ(s.get("prefs", "list"), (QStringList{"a", "b"}));
    // Setting "quality" twice left it in its first place.
    EXPECT_EQ(s.keys("prefs"), (QStringList{"quality", "gullak_seen_wheel12", "list"}));

    s.erase("prefs", "quality");
    EXPECT_FALSE(s.has("prefs", "quality"));
    // Erasing a key that is already gone, or one in an unknown section, does nothing.
    s.erase("prefs", "quality");
    s.erase("nowhere", "quality");
    s.erase("prefs", "gullak_seen_wheel12");
    s.erase("prefs", "list");
    // A section goes away with its last key.
    EXPECT_TRUE(s.sections().isEmpty());

    // Names that would not survive a save and load are refused.
    for (const QString& key : {QString(), QStringLiteral("a=b"), QStringLiteral("a\nb=1\n[x]"), QStringLiteral(" pad"),
                               QStringLiteral(";c"), QStringLiteral("#c"), QStringLiteral("[c"),
                               QStringLiteral("\uFEFFc")})
        s.set("prefs", key, 1);
    // A "]" would end the header early, a line break would split it, and blanks at the ends are
    // trimmed on reading, so " pad" would come back as "pad".
    for (const QString& section : {QString(), QStringLiteral("a]b"), QStringLiteral("a\nb"), QStringLiteral(" pad")})
        s.set(section, "k", 1);
    // JSON has no form for NaN, and an invalid QVariant has no value to write. Both are refused,
    // and no empty section is left behind.
    s.set("prefs", "nan", std::numeric_limits<double>::quiet_NaN());
    s.set("prefs", "nothing", QVariant());
    EXPECT_TRUE(s.sections().isEmpty());

    // A slug with a line break can't plant a key of its own.
    s.set("prefs", "gullak_seen_x\ndebug", QStringLiteral("r"));
    // A line break in a value is allowed, unlike in a key, because it is escaped when written. The
    // "[debug]" here must stay inside the text and not open a section.
    s.set("prefs", "ok", QStringLiteral("line1\n[debug]\nbase_url=\"http://evil\""));
    const SettingsFile copy = reloaded(s);
    EXPECT_EQ(copy.sections(), QStringList{"prefs"});
    EXPECT_EQ(copy.keys("prefs"), QStringList{"ok"});
}

TEST(SettingsFile, SaveReportsFailureAndKeepsTheOldFile) {
    QTemporaryDir dir;
    SettingsFile s;
    s.set("prefs", "sound", true);

    // A file where the folder should be, and a folder where the file should be.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(s.save(dir.filePath("blocker/settings.cfg")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("settings.cfg"));
    EXPECT_FALSE(s.save(dir.filePath("settings.cfg")));

    const QString path = dir.filePath("kept.cfg");
    ASSERT_TRUE(s.save(path));
    s.set("prefs", "sound", false);
    // The second save goes over an existing file and must replace it.
    ASSERT_TRUE(s.save(path));
    SettingsFile again;
    ASSERT_TRUE(again.load(path));
    EXPECT_EQ(again.get("prefs", "sound"), false);
    // Only files are listed, so the folder "settings.cfg" is not among them, while a temporary
    // left by one of the failed saves would be.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{"blocker", "kept.cfg"}));
}

namespace {

// A settings file of exactly `bytes` bytes, every line a readable key.
QByteArray file_of_size(qint64 bytes) {
    // Key lines are added until fewer than 33 bytes are left, then "last" fills the rest. Its
    // name, equals sign, quotes and line break take 8 bytes. For 100 bytes: the header is 8, eight
    // key lines of 8 bytes bring it to 72, and 100 - 72 - 8 = 20 letters x make it exactly 100.
    // The margin of 32 keeps the count of letters from going below zero after the last key line.
    QByteArray data = "[prefs]\n";
    for (int i = 0; data.size() < bytes - 32; ++i) data += "key_" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
    data += "last=\"" + QByteArray(bytes - data.size() - 8, 'x') + "\"\n";
    return data;
}

bool write_file(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

}  // namespace

TEST(SettingsFile, AFileOverTheLimitIsRefusedWhole) {
    QTemporaryDir dir;
    const QString at_limit = dir.filePath("at_limit.cfg");
    ASSERT_TRUE(write_file(at_limit, file_of_size(SettingsFile::MAX_FILE_BYTES)));
    // Makes sure this is the border case: the limit itself is still accepted, one byte more is
    // not.
    ASSERT_EQ(QFileInfo(at_limit).size(), SettingsFile::MAX_FILE_BYTES);
    SettingsFile s;
    ASSERT_TRUE(s.load(at_limit));
    EXPECT_FALSE(s.was_too_large());
    EXPECT_EQ(s.get("prefs", "key_0"), qint64(0));
    EXPECT_TRUE(s.has("prefs", "last"));

    const QString over = dir.filePath("over.cfg");
    ASSERT_TRUE(write_file(over, file_of_size(SettingsFile::MAX_FILE_BYTES + 1)));
    // The same object still holds the keys of the file at the limit, so the checks below also show
    // that a refusal clears them.
    EXPECT_FALSE(s.load(over));
    EXPECT_TRUE(s.was_too_large());
    EXPECT_TRUE(s.sections().isEmpty());
    EXPECT_FALSE(s.has("prefs", "key_0"));

    // Another reason to fail is not a size.
    EXPECT_FALSE(s.load(dir.filePath("absent.cfg")));
    // The flag tells of the latest load only, and is reset by this one.
    EXPECT_FALSE(s.was_too_large());
}

// Tens of thousands of keys: each found by name, not by walking the others,
// and erasing one keeps every other key where it was.
TEST(SettingsFile, ManyKeysAreFoundAndErasedByName) {
    constexpr int KEYS = 40000;
    constexpr int ERASE_EVERY = 1001;
    // [prefs] is opened twice, with another section between, and its second part sets k7 again.
    // That must change the value without adding a key or moving it.
    QByteArray data = "[first]\nonly=1\n[prefs]\n";
    for (int i = 0; i < KEYS; ++i) data += "k" + QByteArray::number(i) + "=" + QByteArray::number(i) + "\n";
    data += "[debug]\nbase_url=\"http://127.0.0.1:8765\"\n[prefs]\nk7=\"again\"\n";
    ASSERT_LT(data.size(), SettingsFile::MAX_FILE_BYTES);
    SettingsFile s;
    ASSERT_TRUE(s.load_from_data(data));
    EXPECT_EQ(s.sections(), (QStringList{"first", "prefs", "debug"}));
    EXPECT_EQ(s.keys("prefs").size(), KEYS);
    EXPECT_EQ(s.get("prefs", "k7"), QStringLiteral("again"));  // the last line wins, in the first one's place
    EXPECT_EQ(s.keys("prefs").at(7), "k7");
    // Steps of 997 from 0 never land on 7, the one key whose value is not its number.
    for (int i = 0; i < KEYS; i += 997) EXPECT_EQ(s.get("prefs", QStringLiteral("k%1").arg(i)), qint64(i)) << i;

    int erased = 0;
    // Erases k1, k1002 and so on up to k39040: 40 keys, which leaves 39960. k7 is not among them.
    for (int i = 1; i < KEYS; i += ERASE_EVERY, ++erased) s.erase("prefs", QStringLiteral("k%1").arg(i));
    const QStringList keys = s.keys("prefs");
    ASSERT_EQ(keys.size(), KEYS - erased);
    // k0 stays first and k2 moves up into the place of k1.
    EXPECT_EQ(keys.at(1), "k2");
    EXPECT_FALSE(s.has("prefs", "k1"));
    EXPECT_FALSE(s.has("prefs", QStringLiteral("k%1").arg(1 + ERASE_EVERY)));
    // Every key left answers with its own value, at the place the list shows.
    for (qsizetype i = 0; i < keys.size(); i += 13)
        if (keys[i] != "k7") EXPECT_EQ(s.get("prefs", keys[i]), qint64(keys[i].mid(1).toInt())) << keys[i].toStdString();
    // k39998 was not erased, so it is overwritten where it stands. k1 was, so setting it again
    // puts it at the end and adds one to the count.
    s.set("prefs", "k39998", 5);
    s.set("prefs", "k1", 1);
    EXPECT_EQ(s.keys("prefs").last(), "k1");
    EXPECT_EQ(s.keys("prefs").size(), KEYS - erased + 1);
    EXPECT_EQ(s.get("prefs", "k39998"), qint64(5));

    // A section erased away: the ones after it are still found.
    s.erase("first", "only");
    // "only" was the one key of the first section, so the section goes with it and the later ones
    // move up a place.
    EXPECT_EQ(s.sections(), (QStringList{"prefs", "debug"}));
    EXPECT_EQ(s.get("debug", "base_url"), QStringLiteral("http://127.0.0.1:8765"));
    EXPECT_EQ(s.get("prefs", "k2"), qint64(2));
    s.set("first", "again", true);
    // A section that comes back is new and goes to the end, not to its former place.
    EXPECT_EQ(s.sections(), (QStringList{"prefs", "debug", "first"}));
    EXPECT_EQ(s.get("first", "again"), true);
    const SettingsFile copy = reloaded(s);
    EXPECT_EQ(copy.get("debug", "base_url"), QStringLiteral("http://127.0.0.1:8765"));
    // The order after all the erasing and adding is what gets written, and it survives the reload.
    EXPECT_EQ(copy.keys("prefs"), s.keys("prefs"));
}
