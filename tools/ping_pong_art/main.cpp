// Writes Ping Pong's packaged animals into the folder given: the data file,
// each animal's four sprite sheets, the thumbnail atlas and each animal's
// call, and the Qt resource file that packages them.
//   ping_pong_art <animals.json> <output folder> <qrc file name>
#include "animal_art.h"
#include "animal_call.h"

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

const QStringList ORDER{"lion", "sparrow", "cat",   "cuckoo", "crow",   "goat",
                        "rooster", "horse", "dog", "bull",   "monkey", "elephant"};
const QStringList ACTIONS{"entrance", "reveal", "idle", "exit"};
const QString ASSETS = QStringLiteral("games/ping_pong/assets/");
const QString DATA = QStringLiteral("games/ping_pong/resources/animals.json");
const QStringList EMOJI_FONTS{"/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf",
                              "/usr/share/fonts/noto/NotoColorEmoji.ttf"};
constexpr int THUMB = 192;

void fail(const QString& what) { std::fprintf(stderr, "ping_pong_art: %s\n", qPrintable(what)); }

QString emoji_family() {
    for (const QString& path : EMOJI_FONTS) {
        if (!QFileInfo::exists(path)) continue;
        const int id = QFontDatabase::addApplicationFont(path);
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty()) return families.first();
    }
    if (QFontDatabase::families().contains(QStringLiteral("Noto Color Emoji"))) return QStringLiteral("Noto Color Emoji");
    return {};
}

bool save(const QImage& img, const QString& out, const QString& rel, QStringList& files) {
    const QString path = out + QLatin1Char('/') + rel;
    QDir().mkpath(QFileInfo(path).path());
    if (!img.save(path, "PNG")) {
        fail(QStringLiteral("cannot write %1").arg(path));
        return false;
    }
    files.append(rel);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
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
    const QJsonObject animals = QJsonDocument::fromJson(data).object().value(QStringLiteral("animals")).toObject();
    if (animals.isEmpty()) {
        fail(QStringLiteral("%1 holds no animals").arg(args.at(1)));
        return 1;
    }
    QDir().mkpath(out + QStringLiteral("/games/ping_pong/resources"));
    QStringList files;
    {
        QFile copy(out + QLatin1Char('/') + DATA);
        if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) || copy.write(data) != data.size()) {
            fail(QStringLiteral("cannot write %1").arg(copy.fileName()));
            return 1;
        }
        files.append(DATA);
    }

    // Without the emoji font the animals have no art; the app then shows
    // their name cards, so the build goes on.
    const QString family = emoji_family();
    if (family.isEmpty()) fail(QStringLiteral("no colour emoji font: the animals get no pictures"));

    QImage atlas(THUMB * ORDER.size(), THUMB, QImage::Format_ARGB32_Premultiplied);
    atlas.fill(Qt::transparent);
    bool any_art = false;
    for (int i = 0; i < ORDER.size(); ++i) {
        const QString id = ORDER.at(i);
        const QJsonObject rec = animals.value(id).toObject();
        AnimalArt art;
        if (!family.isEmpty() && art.load(id, family)) {
            any_art = true;
            QPainter(&atlas).drawImage(QPoint(i * THUMB, 0), art.thumb(THUMB));
            const QJsonObject anims = rec.value(QStringLiteral("anims")).toObject();
            for (const QString& action : ACTIONS) {
                const QJsonObject a = anims.value(action).toObject();
                const QString sheet = a.value(QStringLiteral("sheet")).toString();
                if (sheet.isEmpty()) continue;
                const int cols = a.value(QStringLiteral("cols")).toInt(1);
                const int count = a.value(QStringLiteral("count")).toInt(cols);
                if (!save(art.sheet(action, cols, count), out, ASSETS + sheet, files)) return 1;
            }
        } else if (!family.isEmpty()) {
            fail(QStringLiteral("the font has no picture for %1").arg(id));
        }

        const QJsonObject sound = rec.value(QStringLiteral("sound")).toObject();
        const QString path = sound.value(QStringLiteral("path")).toString();
        if (path.isEmpty()) continue;
        const std::vector<float> call = AnimalCall::make(id, sound.value(QStringLiteral("to")).toDouble());
        const QString file = out + QLatin1Char('/') + ASSETS + path;
        QDir().mkpath(QFileInfo(file).path());
        if (call.empty() || !AnimalCall::write_wav(call, file)) {
            fail(QStringLiteral("cannot write %1").arg(file));
            return 1;
        }
        files.append(ASSETS + path);
    }
    if (any_art && !save(atlas, out, ASSETS + QStringLiteral("animals/thumbs.png"), files)) return 1;

    QString qrc = QStringLiteral("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n  <qresource prefix=\"/\">\n");
    for (const QString& f : files) qrc += QStringLiteral("    <file>%1</file>\n").arg(f);
    qrc += QStringLiteral("  </qresource>\n</RCC>\n");
    QFile qrc_file(out + QLatin1Char('/') + args.at(3));
    if (!qrc_file.open(QIODevice::WriteOnly | QIODevice::Truncate) || qrc_file.write(qrc.toUtf8()) < 0) {
        fail(QStringLiteral("cannot write %1").arg(qrc_file.fileName()));
        return 1;
    }
    return 0;
}
