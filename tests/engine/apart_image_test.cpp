#include "engine/apart_image.h"

#include <QPainter>

#include <gtest/gtest.h>

#if defined(Q_OS_UNIX)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <vector>

namespace {
#if defined(Q_OS_UNIX)
// Whether the pages of [at, at + bytes) are mapped in this process.
bool mapped(const uchar* at, size_t bytes) {
    const auto page = size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((bytes + page - 1) / page);
    errno = 0;
    return mincore(const_cast<uchar*>(at), bytes, resident.data()) == 0 || errno != ENOMEM;
}
#endif
}  // namespace

// A felt-sized picture starts clear, its copies share its pixels, and the
// memory goes back to the system as soon as the last copy goes.
TEST(ApartImage, APictureStartsClearAndGivesItsPixelsBackWithItsLastCopy) {
#if defined(Q_OS_UNIX)
    const QSize size(1536, 896);
    const uchar* at = nullptr;
    const size_t bytes = size_t(size.width()) * size.height() * 4;
    {
        QImage image = ApartImage::make(size, QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(image.size(), size);
        ASSERT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
        at = image.constBits();
        for (const QPoint p : {QPoint(0, 0), QPoint(767, 448), QPoint(1535, 895)}) EXPECT_EQ(image.pixel(p), 0u);
        const QImage copy = image;
        image = QImage();
        EXPECT_EQ(copy.constBits(), at);
        EXPECT_TRUE(mapped(at, bytes));
    }
    EXPECT_FALSE(mapped(at, bytes));
#else
    GTEST_SKIP() << "mapped apart only where the system maps memory";
#endif
}

// Turned to the upload layout in its own pixels, a painted picture is what
// Qt's conversion of it gives, to the bit.
TEST(ApartImage, TurnedToRgbaInPlaceItIsQtsConversion) {
    QImage image = ApartImage::make(QSize(300, 200), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0.9f, 0.7f, 0.2f, 0.55f));
        p.drawEllipse(QRectF(20.5, 10.25, 200, 150));
        p.fillRect(QRectF(150.3, 90.7, 120, 80), QColor(20, 30, 200, 90));
    }
    const QImage want = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    const uchar* bits = image.constBits();
    ApartImage::to_rgba_in_place(image);
    EXPECT_EQ(image.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(image.constBits(), bits);
    EXPECT_EQ(image, want);
}
