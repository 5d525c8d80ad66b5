/*
 * Allocates 32-bit images in their own memory mapping and swaps their colour channels without a
 * second buffer. make ties the mapping's lifetime to the QImage through a cleanup function, and
 * falls back to an ordinary cleared image when mapping doesn't apply or fails.
 */
#include "engine/apart_image.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX)
#include <sys/mman.h>
#endif

#include <cstddef>

namespace {
#if defined(Q_OS_UNIX)
struct Mapping {
    void* at;
    size_t bytes;
};

// QImage calls this when the last image sharing the pixels goes. The Mapping is on the heap
// because it must outlive make.
void unmap(void* info) {
    auto* m = static_cast<Mapping*>(info);
    munmap(m->at, m->bytes);
    delete m;
}
#endif

QImage ordinary(QSize size, QImage::Format format) {
    QImage image(size, format);
    image.fill(0);
    return image;
}
}  // namespace

QImage ApartImage::make(QSize size, QImage::Format format) {
    // The size sums below assume 4 bytes a pixel, and a mapping can't have zero length.
    if (size.isEmpty() || QImage::toPixelFormat(format).bitsPerPixel() != 32) return ordinary(size, format);
#if defined(Q_OS_UNIX)
    const qsizetype bytes_per_line = qsizetype(size.width()) * 4;
    const size_t bytes = size_t(bytes_per_line) * size_t(size.height());
    // Anonymous pages come zeroed: the picture starts clear. Every page is
    // painted or uploaded: made present at once, not one fault at a time.
    int flags = MAP_PRIVATE | MAP_ANONYMOUS;
#if defined(MAP_POPULATE)
    flags |= MAP_POPULATE;
#endif
    void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, flags, -1, 0);
    if (at != MAP_FAILED)
        return QImage(static_cast<uchar*>(at), size.width(), size.height(), bytes_per_line, format, &unmap,
                      new Mapping{at, bytes});
#endif
    return ordinary(size, format);
}

// bits() detaches, so the pixels stay in place only while no other copy shares them; other formats
// take Qt's conversion.
void ApartImage::to_rgba_in_place(QImage& image) {
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        image.convertTo(QImage::Format_RGBA8888_Premultiplied);
        return;
    }
    // 0xAARRGGBB as a word to the bytes R, G, B, A in memory.
    uchar* bits = image.bits();
    const qsizetype bytes_per_line = image.bytesPerLine();
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(bits + y * bytes_per_line);
        for (int x = 0; x < width; ++x) {
            // On little-endian, 0x80112233 becomes 0x80332211, stored as bytes 11 22 33 80: red
            // and blue swap, green and alpha stay.
            const quint32 c = row[x];
            if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN)
                row[x] = (c & 0xff00ff00u) | ((c >> 16) & 0xffu) | ((c & 0xffu) << 16);
            else
                row[x] = (c << 8) | (c >> 24);
        }
    }
    // Changes only the format label, so it must follow the loop.
    image.reinterpretAsFormat(QImage::Format_RGBA8888_Premultiplied);
}
