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
    if (size.isEmpty() || QImage::toPixelFormat(format).bitsPerPixel() != 32) return ordinary(size, format);
#if defined(Q_OS_UNIX)
    const qsizetype bytes_per_line = qsizetype(size.width()) * 4;
    const size_t bytes = size_t(bytes_per_line) * size_t(size.height());
    // Anonymous pages come zeroed: the picture starts clear.
    void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at != MAP_FAILED)
        return QImage(static_cast<uchar*>(at), size.width(), size.height(), bytes_per_line, format, &unmap,
                      new Mapping{at, bytes});
#endif
    return ordinary(size, format);
}

void ApartImage::to_rgba_in_place(QImage& image) {
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        image.convertTo(QImage::Format_RGBA8888_Premultiplied);
        return;
    }
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            uchar* px = row + 4 * x;
            const QRgb c = *reinterpret_cast<const QRgb*>(px);
            px[0] = uchar(qRed(c));
            px[1] = uchar(qGreen(c));
            px[2] = uchar(qBlue(c));
            px[3] = uchar(qAlpha(c));
        }
    }
    image.reinterpretAsFormat(QImage::Format_RGBA8888_Premultiplied);
}
