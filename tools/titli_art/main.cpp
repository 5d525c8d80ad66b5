// Writes Titli Sorat's packaged symbol pictures into the folder given: an
// animation sheet per symbol ("titli/anim/<id>") and a still ("titli/<id>"),
// painted from the game's vector drawings, and the Qt resource file that
// packages them.
//   titli_art <output folder> <qrc file name> [contact sheet png]
#include "asset_files.h"
#include "games/titli_sorat/titli_symbol_art.h"

#include <QGuiApplication>
#include <QPainter>

#include <cstdio>

namespace {

const char* const IDS[] = {"rabbit", "umbrella", "pigeon", "ball", "butterfly", "sun",
                           "rose",   "diya",     "spinning_top", "cow", "kite", "bucket"};
// Frames large enough for the chamber's symbol on a 1080p screen.
constexpr int CELL = 256;
constexpr int STILL = 256;

void fail(const QString& what) { std::fprintf(stderr, "titli_art: %s\n", qPrintable(what)); }

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 && args.size() != 4) {
        fail(QStringLiteral("usage: titli_art <output folder> <qrc file name> [contact sheet png]"));
        return 2;
    }
    const QString out = args.at(1);
    QStringList files;
    QList<QImage> sheets;
    for (const char* raw : IDS) {
        const QString id = QString::fromLatin1(raw);
        const QImage sheet = TitliSymbolArt::sheet(id, CELL);
        sheets.append(sheet);
        for (const auto& [img, rel] : {std::pair{sheet, QStringLiteral("assets/gfx/titli/anim/%1.png").arg(id)},
                                       std::pair{TitliSymbolArt::still(id, STILL),
                                                 QStringLiteral("assets/gfx/titli/%1.png").arg(id)}}) {
            const QString error = AssetFiles::save_png(img, out, rel, files);
            if (!error.isEmpty()) {
                fail(error);
                return 1;
            }
        }
    }
    if (args.size() == 4) {
        // Every sheet under the next on a dark ground, for looking at the art.
        const int row = CELL / 2;
        QImage contact(row * TitliSymbolArt::SHEET_FRAMES, row * int(sheets.size()), QImage::Format_RGB32);
        contact.fill(QColor(0x2c0a45));
        QPainter p(&contact);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        for (int i = 0; i < sheets.size(); ++i)
            p.drawImage(QRectF(0, i * row, contact.width(), row), sheets[i]);
        p.end();
        contact.save(args.at(3));
    }
    const QString error = AssetFiles::write_qrc(out + QLatin1Char('/') + args.at(2), files);
    if (!error.isEmpty()) {
        fail(error);
        return 1;
    }
    return 0;
}
