#include "core/idempotency.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

TEST(Idempotency, NewKeysHaveTheirShape) {
    const QRegularExpression shape(QStringLiteral("\\Asw-[0-9a-f]{24}\\z"));
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString key = Idempotency::new_key("sw");
        EXPECT_TRUE(shape.match(key).hasMatch()) << key.toStdString();
        EXPECT_TRUE(Idempotency::is_valid(key));
        seen.insert(key);
    }
    EXPECT_EQ(seen.size(), 50);

    const QString long_prefix = Idempotency::new_key("abcdefghijklmnopqrst");
    EXPECT_TRUE(long_prefix.startsWith("abcdefghijklmnop-")) << long_prefix.toStdString();
    EXPECT_EQ(long_prefix.size(), 16 + 1 + 24);
    EXPECT_TRUE(Idempotency::is_valid(long_prefix));
}

TEST(Idempotency, ValidatesTheKeyPattern) {
    struct Case {
        QString key;
        bool valid;
    };
    const Case cases[] = {
        {"abcdefgh", true},
        {"abcdefg", false},
        {QString(100, 'a'), true},
        {QString(101, 'a'), false},
        {"free-0123456789abcdef01234567", true},
        {"A_b-C_d-9", true},
        {"abc defgh", false},
        {"abc.defgh", false},
        {"abcdefgh\n", false},
        {"abcdefg\u00e9", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Idempotency::is_valid(c.key), c.valid) << c.key.toStdString();
}
