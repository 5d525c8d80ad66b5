/*
 * Checks the animal table, its art and sounds, and the check of a round's result on the device.
 * Packaged records are merged with a content pack's overrides, which may change certain values
 * within bounds but not identity, file paths or the set of animals and actions. The pack fixture
 * swaps the content sources for lookups into its own maps, so a test fills those first and then
 * reads the table or draws a thumbnail. The last tests derive the winning number from seed, client
 * seed and nonce and compare it with the one reported.
 */
#include "core/fair_verifier.h"
#include "core/ping_pong_animals.h"
#include "games/ping_pong/ping_pong_art.h"
#include "core/seeded_outcome.h"
#include "engine/crypto.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Text that does not parse gives an empty object, which as an override would change nothing.
QJsonObject obj(const char* json) { return QJsonDocument::fromJson(json).object(); }

// A content pack stood in for the test: its data file and atlas.
class PackFixture : public ::testing::Test {
protected:
    void SetUp() override {
        saved = PingPongAnimals::content_source;
        saved_art = PingPongArt::content_source;
        PingPongAnimals::ContentSource src;
        // The lookups read the fixture's members at the time of each call, so a test can add files
        // or switch the pack off after set-up.
        src.has_content = [this]() { return active; };
        src.content_path = [this](const QString& rel) { return files.value(rel); };
        PingPongAnimals::content_source = src;
        PingPongArt::content_source.content_texture = [this](const QString& rel) { return images.value(rel); };
    }
    void TearDown() override {
        // The installed lookups hold a pointer to this fixture, so both sources must be put back
        // before it is destroyed.
        PingPongAnimals::content_source = saved;
        PingPongArt::content_source = saved_art;
        PingPongAnimals::animals();  // back to the packaged table
    }
    void write_pack_data(const QJsonObject& animals) {
        const QString path = dir.filePath("animals.json");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(QJsonObject{{"animals", animals}}).toJson());
        f.close();
        // The file is registered only once it is written and closed, so a reader finds it
        // complete.
        files.insert("animals.json", path);
    }

    PingPongAnimals::ContentSource saved;
    PingPongArt::ContentSource saved_art;
    bool active = true;
    QHash<QString, QString> files;
    QHash<QString, QImage> images;
    QTemporaryDir dir;
};

}  // namespace

TEST(PingPongAnimals, NumbersIdsAndLabels) {
    for (int n : {0, 13, -1}) {
        EXPECT_EQ(PingPongAnimals::id_of(n), "") << n;
        EXPECT_EQ(PingPongAnimals::label(n), "") << n;
    }
    EXPECT_EQ(PingPongAnimals::number_of("unicorn"), 0);
    EXPECT_EQ(PingPongAnimals::label(8), QString::fromUtf8("8 · Horse"));
    EXPECT_EQ(PingPongAnimals::label(4), QString::fromUtf8("4 · Cuckoo"));
    EXPECT_EQ(PingPongAnimals::tile_colors(1).first, QColor(0xffb347));
    // Numbers outside 1 to 12 have no id or label, yet they still get a pair of colours.
    EXPECT_EQ(PingPongAnimals::tile_colors(13).second, QColor(0x696969));
}

