// The racers' sprite sheets: frame cells and placement read from a manifest
// (with its defaults when fields are missing), the lazy sheet cache and its
// warm-up, and the packaged sheets the app ships.
#include "core/horse_race_rules.h"
#include "games/horse_race/horse_sprites.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A manifest of known numbers: 10-frame gallop in 4 columns, anchor (700, 680).
QJsonObject small_manifest() {
    // Fields are numbers and arrays, as the reader expects, with the crop given as x, y, width,
    // height in cell units before the tier's scale.
    auto anim = [](int frames, double fps, int cols, QJsonArray crop) {
        return QJsonObject{{"frames", frames}, {"fps", fps}, {"cols", cols}, {"crop", crop}};
    };
    // The run frames are 30 x 20 and not the 440 x 300 that an 880 x 600 crop gives at scale 0.5.
    // Expected cells of 30 x 20 therefore show that the frame field is read and not worked out
    // from the crop.
    return QJsonObject{
        {"anchor_in_cell", QJsonArray{700, 680}},
        {"animations", QJsonObject{{"idle", anim(6, 5, 3, {180, 80, 640, 620})},
                                   {"start", anim(6, 10, 3, {60, 78, 880, 622})},
                                   {"run", anim(10, 14, 4, {60, 100, 880, 600})},
                                   {"speedrun", anim(10, 16, 5, {56, 108, 870, 590})}}},
        {"tiers",
         QJsonObject{{"hd", QJsonObject{{"scale", 0.5},
                                        {"frame", QJsonObject{{"idle", QJsonArray{320, 310}},
                                                              {"start", QJsonArray{440, 311}},
                                                              {"run", QJsonArray{30, 20}},
                                                              {"speedrun", QJsonArray{435, 295}}}}}},
                     {"sd", QJsonObject{{"scale", 0.25},
                                        {"frame", QJsonObject{{"idle", QJsonArray{160, 155}},
                                                              {"start", QJsonArray{220, 156}},
                                                              {"run", QJsonArray{15, 10}},
                                                              {"speedrun", QJsonArray{218, 148}}}}}}}}};
}

