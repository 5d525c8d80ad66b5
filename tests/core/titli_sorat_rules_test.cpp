// Titli Sorat rules: golden derivations from an independent script, the
// device check, bet bodies, chips, round and row readers, and the picture
// lookups with their caches and frame timing.
#include "core/titli_sorat_rules.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using R = TitliSoratRules;

QJsonObject json(const char* text) { return QJsonDocument::fromJson(text).object(); }

// Vectors made by tools/titli_sorat_vectors.py from the rules alone.
QJsonObject vectors() {
    QFile f(QStringLiteral(MIROVEL_SOURCE_DIR) + "/tests/core/titli_sorat_vectors.json");
    // An unreadable file gives an empty object. The ASSERT on "limit" in the first test then stops
    // it, because a missing key reads as 0.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Goes through FairnessRecord::parse, so the key names here must be the ones the parser reads. The
// outcome is a separate argument because one test claims a wrong symbol.
FairnessRecord fair(const QJsonObject& c, const QString& outcome) {
    return FairnessRecord::parse(QJsonObject{{"server_seed_reveal", c.value("server_seed")},
                                             {"server_seed_hash", c.value("server_seed_hash")},
                                             {"client_seed", c.value("client_seed")},
                                             {"nonce", c.value("nonce")},
                                             {"winner_mode", "fair"},
                                             {"winning_outcome", outcome}});
}

TEST(TitliSoratRules, DerivationMatchesGoldenRoundsAndStreams) {
    const QJsonObject v = vectors();
    ASSERT_EQ(v.value("limit").toInteger(), 4294967292LL);
    // Compared as ordered arrays because position matters: the derived number is index_of plus
    // one, and comparing sets would miss two swapped ids.
    QJsonArray ids;
    for (const QString& id : R::IDS) ids.append(id);
    EXPECT_EQ(v.value("ids").toArray(), ids);
    const QJsonArray cases = v.value("cases").toArray();
    // Without a minimum, an empty list would skip the loop and the test would still pass.
    ASSERT_GE(cases.size(), 20);
    for (const QJsonValue& cv : cases) {
        const QJsonObject c = cv.toObject();
        SCOPED_TRACE(c.value("server_seed").toString().toStdString() + " / " +
                     std::to_string(c.value("nonce").toInteger()));
        const QString s = R::derive(c.value("server_seed").toString(), c.value("client_seed").toString(),
                                    c.value("nonce").toInteger());
        EXPECT_EQ(s, c.value("symbol").toString());
        const R::Check check = R::verify(fair(c, s));
        EXPECT_TRUE(check.available && check.matches_server && check.commitment_ok) << check.reason.toStdString();
        EXPECT_EQ(check.symbol, s);
        EXPECT_EQ(check.derived_outcome, R::label(s));
        EXPECT_EQ(check.derived, R::index_of(s) + 1);
    }
    for (const QJsonValue& sv : v.value("streams").toArray()) {
        const QJsonObject s = sv.toObject();
        const QJsonArray blocks = s.value("blocks").toArray();
        // symbol_of asks a callback for block b, so bytes from the file take the place of a seed.
        // A block past the end of the array reads as an empty byte array.
        const QString got = R::symbol_of([&](int b) { return QByteArray::fromHex(blocks.at(b).toString().toLatin1()); });
        EXPECT_EQ(got, s.value("symbol").toString()) << s.value("name").toString().toStdString();
    }
}

TEST(TitliSoratRules, VerifyReportsMissingRevealHouseModeAndMismatches) {
    const QJsonObject c = vectors().value("cases").toArray()[0].toObject();
    const QString right = c.value("symbol").toString();

    FairnessRecord none = fair(c, right);
    none.server_seed_reveal.clear();
    // available says whether a re-derivation was possible at all. matches_server is false here
    // too, so look at available before reporting a mismatch.
    R::Check k = R::verify(none);
    EXPECT_FALSE(k.available);
    EXPECT_FALSE(k.matches_server);
    EXPECT_EQ(k.reason, "The seed is revealed with the result.");

    // A round the server drew in house mode is not re-derivable: unavailable, not failed.
    FairnessRecord house = fair(c, right);
    house.winner_mode = "house";
    k = R::verify(house);
    EXPECT_FALSE(k.available);
    EXPECT_FALSE(k.matches_server);
    EXPECT_NE(k.reason, R::MISMATCH);

    // The commitment is compared by exact case, so the same hash in capitals fails it. The symbol
    // is still derived and right, yet matches_server is false: a matching symbol alone is not
    // enough.
    FairnessRecord caps = fair(c, right);
    caps.server_seed_hash = caps.server_seed_hash.toUpper();
    k = R::verify(caps);
    EXPECT_TRUE(k.available);
    EXPECT_FALSE(k.commitment_ok);
    EXPECT_FALSE(k.matches_server);
    EXPECT_EQ(k.symbol, right);
    EXPECT_EQ(k.reason, "Device re-derivation differs from the server.");

    // Claims the next symbol, a valid id but the wrong one. Rabbit, index 0, gives number 2;
    // bucket, index 11, gives 13 > 12 and wraps to number 1.
    const QString wrong = R::symbol_of_number(R::index_of(right) % 12 + 2 > 12 ? 1 : R::index_of(right) + 2);
    k = R::verify(fair(c, wrong));
    EXPECT_TRUE(k.available && k.commitment_ok);
    EXPECT_FALSE(k.matches_server);
    EXPECT_EQ(k.reason, R::MISMATCH);
}

TEST(TitliSoratRules, IdsNumbersAndLabels) {
    EXPECT_EQ(R::symbol_of_number(1), "rabbit");
    EXPECT_EQ(R::symbol_of_number(12), "bucket");
    // Numbers outside 1 to 12 give an empty string; they neither wrap nor clamp.
    EXPECT_EQ(R::symbol_of_number(0), "");
    EXPECT_EQ(R::symbol_of_number(13), "");
    EXPECT_EQ(R::CODE_MAP().value("butterfly"), 5);
    EXPECT_EQ(R::CODE_MAP().size(), 12);
    EXPECT_EQ(R::index_of("kite"), 10);
    EXPECT_EQ(R::index_of("Kite"), -1);
    EXPECT_FALSE(R::is_symbol("Butterfly"));
    // label hands an unknown id back unchanged, so this word passes through although is_symbol
    // refuses it.
    EXPECT_EQ(R::label("Butterfly"), "Butterfly");
    EXPECT_EQ(R::label(""), "");
    EXPECT_EQ(R::label("spinning_top"), "Bhowra");
    EXPECT_EQ(R::hindi("butterfly"), QString::fromUtf8("तितली"));
}

TEST(TitliSoratRules, BetBodyChipsMultiplierAndResultRow) {
    const QJsonObject body = R::build_bet_payload("r-1", "kite", 2500, "ts-key");
    EXPECT_EQ(body, (QJsonObject{{"round_uuid", "r-1"}, {"bet_type", "symbol"}, {"selection", "kite"},
                                 {"amount", "25.00"}, {"idempotency_key", "ts-key"}}));

    // A max of 0 means no upper limit. With 40000, the chips from 50000 up drop out. A min of
    // 700000 lies above the largest standard chip, so the min itself becomes the single chip.
    const struct {
        qint64 min, max;
        QList<qint64> chips;
    } chips[] = {
        {1000, 0, {1000, 5000, 10000, 50000, 100000, 500000}},
        {1000, 40000, {1000, 5000, 10000}},
        {700000, 0, {700000}},
        {0, 0, {1000, 5000, 10000, 50000, 100000, 500000}},
    };
    for (const auto& c : chips) EXPECT_EQ(R::chip_values(c.min, c.max), c.chips) << c.min << "/" << c.max;

    const auto round = [](const char* text) { return RoundRecord::parse(json(text)); };
    // Text is passed on as it came and a number prints without added decimals. Null, a game entry
    // that is no object, or an array in details gives an empty string.
    EXPECT_EQ(R::multiplier_text(round(R"({"details":{"titli_sorat":{"multiplier":"11.00"}}})")), "11.00");
    EXPECT_EQ(R::multiplier_text(round(R"({"details":{"titli_sorat":{"multiplier":11}}})")), "11");
    EXPECT_EQ(R::multiplier_text(round(R"({"details":{"titli_sorat":{"multiplier":null}}})")), "");
    EXPECT_EQ(R::multiplier_text(round(R"({"details":{"titli_sorat":"11"}})")), "");
    EXPECT_EQ(R::multiplier_text(round(R"({"details":[]})")), "");

    const auto row = [](const char* text) { return ResultRecord::parse(json(text)); };
    // Only an exact id counts: the text "7" is refused even though 7 is a valid symbol number.
    EXPECT_EQ(R::result_symbol(row(R"({"winning_outcome":{"code":"rose"}})")), "rose");
    EXPECT_EQ(R::result_symbol(row(R"({"winning_outcome":{"code":"7"}})")), "");
    EXPECT_EQ(R::result_symbol(row(R"({"winning_outcome":"rose"})")), "");
    EXPECT_EQ(R::result_symbol(row(R"({"winning_outcome":{"code":"Rose"}})")), "");
}

// A texture source that hands out a sheet per name and counts lookups.
class TitliPictures : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda reads images at call time, so a test can add, swap or remove pictures after
        // setup. An unknown name gives a null QImage.
        R::set_texture_source([this](const QString& name) { return images.value(name); });
    }
    // The source is set on the rules class, not on an object, and would outlive this fixture;
    // clearing it keeps later calls away from a destroyed hash.
    void TearDown() override { R::set_texture_source({}); }
    static QImage sheet(int w, int h) {
        QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::red);
        return img;
    }
    QHash<QString, QImage> images;
};

