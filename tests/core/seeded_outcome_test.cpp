/*
 * Compares the seeded draw with golden vectors: the base, the rejection limit, the accepted words
 * with their positions, and the final indexes. The vectors are read from a JSON file in the source
 * tree, and tests that use them demand a minimum number of cases before looping. The remaining
 * tests cover counts outside the accepted range and the effect of the game word on the draw.
 */
#include "core/seeded_outcome.h"
#include "engine/crypto.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Vectors made by tools/seeded_outcome_vectors.py from the rules alone.
QJsonObject vectors() {
    // The environment variable wins; otherwise the root is taken as two directories above this
    // source file, so moving the file breaks the fallback.
    QString dir = qEnvironmentVariable("MIROVEL_SOURCE_DIR");
    if (dir.isEmpty()) dir = QFileInfo(__FILE__).absolutePath() + "/../..";
    QFile f(dir + "/tests/core/seeded_outcome_vectors.json");
    // An unreadable file gives an empty object, which then fails the minimum case counts in the
    // tests instead of passing with nothing compared.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

TEST(SeededOutcome, AcceptedWordsMatchGoldenVectors) {
    const QJsonArray cases = vectors().value("words").toArray();
    ASSERT_GE(cases.size(), 30);
    bool saw_rejection = false, saw_second_block = false;
    for (const QJsonValue& v : cases) {
        const QJsonObject c = v.toObject();
        const QString seed = c.value("server_seed").toString();
        const QString client = c.value("client_seed").toString();
        const qint64 nonce = c.value("nonce").toInteger();
        const qint64 n = c.value("n").toInteger();
        const QString word = c.value("game_word").toString();
        const QString base = SeededOutcome::base(seed, client, nonce);
        SCOPED_TRACE((seed + " / " + word + " / n=" + QString::number(n)).toStdString());
        EXPECT_EQ(base, c.value("base").toString());
        EXPECT_EQ(SeededOutcome::limit(n), quint64(c.value("limit").toInteger()));

        const QJsonArray expected = c.value("words").toArray();
        const QList<SeededOutcome::Word> got =
            SeededOutcome::accepted_words(base, word, n, int(expected.size()));
        ASSERT_EQ(got.size(), expected.size());
        int previous = -1;
        for (int i = 0; i < got.size(); ++i) {
            const QJsonObject e = expected[i].toObject();
            EXPECT_EQ(qint64(got[i].value), e.value("value").toInteger());
            EXPECT_EQ(got[i].block, e.value("block").toInt());
            EXPECT_EQ(got[i].word, e.value("word").toInt());
            // A block holds eight words, so this numbers words across blocks. Block 1 word 0 is
            // position 8: after position 7 nothing was skipped, but after 6 a word was rejected.
            // Starting previous at -1 catches a rejected first word as well.
            const int position = got[i].block * 8 + got[i].word;
            if (position != previous + 1) saw_rejection = true;
            if (got[i].block > 0) saw_second_block = true;
            previous = position;
        }
        EXPECT_EQ(SeededOutcome::index(seed, client, nonce, word, n),
                  expected[0].toObject().value("index").toInteger());
    }
    // The vectors really walk the rejection rule and the move to a new block.
    EXPECT_TRUE(saw_rejection);
    EXPECT_TRUE(saw_second_block);
}

TEST(SeededOutcome, ListIndexMatchesGoldenVectors) {
    const QJsonArray cases = vectors().value("fair_index").toArray();
    ASSERT_GE(cases.size(), 40);
    for (const QJsonValue& v : cases) {
        const QJsonObject c = v.toObject();
        EXPECT_EQ(SeededOutcome::list_index(c.value("server_seed").toString(),
                                            c.value("client_seed").toString(),
                                            c.value("nonce").toInteger(), c.value("n").toInteger()),
                  c.value("index").toInteger())
            << c.value("server_seed").toString().toStdString() << " n=" << c.value("n").toInteger();
    }
}

TEST(SeededOutcome, BadCountsGiveNothing) {
    const QString base = SeededOutcome::base("s", "c", 1);
    EXPECT_EQ(SeededOutcome::limit(0), 0u);
    // The shift is done in 64 bits because 2^32 does not fit an int. One more than 2^32 is already
    // too many outcomes for a 32-bit word.
    EXPECT_EQ(SeededOutcome::limit((qint64(1) << 32) + 1), 0u);
    EXPECT_TRUE(SeededOutcome::accepted_words(base, "wheel", 0).isEmpty());
    EXPECT_TRUE(SeededOutcome::accepted_words(base, "wheel", 12, 0).isEmpty());
    // The two functions report a bad count differently: index gives -1, while list_index gives 0,
    // which a valid draw can also return.
    EXPECT_EQ(SeededOutcome::index("s", "c", 1, "wheel", -3), -1);
    EXPECT_EQ(SeededOutcome::list_index("s", "c", 1, 0), 0);
    EXPECT_EQ(SeededOutcome::list_index("s", "c", 1, -5), 0);
}

TEST(SeededOutcome, GameWordSeparatesStreams) {
    // Over a few nonces the "wheel" and "ball" streams must disagree somewhere.
    int differ = 0;
    // With 12 outcomes, unrelated streams still agree about once in twelve nonces, so a single
    // nonce would prove little.
    for (int nonce = 0; nonce < 20; ++nonce) {
        if (SeededOutcome::index("seed", "c", nonce, "wheel", 12) !=
            SeededOutcome::index("seed", "c", nonce, "ball", 12))
            ++differ;
    }
    EXPECT_GT(differ, 0);
}

}  // namespace