// The packaged data agrees with the fixed table, and every frame and sound
// it names exists in the packaged art.
TEST(PingPongAnimals, PackagedDataObeysItsRules) {
    const QJsonObject table = PingPongAnimals::animals();
    ASSERT_EQ(table.size(), 12);
    QSet<QString> sounds;
    for (int n = 1; n <= 12; ++n) {
        const QString id = PingPongAnimals::id_of(n);
        SCOPED_TRACE(id.toStdString());
        const QJsonObject rec = PingPongAnimals::config(id);
        EXPECT_EQ(rec.value("number").toInt(), n);
        EXPECT_FALSE(rec.value("name").toString().isEmpty());
        EXPECT_TRUE(rec.contains("thumb_cell"));
        for (const QString& action : PingPongAnimals::ACTIONS) {
            const QJsonObject a = PingPongArt::anim(id, action);
            ASSERT_FALSE(a.isEmpty()) << action.toStdString();
            const QImage sheet = PingPongArt::texture(a.value("sheet").toString());
            ASSERT_FALSE(sheet.isNull());
            const int cols = a.value("cols").toInt();
            // Cells are square, so the width of one also divides the height. A sheet of 800 × 300
            // in 8 columns would have cells of 100 and 8 × 3 = 24 of them.
            const int cell = sheet.width() / cols;
            const int cells = cols * (sheet.height() / cell);
            EXPECT_LE(a.value("count").toInt(), cells);
            // Frame numbers count cells from 0, so the highest allowed is one below the number of
            // cells, while the count above may equal it.
            for (const QJsonValue& f : a.value("frames").toArray()) EXPECT_LT(f.toInt(), cells);
        }
        const QJsonObject s = PingPongArt::sound(id);
        ASSERT_FALSE(s.isEmpty());
        const QString path = s.value("path").toString();
        // The file name carries the animal's number, as in 1_lion.wav, which ties each sound to
        // its place in the table.
        EXPECT_TRUE(path.section('/', -1).startsWith(QString::number(n) + "_"));
        EXPECT_GT(s.value("to").toDouble(), s.value("from").toDouble());
        ASSERT_NE(PingPongArt::stream(path), nullptr);
        // The clip must last at least until its stop time, or the call would end before the data
        // says so.
        EXPECT_GE(PingPongArt::stream(path)->duration(), s.value("to").toDouble());
        sounds.insert(path);
    }
    // The set keeps distinct paths, so 12 entries mean that no two animals share a sound.
    EXPECT_EQ(sounds.size(), 12);
    const QImage atlas = PingPongArt::thumbs();
    // Twelve square cells of 192 in one row: 12 × 192 = 2304.
    EXPECT_EQ(atlas.size(), QSize(2304, 192));
    for (int n = 1; n <= 12; ++n) EXPECT_TRUE(PingPongArt::thumb_region(n).contains(PingPongArt::thumb_used(n)));
}

TEST(PingPongAnimals, OverridesTakeOnlyValuesInBounds) {
    // A small table of its own keeps the expected values independent of the packaged data.
    const QJsonObject base = obj(R"({"lion": {"number": 1, "name": "Lion", "size": 0.9,
        "sound": {"path": "animals/sounds/1_lion.wav", "from": 0.0, "to": 1.5, "volume_db": 0.0},
        "anims": {"reveal": {"sheet": "animals/lion/reveal.png", "cols": 8, "fps": 12, "frames": [0, 1]}}}})");
    struct Case {
        const char* what;
        const char* over;
        const char* path;  // key path in the lion's record
        QJsonValue expected;
    };
    // A refused value leaves the base value standing and is not clamped: size 2.0 gives 0.9, not
    // the top of 1.5. Column counts must be whole, though 8.0 counts as whole, and text is not
    // read as a number. Name, sound path and sheet cannot be changed at all.
    const Case cases[] = {
        {"size above range", R"({"size": 2.0})", "size", 0.9},
        {"size at the top", R"({"size": 1.5})", "size", 1.5},
        {"cols whole as 8.0", R"({"anims": {"reveal": {"cols": 8.0}}})", "anims/reveal/cols", 8},
        {"cols fractional", R"({"anims": {"reveal": {"cols": 8.5}}})", "anims/reveal/cols", 8},
        {"cols as 6.0", R"({"anims": {"reveal": {"cols": 6.0}}})", "anims/reveal/cols", 6},
        {"fps as text", R"({"anims": {"reveal": {"fps": "12"}}})", "anims/reveal/fps", 12},
        {"fps in range", R"({"anims": {"reveal": {"fps": 24.5}}})", "anims/reveal/fps", 24.5},
        {"volume below range", R"({"sound": {"volume_db": -31}})", "sound/volume_db", 0.0},
        {"sound to in range", R"({"sound": {"to": 0.75}})", "sound/to", 0.75},
        {"sound path", R"({"sound": {"path": "x.wav"}})", "sound/path", "animals/sounds/1_lion.wav"},
        {"sheet", R"({"anims": {"reveal": {"sheet": "x.png"}}})", "anims/reveal/sheet", "animals/lion/reveal.png"},
        {"name", R"({"name": "Tiger"})", "name", "Lion"},
        {"loop as a number", R"({"anims": {"reveal": {"loop": 1}}})", "anims/reveal/loop", QJsonValue(QJsonValue::Undefined)},
        {"loop as a boolean", R"({"anims": {"reveal": {"loop": true}}})", "anims/reveal/loop", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QJsonObject merged = PingPongAnimals::merge_overrides(base, QJsonObject{{"lion", obj(c.over)}});
        QJsonValue v = merged.value("lion");
        // Walks the record one key at a time. A missing key yields undefined, which is what the
        // refused loop value expects, since the base has no loop entry.
        for (const QString& key : QString::fromLatin1(c.path).split('/')) v = v.toObject().value(key);
        EXPECT_EQ(v, c.expected);
    }
}

