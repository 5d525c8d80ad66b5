// Draws the Horse Race racers at build time: for each of the 12 racers and
// each animation a sheet of frames in the hd and sd tiers, the manifest that
// places them (horse_sheets.json), the board's portraits and the Qt resource
// file listing everything.
//
//   horse_art <output folder> <qrc file name>
//   horse_art --preview <output folder> <png>   (a look at the frames at race size)
#include "asset_files.h"
#include "horse_figure.h"
#include "horse_pose.h"
#include "sheet_palette.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace {

// Racers are numbered 1 to RACERS, so loops over them start at 1 and file names carry 01 to 12.
constexpr int RACERS = 12;
// The cell is the drawing area of one frame in source pixels. Crops, anchor and saddle offset are
// all measured in it, before a tier's scale is applied.
constexpr int CELL_W = 1100, CELL_H = 720;
// The figure is drawn 100 px into the cell so the streaming tail fits.
constexpr double FIGURE_X = 100;
// With FIGURE_X at 100 the anchor's x is 700. It is a cell coordinate, so it already includes the
// shift that draw() gives the figure.
const QPointF ANCHOR(FIGURE_X + 600, HorsePose::GROUND);
// The saddle cloth's middle relative to the anchor, where the view puts the number.
const QPointF SADDLE(-250, -372);

// The name does three jobs: it selects the pose in HorsePose::of, keys the manifest and ends the
// sheet's file name. The cols value sets the grid, so the 10 run frames in 5 columns fill 2 rows.
struct Anim {
    const char* name;
    int frames;
    double fps;
    int cols;
};
// Run and sprint frames follow the ground covered; idle and start play by time.
const Anim ANIMS[] = {{"idle", 6, 5.0, 3}, {"start", 6, 10.0, 3}, {"run", 10, 14.0, 5}, {"speedrun", 10, 16.0, 5}};

// Both scales are output pixels per source pixel: scale for the animation sheets, thumb_scale for
// the portraits. The name is also the folder and the manifest key.
struct Tier {
    const char* name;
    double scale;
    double thumb_scale;
};
const Tier TIERS[] = {{"hd", 0.42, 0.30}, {"sd", 0.21, 0.15}};

void draw(QPainter& p, int racer, const HorsePose& pose) {
    p.save();
    p.translate(FIGURE_X, 0);
    HorseFigure(HorseFigure::racer(racer)).paint(p, pose);
    p.restore();
}

