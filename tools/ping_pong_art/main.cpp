// Writes Ping Pong's packaged animals into the folder given: the data file,
// each animal's four sprite sheets, the thumbnail atlas and each animal's
// call, and the Qt resource file that packages them.
//   ping_pong_art <animals.json> <output folder> <qrc file name>
#include "animal_art.h"
#include "animal_call.h"
#include "asset_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QStringList>

#include <cstdio>

namespace {

// The position here is the animal's column in the thumbnail atlas: cat is third, so its cell
// starts at x = 384. Reordering the list moves the pictures, and only ids listed here get art or a
// call.
const QStringList ORDER{"lion", "sparrow", "cat",   "cuckoo", "crow",   "goat",
                        "rooster", "horse", "dog", "bull",   "monkey", "elephant"};
// These names are both the keys read from an animal's anims and the actions handed to
// AnimalArt::sheet.
const QStringList ACTIONS{"entrance", "reveal", "idle", "exit"};
const QString ASSETS = QStringLiteral("games/ping_pong/assets/");
const QString DATA = QStringLiteral("games/ping_pong/resources/animals.json");
constexpr int THUMB = 192;

// Only prints; the caller decides whether to stop, and missing pictures are reported this way
// without ending the run.
void fail(const QString& what) { std::fprintf(stderr, "ping_pong_art: %s\n", qPrintable(what)); }

bool save(const QImage& img, const QString& out, const QString& rel, QStringList& files) {
    const QString error = AssetFiles::save_png(img, out, rel, files);
    if (!error.isEmpty()) fail(error);
    return error.isEmpty();
}

}  // namespace

// Exits with 2 for wrong arguments, 1 when reading or writing fails, and 0 otherwise, even when
// pictures are missing.
int main(int argc, char** argv) {
    // Must come before the application object, which picks its platform plugin when constructed. A
    // value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        fail(QStringLiteral("usage: ping_pong_art <animals.json> <output folder> <qrc file name>"));
        return 2;
    }
    const QString out = args.at(2);
    QFile data_file(args.at(1));
    if (!data_file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read %1").arg(args.at(1)));
        return 1;
    }
    const QByteArray data = data_file.readAll();
    // Broken JSON or a missing key turns into an empty object along this chain, so the one check
    // below catches both.
    const QJsonObject animals = QJsonDocument::fromJson(data).object().value(QStringLiteral("animals")).toObject();
    if (animals.isEmpty()) {
        fail(QStringLiteral("%1 holds no animals").arg(args.at(1)));
        return 1;
    }
    QDir().mkpath(out + QStringLiteral("/games/ping_pong/resources"));
    QStringList files;
    {
        // Copies the bytes as read instead of writing the parsed JSON out again. The inner block
        // closes the file before the work goes on.
        QFile copy(out + QLatin1Char('/') + DATA);
        if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) || copy.write(data) != data.size()) {
            fail(QStringLiteral("cannot write %1").arg(copy.fileName()));
            return 1;
        }
        files.append(DATA);
    }

    // Without the emoji font the animals have no art; the app then shows
    // their name cards, so the build goes on.
    const QString family = AssetFiles::emoji_family();
    if (family.isEmpty()) fail(QStringLiteral("no colour emoji font: the animals get no pictures"));

    QImage atlas(THUMB * ORDER.size(), THUMB, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so without this the cells of animals lacking a picture
    // would show garbage.
    atlas.fill(Qt::transparent);
    bool any_art = false;
    for (int i = 0; i < ORDER.size(); ++i) {
        const QString id = ORDER.at(i);
        const QJsonObject rec = animals.value(id).toObject();
        AnimalArt art;
        if (!family.isEmpty() && art.load(id, family)) {
            any_art = true;
            // The temporary painter ends with this statement, leaving the atlas free for the next
            // one and for saving.
            QPainter(&atlas).drawImage(QPoint(i * THUMB, 0), art.thumb(THUMB));
            const QJsonObject anims = rec.value(QStringLiteral("anims")).toObject();
            for (const QString& action : ACTIONS) {
                const QJsonObject a = anims.value(action).toObject();
                const QString sheet = a.value(QStringLiteral("sheet")).toString();
                if (sheet.isEmpty()) continue;
                const int cols = a.value(QStringLiteral("cols")).toInt(1);
                // Without a count the sheet is one full row: 6 columns give 6 cells.
                const int count = a.value(QStringLiteral("count")).toInt(cols);
                if (!save(art.sheet(action, cols, count), out, ASSETS + sheet, files)) return 1;
            }
        } else if (!family.isEmpty()) {
            fail(QStringLiteral("the font has no picture for %1").arg(id));
        }

        const QJsonObject sound = rec.value(QStringLiteral("sound")).toObject();
        const QString path = sound.value(QStringLiteral("path")).toString();
        // Sound is handled outside the art branch, so calls are written even when there is no
        // emoji font.
        if (path.isEmpty()) continue;
        // A missing "to" reads as 0, and the call then keeps its own length plus the short tail.
        const std::vector<float> call = AnimalCall::make(id, sound.value(QStringLiteral("to")).toDouble());
        const QString file = out + QLatin1Char('/') + ASSETS + path;
        QDir().mkpath(QFileInfo(file).path());
        // An empty call means AnimalCall has no recipe for this id, so a sound path in the data
        // for such an animal stops the run.
        if (call.empty() || !AnimalCall::write_wav(call, file)) {
            fail(QStringLiteral("cannot write %1").arg(file));
            return 1;
        }
        files.append(ASSETS + path);
    }
    if (any_art && !save(atlas, out, ASSETS + QStringLiteral("animals/thumbs.png"), files)) return 1;

    // Comes last because the resource file must list everything gathered in files above.
    const QString error = AssetFiles::write_qrc(out + QLatin1Char('/') + args.at(3), files);
    if (!error.isEmpty()) {
        fail(error);
        return 1;
    }
    return 0;
}