TEST(PingPongAnimals, FrameListsPassWholeOrNotAtAll) {
    QJsonArray long_list;
    // Each value stays within 0 to 199, so only the length of 257 can fail the list. With one
    // entry removed, the 256 left pass.
    for (int i = 0; i < 257; ++i) long_list.append(i % 200);
    QJsonArray full = long_list;
    full.removeLast();
    EXPECT_FALSE(PingPongAnimals::frames_pass(long_list));
    EXPECT_TRUE(PingPongAnimals::frames_pass(full));
    // One bad entry refuses the whole list, be it too high, negative or fractional. An empty list
    // fails too, while 0, 255 and a whole 3.0 pass.
    EXPECT_FALSE(PingPongAnimals::frames_pass(QJsonArray{1, 2, 300}));
    EXPECT_FALSE(PingPongAnimals::frames_pass(QJsonArray{-1, 2}));
    EXPECT_FALSE(PingPongAnimals::frames_pass(QJsonArray{1, 2.5}));
    EXPECT_FALSE(PingPongAnimals::frames_pass(QJsonArray{}));
    EXPECT_TRUE(PingPongAnimals::frames_pass(QJsonArray{0, 255, 3.0}));

    const QJsonObject base = obj(R"({"cat": {"anims": {"idle": {"frames": [0, 1, 2]}}}})");
    const QJsonObject refused =
        PingPongAnimals::merge_overrides(base, QJsonObject{{"cat", QJsonObject{{"anims", QJsonObject{{"idle", QJsonObject{{"frames", long_list}}}}}}}});
    EXPECT_EQ(refused["cat"]["anims"]["idle"]["frames"].toArray(), (QJsonArray{0, 1, 2}));
    // An accepted list replaces the old one outright and is not merged entry by entry: the third
    // frame of the base is gone.
    const QJsonObject taken =
        PingPongAnimals::merge_overrides(base, obj(R"({"cat": {"anims": {"idle": {"frames": [2.0, 1]}}}})"));
    EXPECT_EQ(taken["cat"]["anims"]["idle"]["frames"].toArray(), (QJsonArray{2, 1}));
}

TEST(PingPongAnimals, OverridesNeverAddAnimalsOrActions) {
    const QJsonObject base = obj(R"({"cat": {"anims": {"idle": {"fps": 8}}}})");
    // The cat's size is accepted although its base record has none, but a sound section or an exit
    // action that the base lacks is dropped.
    const QJsonObject over = obj(R"({"unicorn": {"size": 1.0}, "cat": {"size": 1.0, "sound": {"to": 2.0},
        "anims": {"exit": {"fps": 5}, "idle": {"fps": 9}}}})");
    const QJsonObject merged = PingPongAnimals::merge_overrides(base, over);
    EXPECT_FALSE(merged.contains("unicorn"));
    EXPECT_FALSE(merged["cat"].toObject().contains("sound"));
    EXPECT_FALSE(merged["cat"]["anims"].toObject().contains("exit"));
    EXPECT_EQ(merged["cat"]["anims"]["idle"]["fps"].toDouble(), 9.0);
    EXPECT_EQ(merged["cat"]["size"].toDouble(), 1.0);
    // The merge works on a copy, so the base can be merged again with other data.
    EXPECT_EQ(base["cat"]["anims"]["idle"]["fps"].toDouble(), 8.0);
}