// GoogleTest builds a new fixture for each test, so each one starts with an empty folder and no
// manifest. A test writes its files first and then builds HorseSprites on the folder's path.
class HorseSpritesTest : public ::testing::Test {
protected:
    // Truncating lets a later call replace a longer manifest without leaving its tail. The file is
    // closed when f goes out of scope, so the bytes are on disk before a reader is built. A failed
    // ASSERT leaves only this helper, not the calling test.
    void write_manifest(const QByteArray& bytes) {
        QFile f(dir.filePath("horse_sheets.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    void write_manifest(const QJsonObject& m) { write_manifest(QJsonDocument(m).toJson()); }
    // The racer number is padded to two digits: tier hd, racer 7 and run give hd/racer07_run.png,
    // the naming that sheet_path uses too.
    QString sheet_file(const QString& tier, int racer, const QString& anim) const {
        return dir.filePath(QStringLiteral("%1/racer%2_%3.png").arg(tier).arg(racer, 2, 10, QLatin1Char('0')).arg(anim));
    }
    // The folder has to exist before the save, as QImage::save does not create it. The 8 x 4 size
    // has nothing to do with the manifest's grid, and the cache test gets it back unchanged, so
    // loading does not check a sheet against the manifest.
    void write_sheet(const QString& tier, int racer, const QString& anim) {
        QDir().mkpath(dir.filePath(tier));
        QImage img(8, 4, QImage::Format_ARGB32);
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(sheet_file(tier, racer, anim)));
    }

    // Removes the folder and its sheets when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(HorseSpritesTest, RegionWalksTheGridRowByRowAndWrapsAnyIndex) {
    write_manifest(small_manifest());
    const HorseSprites s(false, dir.path());
    ASSERT_TRUE(s.ready());
    // run: 10 frames, 4 columns, 30 x 20 cells.
    const struct {
        int index;
        QRect cell;
    } cases[] = {
        {0, {0, 0, 30, 20}},   {3, {90, 0, 30, 20}},   {4, {0, 20, 30, 20}},  {9, {30, 40, 30, 20}},
        {10, {0, 0, 30, 20}},  {13, {90, 0, 30, 20}},  {-1, {30, 40, 30, 20}}, {-11, {30, 40, 30, 20}},
        {1000001, {30, 0, 30, 20}},
    };
    // The index is taken modulo the frame count, then split by the columns. Index 9 is column 9 %
    // 4 = 1 and row 9 / 4 = 2, so its cell starts at (30, 40). Both -1 and -11 must wrap to frame
    // 9, which a plain C++ remainder would not do because it keeps the minus sign.
    for (const auto& c : cases) EXPECT_EQ(s.region("run", c.index), c.cell) << "index " << c.index;
}

TEST_F(HorseSpritesTest, PlacementFollowsTheTier) {
    write_manifest(small_manifest());
    const HorseSprites hd(false, dir.path());
    const HorseSprites sd(true, dir.path());
    EXPECT_EQ(hd.tier(), "hd");
    EXPECT_EQ(sd.tier(), "sd");
    // (crop - anchor) x scale: run crop (60, 100), anchor (700, 680).
    EXPECT_EQ(hd.offset("run"), QPointF(-320, -290));
    EXPECT_EQ(sd.offset("run"), QPointF(-160, -145));
    // Idle has its own crop corner (180, 80), so (180 - 700) x 0.5 = -260 and (80 - 680) x 0.5 =
    // -300. The offset belongs to the animation, while the anchor is shared.
    EXPECT_EQ(hd.offset("idle"), QPointF(-260, -300));
    EXPECT_EQ(hd.frame_size("start"), QSize(440, 311));
    EXPECT_EQ(sd.frame_size("run"), QSize(15, 10));
    // The tallest frame of the tier, whichever animation has it.
    EXPECT_FLOAT_EQ(hd.reference_height(), 311.0f);
    EXPECT_FLOAT_EQ(sd.reference_height(), 156.0f);
    EXPECT_EQ(hd.frame_count("speedrun"), 10);
    EXPECT_FLOAT_EQ(hd.fps("start"), 10.0f);
    // The nose: right edge of the run crop ahead of the anchor.
    EXPECT_DOUBLE_EQ(hd.nose_ahead(), (60 + 880 - 700) * 0.5);
}

TEST_F(HorseSpritesTest, MissingFieldsTakeTheDefaults) {
    // The object is not empty, so it counts as a manifest, but it has no tiers or anchor and names
    // run alone. The other animations are absent altogether and must read the same as the run
    // entry with zero frames.
    write_manifest(QJsonObject{{"animations", QJsonObject{{"run", QJsonObject{{"frames", 0}}}}}});
    const HorseSprites s(false, dir.path());
    ASSERT_TRUE(s.ready());
    for (const QString& anim : HorseSprites::ANIMS) {
        EXPECT_EQ(s.frame_count(anim), 0) << qPrintable(anim);
        EXPECT_FLOAT_EQ(s.fps(anim), 24.0f) << qPrintable(anim);
        EXPECT_EQ(s.frame_size(anim), QSize(1, 1)) << qPrintable(anim);
        // No frames and no columns: the first cell, not a division by zero.
        EXPECT_EQ(s.region(anim, 7), QRect(0, 0, 1, 1)) << qPrintable(anim);
        EXPECT_EQ(s.offset(anim), QPointF(0, 0)) << qPrintable(anim);
    }
    EXPECT_FLOAT_EQ(s.reference_height(), 1.0f);
    EXPECT_DOUBLE_EQ(s.scale(), 1.0);
}

TEST_F(HorseSpritesTest, NoUsableManifestIsNotReady) {
    const struct {
        const char* name;
        QByteArray bytes;
        bool write;
    } cases[] = {
        {"missing", {}, false},
        {"broken", "{\"tiers\": {", true},
        {"an array", "[1, 2, 3]", true},
        {"empty object", "{}", true},
    };
    for (const auto& c : cases) {
        // The cases share one folder, so the manifest of the case before has to go first.
        // Otherwise a case that writes nothing would read an old file.
        QFile::remove(dir.filePath("horse_sheets.json"));
        if (c.write) write_manifest(c.bytes);
        HorseSprites s(false, dir.path());
        EXPECT_FALSE(s.ready()) << c.name;
        // An array is valid JSON and an empty object parses without error, yet both end as an
        // empty manifest, just like a missing file.
        EXPECT_TRUE(HorseSprites::load_manifest(dir.path()).isEmpty()) << c.name;
        // The getters still answer when nothing was loaded: a 1 x 1 frame and a null image, so a
        // caller has no zero size to divide by.
        EXPECT_EQ(s.frame_size("run"), QSize(1, 1)) << c.name;
        EXPECT_TRUE(s.texture(1, "run").isNull()) << c.name;
    }
}

TEST_F(HorseSpritesTest, SheetsLoadOnceAndMissesStayCachedUntilRelease) {
    write_manifest(small_manifest());
    write_sheet("hd", 7, "run");
    HorseSprites s(false, dir.path());
    const QImage sheet = s.texture(7, "run");
    ASSERT_FALSE(sheet.isNull());
    EXPECT_EQ(sheet.size(), QSize(8, 4));
    EXPECT_TRUE(s.texture(7, "idle").isNull());
    EXPECT_TRUE(s.texture(8, "run").isNull());
    // Three sheets were asked for and one was found. The count covers loaded images and leaves out
    // the remembered misses.
    EXPECT_EQ(s.loaded_count(), 1);

    // A sheet that appears later is not looked for again, and a loaded one
    // that goes away stays, until the cache is emptied.
    write_sheet("hd", 8, "run");
    // The disk now says the opposite of the cache for racers 7 and 8, so the next two lookups show
    // which of them answers.
    QFile::remove(sheet_file("hd", 7, "run"));
    EXPECT_TRUE(s.texture(8, "run").isNull());
    EXPECT_FALSE(s.texture(7, "run").isNull());
    // Drops hits and misses together. The next lookups go back to the disk, so racer 8 is found
    // and racer 7 is gone.
    s.release();
    EXPECT_EQ(s.loaded_count(), 0);
    EXPECT_FALSE(s.texture(8, "run").isNull());
    EXPECT_TRUE(s.texture(7, "run").isNull());

    // The low-graphics tier reads its own folder.
    HorseSprites sd(true, dir.path());
    // Racer 8's run sheet exists under hd alone, and there is no fallback from one tier to the
    // other.
    EXPECT_TRUE(sd.texture(8, "run").isNull());
}

TEST_F(HorseSpritesTest, WarmUpLoadsAFewSheetsPerStepInRacerOrder) {
    write_manifest(small_manifest());
    for (const QString& anim : HorseSprites::ANIMS) write_sheet("hd", 1, anim);
    // This is the only other sheet on disk, so the count of 5 after the fifth look holds only if
    // the walk reaches racer 2's idle sheet right after racer 1's four.
    write_sheet("hd", 2, "idle");
    HorseSprites s(false, dir.path());
    // The four sheets of racer 1 come first.
    EXPECT_FALSE(s.warm_up(4));
    EXPECT_EQ(s.loaded_count(), 4);
    EXPECT_FALSE(s.warm_up(1));
    EXPECT_EQ(s.loaded_count(), 5);
    // 48 sheets in all, 5 looked at: 43 more, 4 a step, then nothing left.
    int steps = 0;
    while (!s.warm_up(4) && steps < 100) ++steps;
    // Missing sheets use up a step's quota as well. Ten steps take 40 of the 43 and the eleventh
    // takes the last 3 but still returns false; true comes from the call that finds nothing left
    // to look at. The limit of 100 keeps a warm-up that never finishes from hanging the test.
    EXPECT_EQ(steps, 11);
    EXPECT_TRUE(s.warm_up(4));
    EXPECT_EQ(s.loaded_count(), 5);
    // A step that would load nothing still makes progress.
    s.release();
    // A quota of 0 is raised to one look, so a caller looping until true cannot spin forever.
    EXPECT_FALSE(s.warm_up(0));
    EXPECT_EQ(s.loaded_count(), 1);
}

TEST(HorseSpritesPackaged, SheetPathsNameTheTierRacerAndAnimation) {
    EXPECT_EQ(HorseSprites::sheet_path("hd", 7, "run"), ":/assets/horse_race/hd/racer07_run.png");
    EXPECT_EQ(HorseSprites::sheet_path("sd", 12, "speedrun"), ":/assets/horse_race/sd/racer12_speedrun.png");
}

// The sheets the app ships: every racer, animation and tier present with the
// manifest's grid, and the number badge's point on the racer's saddle cloth.
TEST(HorseSpritesPackaged, EverySheetMatchesTheManifestAndCarriesItsSilk) {
    // Measured from the anchor in unscaled cell units, so one point serves both tiers and each
    // racer.
    const QPointF saddle(-250, -372);
    for (const bool low : {false, true}) {
        HorseSprites s(low);
        ASSERT_TRUE(s.ready());
        for (const QString& anim : HorseSprites::ANIMS) {
            const int frames = s.frame_count(anim);
            const int cols = s.manifest()["animations"].toObject()[anim].toObject()["cols"].toInt();
            ASSERT_GT(frames, 0) << qPrintable(anim);
            // The column count divides in the sheet size below, so a zero has to stop the test
            // here.
            ASSERT_GT(cols, 0) << qPrintable(anim);
            const QSize f = s.frame_size(anim);
            for (int racer = 1; racer <= HorseSprites::RACERS; ++racer) {
                const QImage sheet = s.texture(racer, anim);
                ASSERT_FALSE(sheet.isNull()) << qPrintable(HorseSprites::sheet_path(s.tier(), racer, anim));
                // The row count rounds up: 10 frames in 4 columns need (10 + 3) / 4 = 3 rows, the
                // last one partly empty.
                EXPECT_EQ(sheet.size(), QSize(f.width() * cols, f.height() * ((frames + cols - 1) / cols)));
                if (anim != "run") continue;
                // The badge point, in the first frame's cell.
                const QPointF at = saddle * s.scale() - s.offset(anim);
                const QColor px = sheet.pixelColor(std::lround(at.x()), std::lround(at.y()));
                // Racers count from 1, the silks from 0.
                const QColor silk = HorseRaceRules::SILKS[racer - 1];
                // The three channel differences are added up, so the limit of 40 is for the whole
                // colour and not for one channel.
                EXPECT_LT(std::abs(px.red() - silk.red()) + std::abs(px.green() - silk.green()) +
                              std::abs(px.blue() - silk.blue()),
                          40)
                    << "racer " << racer << " tier " << qPrintable(s.tier());
            }
        }
        EXPECT_GT(s.nose_ahead(), 0.0);
        // The loops above asked for each racer and animation through texture, which fills the same
        // cache, so the warm-up has nothing left to do.
        EXPECT_TRUE(s.warm_up(4));
        EXPECT_EQ(s.loaded_count(), 48);
    }
    for (int n = 1; n <= HorseSprites::RACERS; ++n)
        for (const char* tier : {"hd", "sd"})
            EXPECT_TRUE(QFile::exists(QStringLiteral(":/assets/horse_race/thumbs/%1/horse%2.png")
                                          .arg(tier)
                                          .arg(n, 2, 10, QLatin1Char('0'))));
}

}  // namespace