// The box of everything drawn over the frames of an animation, in source pixels.
QRect crop_of(const Anim& a) {
    // Measuring at half size scans a 550 x 360 image, a quarter of the pixels; the box is turned
    // back into source pixels below.
    const double s = 0.5;
    QRect box;
    for (int i = 0; i < a.frames; ++i) {
        QImage img(std::lround(CELL_W * s), std::lround(CELL_H * s), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        {
            // The inner block ends the painter before the pixels are read.
            QPainter p(&img);
            p.scale(s, s);
            // Only racer 1 is measured, and the resulting box trims the sheets of all the racers,
            // so they share one frame size and one manifest entry per animation.
            draw(p, 1, HorsePose::of(QString::fromLatin1(a.name), i, a.frames));
        }
        int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
        for (int y = 0; y < img.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                if (qAlpha(row[x]) < 4) continue;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
        // A frame with nothing visible leaves x1 at -1 and must not widen the box.
        if (x1 < 0) continue;
        // Rounding goes outward so no edge is lost: at half scale, columns 100 to 200 become 200
        // to 402 in source pixels.
        box |= QRect(QPoint(std::floor(x0 / s), std::floor(y0 / s)), QPoint(std::ceil((x1 + 1) / s), std::ceil((y1 + 1) / s)));
    }
    // The margin of 4 source pixels leaves room for edges the half-size scan missed, and the
    // intersection keeps the crop inside the cell.
    return box.adjusted(-4, -4, 4, 4).intersected(QRect(0, 0, CELL_W, CELL_H));
}

// Rounds up so the last partial pixel has room: a crop 1001 wide at 0.42 gives 420.42, hence 421.
// The sheets and the manifest both take their sizes from here, which keeps them in agreement.
QSize frame_size(const QRect& crop, double scale) {
    return {static_cast<int>(std::ceil(crop.width() * scale)), static_cast<int>(std::ceil(crop.height() * scale))};
}

// One frame drawn into the cell of a sheet at the tier's scale.
void draw_frame(QPainter& p, int racer, const HorsePose& pose, const QRect& crop, double scale, QPointF at) {
    p.save();
    // The calls apply to a point in reverse: the crop's corner moves to the origin, is scaled,
    // then lands on `at`. A source point 100 px right of that corner ends up 42 px right of `at`
    // in the hd tier.
    p.translate(at);
    p.scale(scale, scale);
    p.translate(-crop.x(), -crop.y());
    draw(p, racer, pose);
    p.restore();
}

QImage sheet(int racer, const Anim& a, const QRect& crop, double scale) {
    const QSize f = frame_size(crop, scale);
    // Division rounded up, so a partly filled last row still gets its space.
    const int rows = (a.frames + a.cols - 1) / a.cols;
    QImage img(f.width() * a.cols, f.height() * rows, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < a.frames; ++i) {
        p.save();
        // The clip is set in sheet coordinates, before draw_frame changes the transform, and stops
        // a frame from spilling into its neighbours. Run frame 7 goes to column 2, row 1, both
        // counted from 0.
        p.setClipRect(QRect(QPoint((i % a.cols) * f.width(), (i / a.cols) * f.height()), f));
        draw_frame(p, racer, HorsePose::of(QString::fromLatin1(a.name), i, a.frames), crop, scale,
                   QPointF((i % a.cols) * f.width(), (i / a.cols) * f.height()));
        p.restore();
    }
    return img;
}

// Returns an empty string on success and the message otherwise. The relative path joins the list
// only after the write succeeded, so the resource file names no picture that failed to save.
QString save(const QImage& img, const QString& out, const QString& rel, QStringList& files) {
    const QString path = out + QLatin1Char('/') + rel;
    QDir().mkpath(QFileInfo(path).path());
    // One palette and the highest compression: the sheets are packaged into the app.
    if (!SheetPalette::reduce(img).save(path, "PNG", 0)) return QStringLiteral("cannot write %1").arg(path);
    files.append(rel);
    return {};
}

QJsonArray pair(double a, double b) { return QJsonArray{a, b}; }

// The crops come first because sheets, manifest and portraits all depend on them; the manifest and
// the resource file come last. The first failure ends the run with 1 and leaves the files already
// written in place.
int generate(const QString& out, const QString& qrc_name) {
    QStringList files;
    QJsonObject anims;
    // Runs parallel to ANIMS: crops[k] belongs to ANIMS[k], and the portraits rely on index 0
    // being idle.
    QRect crops[4];
    for (int k = 0; k < 4; ++k) {
        const Anim& a = ANIMS[k];
        crops[k] = crop_of(a);
        const QRect& c = crops[k];
        anims.insert(QString::fromLatin1(a.name),
                     QJsonObject{{"frames", a.frames}, {"fps", a.fps}, {"cols", a.cols},
                                 {"crop", QJsonArray{c.x(), c.y(), c.width(), c.height()}}});
    }
    QJsonObject tiers;
    for (const Tier& tier : TIERS) {
        QJsonObject frames;
        for (int k = 0; k < 4; ++k) {
            const QSize f = frame_size(crops[k], tier.scale);
            frames.insert(QString::fromLatin1(ANIMS[k].name), pair(f.width(), f.height()));
            for (int racer = 1; racer <= RACERS; ++racer) {
                // The number is padded to two digits, so racer 3 running in hd is
                // assets/horse_race/hd/racer03_run.png. preview() builds the same names and must
                // change along with this.
                const QString rel = QStringLiteral("assets/horse_race/%1/racer%2_%3.png")
                                        .arg(QString::fromLatin1(tier.name))
                                        .arg(racer, 2, 10, QLatin1Char('0'))
                                        .arg(QString::fromLatin1(ANIMS[k].name));
                const QString err = save(sheet(racer, ANIMS[k], crops[k], tier.scale), out, rel, files);
                if (!err.isEmpty()) {
                    std::fprintf(stderr, "horse_art: %s\n", qPrintable(err));
                    return 1;
                }
            }
        }
        tiers.insert(QString::fromLatin1(tier.name), QJsonObject{{"scale", tier.scale}, {"frame", frames}});

        // The board's portraits: each racer standing, trimmed to the idle crop.
        for (int racer = 1; racer <= RACERS; ++racer) {
            QImage img(frame_size(crops[0], tier.thumb_scale), QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::transparent);
            {
                QPainter p(&img);
                draw_frame(p, racer, HorsePose::standing(0.0), crops[0], tier.thumb_scale, QPointF());
            }
            const QString rel = QStringLiteral("assets/horse_race/thumbs/%1/horse%2.png")
                                    .arg(QString::fromLatin1(tier.name))
                                    .arg(racer, 2, 10, QLatin1Char('0'));
            const QString err = save(img, out, rel, files);
            if (!err.isEmpty()) {
                std::fprintf(stderr, "horse_art: %s\n", qPrintable(err));
                return 1;
            }
        }
    }
    // Cell, anchor, saddle and the animations' crops are in source pixels, while each tier's frame
    // sizes are in its own scaled pixels. A reader multiplies the former by the tier's scale
    // before combining them.
    const QJsonObject manifest{{"version", 1},
                               {"racers", RACERS},
                               {"cell", pair(CELL_W, CELL_H)},
                               {"anchor_in_cell", pair(ANCHOR.x(), ANCHOR.y())},
                               {"saddle", pair(SADDLE.x(), SADDLE.y())},
                               {"animations", anims},
                               {"tiers", tiers}};
    const QString rel = QStringLiteral("assets/horse_race/horse_sheets.json");
    // Opening does not create folders; assets/horse_race exists by now because save() made the
    // tier folders beneath it.
    QFile file(out + QLatin1Char('/') + rel);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QJsonDocument(manifest).toJson(QJsonDocument::Indented)) < 0) {
        std::fprintf(stderr, "horse_art: cannot write %s\n", qPrintable(rel));
        return 1;
    }
    file.close();
    files.append(rel);
    const QString err = AssetFiles::write_qrc(out + QLatin1Char('/') + qrc_name, files);
    if (!err.isEmpty()) {
        std::fprintf(stderr, "horse_art: %s\n", qPrintable(err));
        return 1;
    }
    return 0;
}