TEST_F(PackFixture, EffectiveTableFollowsThePack) {
    const double packaged = PingPongAnimals::config("horse").value("size").toDouble();
    write_pack_data(obj(R"({"horse": {"size": 1.25, "name": "Pony"}})"));
    EXPECT_DOUBLE_EQ(PingPongAnimals::config("horse").value("size").toDouble(), 1.25);
    EXPECT_EQ(PingPongAnimals::display_name("horse"), "Horse");
    // Only the flag changes here, so the table has to ask about the pack again on each read for
    // the packaged size to return.
    active = false;  // the game was left
    EXPECT_DOUBLE_EQ(PingPongAnimals::config("horse").value("size").toDouble(), packaged);
    active = true;
    EXPECT_DOUBLE_EQ(PingPongAnimals::config("horse").value("size").toDouble(), 1.25);
}

TEST(PingPongAnimals, AssetNames) {
    EXPECT_EQ(PingPongAnimals::asset_path(""), "");
    EXPECT_EQ(PingPongAnimals::asset_path("animals/lion/idle.png"), ":/games/ping_pong/assets/animals/lion/idle.png");
    EXPECT_EQ(PingPongAnimals::asset_path(":/assets/x.png"), ":/assets/x.png");
    // Pack names are lower case and relative to the asset root, so both forms are reduced to that.
    // A resource outside the assets has no pack name and gives an empty one.
    EXPECT_EQ(PingPongAnimals::content_rel("animals/Lion/IDLE.png"), "animals/lion/idle.png");
    EXPECT_EQ(PingPongAnimals::content_rel(":/assets/gfx/Coin.png"), "gfx/coin.png");
    EXPECT_EQ(PingPongAnimals::content_rel(":/config/environment.cfg"), "");
}

TEST_F(PackFixture, ThumbnailsTrimAndFallBackToTheWholeCell) {
    // A pack atlas: animal 1 a 20 × 30 block standing on the cell's floor, animal 2 empty.
    QImage atlas(12 * 100, 100, QImage::Format_ARGB32);
    // A new image starts with undefined pixels; without this fill the empty cells could count as
    // drawn.
    atlas.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the atlas is handed to the lookup map.
        QPainter p(&atlas);
        p.fillRect(QRect(40, 70, 20, 30), Qt::red);
    }
    images.insert(PingPongAnimals::THUMBS, atlas);
    // Cells are 100 wide and animals count from 1, so the third starts at (3 - 1) × 100 = 200.
    EXPECT_EQ(PingPongArt::thumb_region(3), QRect(200, 0, 100, 100));
    EXPECT_EQ(PingPongArt::thumb_used(1), QRect(40, 70, 20, 30));
    // Animal 2 has no visible pixel to trim to, so its whole cell is returned, in atlas
    // coordinates like the others.
    EXPECT_EQ(PingPongArt::thumb_used(2), QRect(100, 0, 100, 100));

    QImage canvas(60, 60, QImage::Format_ARGB32);
    auto draw = [&](int n) {
        canvas.fill(Qt::transparent);
        QPainter p(&canvas);
        PingPongArt::draw_thumb(p, n, QRectF(0, 0, 60, 60));
    };
    auto opaque = [&]() {
        int count = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) count += qAlpha(canvas.pixel(x, y)) > 0;
        return count;
    };
    for (int n : {0, 13}) {
        draw(n);
        EXPECT_EQ(opaque(), 0) << n;
    }
    // 20 × 30 fitted into 60 × 60 is 40 × 60, centred.
    draw(1);
    // The scale is min(60 / 20, 60 / 30) = 2, so the block covers x from 10 to 50 over the full
    // height. The point at x 5 lies in the left margin. The one at (15, 2) is covered only because
    // the trimmed block is fitted; the whole cell scaled by 0.6 would leave it empty.
    EXPECT_GT(qAlpha(canvas.pixel(30, 59)), 0);
    EXPECT_EQ(qAlpha(canvas.pixel(5, 30)), 0);
    EXPECT_GT(qAlpha(canvas.pixel(15, 2)), 0);
}

