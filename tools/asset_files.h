#pragma once

// What the build-time art generators share: the colour emoji font, writing
// a picture into the output folder, and the Qt resource file listing them.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QString>
#include <QStringList>

namespace AssetFiles {

// The colour emoji font's family, loaded from Debian's file when needed; empty without one.
inline QString emoji_family() {
    static const QStringList FILES{"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
                                   "/usr/share/fonts/noto/NotoColorEmoji.ttf"};
    for (const QString& path : FILES) {
        if (!QFileInfo::exists(path)) continue;
        const QStringList families = QFontDatabase::applicationFontFamilies(QFontDatabase::addApplicationFont(path));
        if (!families.isEmpty()) return families.first();
    }
    return QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji")) ? QStringLiteral("Noto Color Emoji")
                                                                                  : QString();
}

// Writes img as PNG at out/rel and lists rel in files; the error, or empty.
inline QString save_png(const QImage& img, const QString& out, const QString& rel, QStringList& files) {
    const QString path = out + QLatin1Char('/') + rel;
    QDir().mkpath(QFileInfo(path).path());
    if (!img.save(path, "PNG")) return QStringLiteral("cannot write %1").arg(path);
    files.append(rel);
    return {};
}

// Writes the resource file listing files at path; the error, or empty.
inline QString write_qrc(const QString& path, const QStringList& files) {
    QString qrc = QStringLiteral("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/\">\n");
    for (const QString& f : files) qrc += QStringLiteral("    <file>%1</file>\n").arg(f);
    qrc += QStringLiteral("  </qresource>\n</RCC>\n");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(qrc.toUtf8()) < 0)
        return QStringLiteral("cannot write %1").arg(path);
    return {};
}

}  // namespace AssetFiles