TEST_F(TitliPictures, SheetsGiveSquareFramesOrFallBackToTheStill) {
    images["titli/anim/rabbit"] = sheet(1280, 128);
    // 1000 / 128 is 7.8, not a whole number of square frames, so there is no animation and the cow
    // falls back to its still.
    images["titli/anim/cow"] = sheet(1000, 128);
    images["titli/cow"] = sheet(64, 64);
    const R::Anim a = R::anim("rabbit");
    ASSERT_EQ(a.frames, 10);
    EXPECT_EQ(a.frame_rects[3], QRect(384, 0, 128, 128));
    EXPECT_EQ(a.sheet.cacheKey(), images["titli/anim/rabbit"].cacheKey());  // a region, not a copy
    EXPECT_TRUE(R::anim("cow").is_empty());
    EXPECT_EQ(R::texture("cow").size(), QSize(64, 64));
    EXPECT_TRUE(R::texture("kite").isNull());
    EXPECT_TRUE(R::texture("Rabbit").isNull());
    EXPECT_TRUE(R::anim("nothing").is_empty());
}

TEST_F(TitliPictures, ZoomedStillIsTheLowerMiddleOfItsFrame) {
    images["titli/anim/pigeon"] = sheet(1280, 128);
    const QRectF crop = R::still_rect("pigeon");
    // The zoom is 1.4: 128 / 1.4 = 91.43 wide, (128 - 91.43) / 2 = 18.29 from the left, and
    // resting on the bottom edge, so the top is 128 - 91.43 = 36.57.
    EXPECT_NEAR(crop.width(), 91.43, 0.01);
    EXPECT_NEAR(crop.left(), 18.29, 0.01);
    EXPECT_NEAR(crop.top(), 36.57, 0.01);
    EXPECT_EQ(R::texture("pigeon").size(), QSize(91, 91));
    // Drawing grows by the same 1.4: the short side 80 becomes 112, centred at (100 - 112) / 2 =
    // -6 and bottom aligned at 80 - 112 = -32, so it reaches outside the box. The sun is not
    // zoomed and fits inside.
    EXPECT_EQ(R::anim_rect("pigeon", QRectF(0, 0, 100, 80)), QRectF(-6, -32, 112, 112));
    EXPECT_EQ(R::anim_rect("sun", QRectF(0, 0, 100, 80)), QRectF(10, 0, 80, 80));
    // The rose's still is frame 5.
    images["titli/anim/rose"] = sheet(1280, 128);
    EXPECT_EQ(R::still_frame("rose"), 5);
    EXPECT_EQ(R::still_rect("rose"), QRectF(640, 0, 128, 128));
}

