/*
 * Checks that a device id is derived from the system's own id text when there is one, and is
 * otherwise made once and kept in a fallback file. Passing both into unique_id_from lets the tests
 * stage each case in a temporary folder.
 */
#include "engine/device.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
bool is_hex_id(const QString& id) {
    // \A and \z bind the match to the whole text. A $ would also accept a line break at the end.
    return QRegularExpression(QStringLiteral("\\A[0-9a-f]{32,64}\\z")).match(id).hasMatch();
}
}  // namespace

TEST(DeviceTest, SystemIdIsStableAndNotGivenOutAsItIs) {
    QTemporaryDir dir;
    const QString fallback = dir.filePath("device_id");
    const QString a = Device::unique_id_from("3d1219c7c4c5404aaa1f6d2a48adfda4\n", fallback);
    EXPECT_TRUE(is_hex_id(a));
    EXPECT_EQ(a, Device::unique_id_from("3d1219c7c4c5404aaa1f6d2a48adfda4", fallback));
    EXPECT_NE(a, "3d1219c7c4c5404aaa1f6d2a48adfda4");
    EXPECT_NE(a, Device::unique_id_from("0000000000000000000000000000000a", fallback));
    // With a system id to derive from, the fallback path is left alone.
    EXPECT_FALSE(QFile::exists(fallback));
    EXPECT_EQ(Device::unique_id(fallback), Device::unique_id(fallback));
}

TEST(DeviceTest, WithoutASystemIdOneIsMadeOnceAndKept) {
    QTemporaryDir dir;
    const QString fallback = dir.filePath("sub/device_id");
    const QString made = Device::unique_id_from("", fallback);
    EXPECT_TRUE(is_hex_id(made));
    // Blanks count as no system id, so this call must return the id the first one stored, in a
    // folder "sub" that did not exist before.
    EXPECT_EQ(Device::unique_id_from("  ", fallback), made);

    // A damaged file is replaced by a new id.
    QFile f(fallback);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an id");
    f.close();
    const QString replaced = Device::unique_id_from("", fallback);
    EXPECT_TRUE(is_hex_id(replaced));
    EXPECT_NE(replaced, made);
    EXPECT_EQ(Device::unique_id_from("", fallback), replaced);

    // Another folder is another device.
    QTemporaryDir other;
    EXPECT_NE(Device::unique_id_from("", other.filePath("device_id")), replaced);
}

TEST(DeviceTest, VibrationIsANoOpOffPhones) {
    EXPECT_FALSE(Device::can_vibrate());
    Device::vibrate(40);
}