// Spots, chips, the bet body and the multiplier of a parsed round are in
// tests/core/number_rules_test.cpp; this is the raw round reply.
TEST(PingPongAnimals, MultiplierFromARoundReply) {
    // The text is passed on as the server wrote it, with both decimals. Details under another
    // game's key, or an entry that is not an object, give an empty text.
    EXPECT_EQ(PingPongAnimals::multiplier_text(obj(R"({"details": {"ping_pong": {"multiplier": "11.00"}}})")), "11.00");
    EXPECT_EQ(PingPongAnimals::multiplier_text(obj(R"({"details": {"lucky_ball": {"multiplier": "11.00"}}})")), "");
    EXPECT_EQ(PingPongAnimals::multiplier_text(obj(R"({"details": {"ping_pong": 3}})")), "");
}

// The shared device-check cases are in tests/core/number_rules_test.cpp.
TEST(PingPongAnimals, DeviceCheck) {
    const QString seed = "server-seed-42";
    const QString hash = Crypto::sha256_hex(seed.toUtf8());
    // The draw gives an index from 0 to 11, and adding 1 turns it into an animal number from 1 to
    // 12.
    const int derived = SeededOutcome::index(seed, "client", 7, "animal", 12) + 1;
    // No mode and a fractional nonce: checked as usual on the whole nonce.
    QJsonObject f{{"server_seed_reveal", seed}, {"server_seed_hash", hash}, {"client_seed", "client"}, {"nonce", 7.9},
                  {"winning_outcome", QString::number(derived)}};
    FairnessCheck r = PingPongAnimals::verify(FairnessRecord::parse(f));
    EXPECT_TRUE(r.available);
    EXPECT_TRUE(r.matches_server);
    EXPECT_EQ(r.derived, derived);
    EXPECT_EQ(r.reason, "");

    f["winning_outcome"] = derived;  // a JSON number matches too
    EXPECT_TRUE(PingPongAnimals::verify(FairnessRecord::parse(f)).matches_server);

    // What cannot be checked states no derived number.
    r = PingPongAnimals::verify(FairnessRecord::parse({{"server_seed_reveal", ""}}));
    EXPECT_FALSE(r.available);
    EXPECT_EQ(r.reason, "The seed is revealed with the result.");
    EXPECT_EQ(r.derived, 0);
}

TEST(PingPongAnimals, ARoundNotDrawnInFairModeIsUnavailableNotFailed) {
    const QString seed = "server-seed-42";
    const int derived = PingPongAnimals::derive(seed, "client", 7);
    // The reported number is chosen to differ from the derived one, as 5 becomes 6 and 12 becomes
    // 1. A check that overlooked the mode would therefore report a mismatch here.
    QJsonObject f{{"server_seed_reveal", seed},   {"server_seed_hash", Crypto::sha256_hex(seed.toUtf8())},
                  {"client_seed", "client"},      {"nonce", 7},
                  {"winner_mode", "house_edge"},  {"winning_outcome", QString::number(derived % 12 + 1)}};
    FairnessCheck r = PingPongAnimals::verify(FairnessRecord::parse(f));
    EXPECT_FALSE(r.available);
    EXPECT_FALSE(r.matches_server);
    // The commitment depends only on the seed and its hash, so it still holds when the result
    // cannot be derived.
    EXPECT_TRUE(r.commitment_ok);
    EXPECT_EQ(r.reason, FairVerifier::NOT_FAIR_MODE);
    EXPECT_EQ(r.derived, 0);

    // The same round drawn fairly is checked and, with its own number, matches.
    f["winner_mode"] = "fair";
    f["winning_outcome"] = QString::number(derived);
    EXPECT_TRUE(PingPongAnimals::verify(FairnessRecord::parse(f)).matches_server);
}