TEST_F(TitliPictures, CropsAreRebuiltAfterReleaseOrANewSheetObjectOnly) {
    images["titli/anim/rabbit"] = sheet(1280, 128);
    const qint64 first = R::texture("rabbit").cacheKey();
    // An equal cacheKey means the stored crop came back; a fresh crop would have a new key.
    EXPECT_EQ(R::texture("rabbit").cacheKey(), first);
    R::release_cache();
    const qint64 second = R::texture("rabbit").cacheKey();
    EXPECT_NE(second, first);
    // Same pixels but a new QImage, hence a new cacheKey: the crop must follow the sheet object,
    // not just its name.
    images["titli/anim/rabbit"] = sheet(1280, 128);  // a content pack's copy
    EXPECT_NE(R::texture("rabbit").cacheKey(), second);
    images.remove("titli/anim/rabbit");
    images["titli/rabbit"] = sheet(50, 50);
    EXPECT_EQ(R::texture("rabbit").size(), QSize(50, 50));
}

TEST_F(TitliPictures, FrameTiming) {
    EXPECT_EQ(R::anim_frame(10, 0.5), 5);
    // The end of the cycle wraps to frame 0; 10 would be past the last frame.
    EXPECT_EQ(R::anim_frame(10, 1.0), 0);
    EXPECT_EQ(R::anim_frame(1, 0.7), 0);
    images["titli/anim/umbrella"] = sheet(10 * 16, 16);
    // Ping-pong 1..8..2 at 11 fps without rest: one cycle in 14 / 11 s.
    QList<int> seen;
    // Samples the middle of each frame's slot, so rounding at a slot edge cannot change the
    // result. The 15th sample is already in the second cycle.
    for (int k = 0; k < 15; ++k) seen.append(R::loop_frame("umbrella", (k + 0.5) / 11.0));
    EXPECT_EQ(seen, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1}));
    // A six-frame kite sheet shrinks the loop 1..8 to 1..5.
    images["titli/anim/kite"] = sheet(6 * 16, 16);
    // At 9 fps, 4.5 / 9 lies in the fifth slot and shows frame 5; the sixth slot starts again at
    // 1, so this loop does not run backwards.
    EXPECT_EQ(R::loop_frame("kite", 4.5 / 9.0), 5);
    EXPECT_EQ(R::loop_frame("kite", 5.5 / 9.0), 1);
    // The cow rests 0.5 s on its first loop frame, 1.
    images["titli/anim/cow"] = sheet(10 * 16, 16);
    // 8.0 / 8.0 is one full pass, and 0.25 s more lies inside the rest. Without the rest the loop
    // would be two frames further on.
    EXPECT_EQ(R::loop_frame("cow", 8.0 / 8.0 + 0.25), 1);
    images["titli/anim/sun"] = sheet(16, 16);
    EXPECT_EQ(R::loop_frame("sun", 3.3), 0);
    EXPECT_EQ(R::still_frame("kite"), 0);
}

}  // namespace
