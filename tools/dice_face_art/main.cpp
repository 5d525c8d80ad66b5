// Writes Bau Cua Ca Cop's packaged face images into the folder given: the six
// symbols as square pictures on a clear ground, at full size for the game and
// at a smaller size for the lobby's card, and the Qt resource file that
// packages them. Five symbols come from the colour emoji font; the gourd,
// which the font lacks, is painted.
//   dice_face_art <output folder> <qrc file name>
#include "asset_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>

#include <cstdio>

namespace {

struct Face {
    const char* id;
    // Empty for a face painted here.
    const char* emoji;
};
// In face order.
constexpr Face FACES[] = {
    {"deer", "\U0001F98C"}, {"gourd", ""},           {"rooster", "\U0001F413"},
    {"fish", "\U0001F41F"}, {"crab", "\U0001F980"}, {"shrimp", "\U0001F990"},
};
constexpr int FULL = 256;
constexpr int SMALL = 128;
// Share of the square the symbol takes, leaving a margin for the die's edge.
constexpr double FIT = 0.86;

void fail(const QString& what) { std::fprintf(stderr, "dice_face_art: %s\n", qPrintable(what)); }

// The glyph drawn large, then cut to its visible pixels and fitted into the square.
QImage emoji_face(const QString& family, const QString& text, int side) {
    constexpr int CANVAS = 512;
    QImage big(CANVAS, CANVAS, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    {
        QPainter p(&big);
        QFont font(family);
        font.setPixelSize(int(CANVAS * 0.7));
        p.setFont(font);
        p.drawText(big.rect(), Qt::AlignCenter, text);
    }
    QRect used;
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            if (qAlpha(big.pixel(x, y)) > 8) used |= QRect(x, y, 1, 1);
    QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    if (used.isEmpty()) return out;
    QPainter p(&out);
    p.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
    const QSizeF fitted = QSizeF(used.size()).scaled(QSizeF(side * FIT, side * FIT), Qt::KeepAspectRatio);
    p.drawImage(QRectF(QPointF((side - fitted.width()) / 2, (side - fitted.height()) / 2), fitted), big, used);
    return out;
}

// A calabash: two lobes with a waist, a short stem and a leaf.
QImage gourd_face(int side) {
    QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(side / 100.0, side / 100.0);
    QPainterPath lower, upper, waist;
    lower.addEllipse(QPointF(50, 66), 27, 26);
    upper.addEllipse(QPointF(50, 35), 17, 17);
    waist.addEllipse(QPointF(50, 48), 11, 9);
    const QPainterPath body = lower.united(upper).united(waist);
    QRadialGradient skin(QPointF(42, 52), 48);
    skin.setColorAt(0.0, QColor(0xffd75e));
    skin.setColorAt(0.55, QColor(0xe8a72a));
    skin.setColorAt(1.0, QColor(0xa8651a));
    p.setPen(QPen(QColor(0x6b3b0c), 2.2));
    p.setBrush(skin);
    p.drawPath(body);
    // A sheen on each lobe.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawEllipse(QPointF(40, 58), 7, 10);
    p.drawEllipse(QPointF(44, 30), 4, 6);
    // Stem and leaf.
    p.setPen(QPen(QColor(0x4a2c0a), 3.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(50, 19), QPointF(53, 9));
    QPainterPath leaf;
    leaf.moveTo(53, 12);
    leaf.cubicTo(62, 2, 74, 6, 76, 12);
    leaf.cubicTo(70, 18, 60, 19, 53, 12);
    p.setPen(QPen(QColor(0x1f5a1c), 1.5));
    p.setBrush(QColor(0x3f9a32));
    p.drawPath(leaf);
    return out;
}

bool save(const QImage& img, const QString& out, const QString& rel, QStringList& files) {
    const QString error = AssetFiles::save_png(img, out, rel, files);
    if (!error.isEmpty()) fail(error);
    return error.isEmpty();
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        fail(QStringLiteral("usage: dice_face_art <output folder> <qrc file name>"));
        return 2;
    }
    const QString out = args.at(1);
    const QString family = AssetFiles::emoji_family();
    if (family.isEmpty()) {
        fail(QStringLiteral("the colour emoji font (fonts-noto-color-emoji) is not installed"));
        return 1;
    }
    QStringList files;
    for (const Face& f : FACES) {
        const QString id = QString::fromLatin1(f.id);
        const QString emoji = QString::fromUtf8(f.emoji);
        const QImage full = emoji.isEmpty() ? gourd_face(FULL) : emoji_face(family, emoji, FULL);
        const QImage small = full.scaled(SMALL, SMALL, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (!save(full, out, QStringLiteral("games/bau_cua_ca_cop/art/faces/%1.png").arg(id), files) ||
            !save(small, out, QStringLiteral("games/bau_cua_ca_cop/art/faces_sd/%1.png").arg(id), files))
            return 1;
    }
    const QString error = AssetFiles::write_qrc(out + QLatin1Char('/') + args.at(2), files);
    if (!error.isEmpty()) {
        fail(error);
        return 1;
    }
    return 0;
}
