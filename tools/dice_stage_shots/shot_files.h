#pragma once

// The stage pictures' common steps: a stage's picture stretched over its
// view size on a backdrop colour, and writing it as a PNG into a folder.
#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace shot_files {

inline QImage composed(const QImage& picture, QSize view, const QColor& backdrop) {
    QImage out(view, QImage::Format_ARGB32_Premultiplied);
    out.fill(backdrop);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(0, 0), view), picture);
    return out;
}

inline void save(const QImage& img, const QString& dir, const QString& name) {
    const QString path = QDir(dir).filePath(name + ".png");
    if (!img.save(path)) std::fprintf(stderr, "could not write %s\n", qPrintable(path));
}

}  // namespace shot_files