// A look at the generated sheets: every animation of racer 1 frame by frame,
// then twelve lanes of galloping racers placed from the manifest as the race
// view places them, the badge on the saddle cloth.
int preview(const QString& out, const QString& png) {
    // Reads what generate() wrote to the same folder, so that has to run first; without the
    // manifest the result is 1.
    QFile file(out + QStringLiteral("/assets/horse_race/horse_sheets.json"));
    if (!file.open(QIODevice::ReadOnly)) return 1;
    const QJsonObject m = QJsonDocument::fromJson(file.readAll()).object();
    const QJsonObject hd = m["tiers"].toObject()["hd"].toObject();
    const double scale = hd["scale"].toDouble();
    const QPointF anchor(m["anchor_in_cell"].toArray()[0].toDouble(), m["anchor_in_cell"].toArray()[1].toDouble());
    // The tallest hd frame becomes the common yardstick, so a horse keeps its size when the
    // animation changes. Starting at 1 keeps the later division away from zero.
    double ref = 1;
    for (const Anim& a : ANIMS) ref = std::max(ref, hd["frame"].toObject()[a.name].toArray()[1].toDouble());

    const int W = 1600, H = 1500;
    QImage img(W, H, QImage::Format_ARGB32_Premultiplied);
    img.fill(QColor(0x6b4a2e));
    QPainter p(&img);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    // Here `at` is the point on the ground under the anchor, and hh is the height the tallest hd
    // frame would get on screen.
    auto frame_of = [&](const Anim& a, int racer, int i, QPointF at, double hh) {
        const QImage sheet(out + QStringLiteral("/assets/horse_race/hd/racer%1_%2.png").arg(racer, 2, 10, QLatin1Char('0')).arg(a.name));
        const QJsonArray fs = hd["frame"].toObject()[a.name].toArray();
        const QJsonArray crop = m["animations"].toObject()[a.name].toObject()["crop"].toArray();
        const QSizeF f(fs[0].toDouble(), fs[1].toDouble());
        const double k = hh / ref;
        const QRectF src((i % a.cols) * f.width(), (i / a.cols) * f.height(), f.width(), f.height());
        // Distance from the anchor to the crop's corner, in screen pixels. A crop starting at x =
        // 40 gives (40 - 700) * 0.42 * k = -277.2 * k, which puts the anchor exactly on `at`.
        const QPointF off = (QPointF(crop[0].toDouble(), crop[1].toDouble()) - anchor) * scale * k;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawEllipse(at + QPointF(-0.05 * hh, -2), 0.62 * hh, 0.07 * hh);
        p.drawImage(QRectF(at + off, f * k), sheet, src);
        // The same offset as SADDLE, written out again, so the two have to be changed together.
        const QPointF badge = at + QPointF(-250, -372) * scale * k;
        // A height of 120 gives a radius of 18; at 168 the 25.2 is held to 24.
        const double r = std::clamp(0.15 * hh, 11.0, 24.0);
        p.setBrush(HorseFigure::racer(racer).silk);
        p.setPen(QPen(Qt::white, 2));
        p.drawEllipse(badge, r, r);
        QFont font;
        font.setBold(true);
        font.setPixelSize(std::max(8, static_cast<int>(r * 1.2)));
        p.setFont(font);
        p.drawText(QRectF(badge - QPointF(r, r), QSizeF(2 * r, 2 * r)), Qt::AlignCenter, QString::number(racer));
    };
    // Frame strips, 1/2 scale.
    double y = 150;
    for (const Anim& a : ANIMS) {
        // The position of `a` in ANIMS picks the racer, so the four strips show racers 1, 4, 7 and
        // 10.
        for (int i = 0; i < a.frames; ++i) frame_of(a, 1 + (&a - ANIMS) * 3, i, QPointF(150 + i * 150, y), 120);
        y += 140;
    }
    // Lanes as at 1280 x 720 and at 1920 x 1080 (horse heights 168 and 267).
    p.fillRect(QRectF(0, y - 20, W, H - y + 20), QColor(0x8a623c));
    const double lane = 33.6;
    for (int n = 1; n <= RACERS; ++n) {
        // Farther lanes are drawn smaller: racer 1 is 144.48 px high, racer 12 the full 168.
        const double hh = lane * 5 * (0.86 + 0.14 * (n - 1) / 11.0);
        const double ground = y + 150 + (n - 1 + 0.78) * lane;
        // Frame and x are staggered by racer number so neighbours are out of step; racer 1 stands
        // at 300 + 120 + 37 = 457. Later lanes lie lower and paint over earlier ones.
        frame_of(ANIMS[2], n, (n * 3) % 10, QPointF(300 + (n % 4) * 120 + (n * 37) % 90, ground), hh);
    }
    // Frames 3, 6 and 9 stay within the sprint's ten.
    for (int n = 1; n <= 3; ++n) frame_of(ANIMS[3], n + 6, n * 3, QPointF(900 + n * 200, y + 600 + n * 50), 267);
    p.end();
    return img.save(png) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    // Drawing text in preview() needs the application object to exist first.
    QGuiApplication app(argc, argv);
    // Checked before the count test, since the preview takes one argument more. Four arguments
    // with another first word fall through to the usage text and exit code 2.
    if (argc == 4 && QString::fromLocal8Bit(argv[1]) == QLatin1String("--preview"))
        return preview(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc != 3) {
        std::fprintf(stderr, "usage: horse_art <output folder> <qrc file name>\n");
        return 2;
    }
    return generate(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
}
