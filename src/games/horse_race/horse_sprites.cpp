/*
 * Turns a JSON manifest and a folder of PNG sheets into frames that can be placed on screen. The
 * manifest is parsed once, in the constructor, and from then on only read; the measuring methods
 * look values up in it and fall back to a default when an entry is absent or of the wrong type.
 * Sheets live in one hash that texture(), warm_up(), forget() and release() share, where a null
 * image records a load that failed. To draw a frame, a caller combines the sheet from texture(),
 * the cell from region() and the place from offset().
 */
#include "games/horse_race/horse_sprites.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

namespace {

const QString MANIFEST = QStringLiteral("horse_sheets.json");

// toArray() gives an empty array for a value that is no list, and at() gives an undefined value
// past the end, so an absent list, a short one and an entry that is no number all end in def.
double number_at(const QJsonValue& list, int i, double def) {
    const QJsonValue v = list.toArray().at(i);
    return v.isDouble() ? v.toDouble() : def;
}

}  // namespace

HorseSprites::HorseSprites(bool low_graphics) : HorseSprites(low_graphics, ROOT) {}

HorseSprites::HorseSprites(bool low_graphics, const QString& root)
    : _root(root), _tier(low_graphics ? QStringLiteral("sd") : QStringLiteral("hd")), _manifest(load_manifest(root)) {}

QJsonObject HorseSprites::load_manifest() { return load_manifest(ROOT); }

QJsonObject HorseSprites::load_manifest(const QString& root) {
    QFile file(root + QLatin1Char('/') + MANIFEST);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    return doc.isObject() ? doc.object() : QJsonObject();
}

QString HorseSprites::sheet_path(const QString& tier, int racer, const QString& anim) {
    return QStringLiteral("%1/%2/racer%3_%4.png").arg(ROOT, tier).arg(racer, 2, 10, QLatin1Char('0')).arg(anim);
}

// Same layout as sheet_path(), but under this object's own root and tier; a change to the naming
// has to be made in both.
QString HorseSprites::_path(int racer, const QString& anim) const {
    return QStringLiteral("%1/%2/racer%3_%4.png").arg(_root, _tier).arg(racer, 2, 10, QLatin1Char('0')).arg(anim);
}

// Neither tier nor root is part of the key: both are fixed at construction, so racer and animation
// are enough within one object. Racer 3 running gives "3:run".
QString HorseSprites::_key(int racer, const QString& anim) { return QStringLiteral("%1:%2").arg(racer).arg(anim); }

QJsonObject HorseSprites::_anim(const QString& anim) const {
    return _manifest.value(QStringLiteral("animations")).toObject().value(anim).toObject();
}

QImage HorseSprites::texture(int racer, const QString& anim) {
    const QString key = _key(racer, anim);
    const auto it = _sheets.constFind(key);
    if (it != _sheets.constEnd()) return *it;
    QImage sheet;
    const QString path = _path(racer, anim);
    // QPainter blends premultiplied pixels fastest, so the conversion is paid once per load rather
    // than at each draw.
    if (QFile::exists(path) && sheet.load(path)) sheet = sheet.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    else sheet = QImage();
    // Null images go in as well: the next request then ends at the lookup above instead of at the
    // disk, and warm_up() can finish although sheets are absent.
    _sheets.insert(key, sheet);
    return sheet;
}

int HorseSprites::frame_count(const QString& anim) const {
    return std::max(0, _anim(anim).value(QStringLiteral("frames")).toInt(0));
}

float HorseSprites::fps(const QString& anim) const {
    const QJsonValue v = _anim(anim).value(QStringLiteral("fps"));
    return v.isDouble() ? static_cast<float>(v.toDouble()) : DEFAULT_FPS;
}

QSize HorseSprites::frame_size(const QString& anim) const {
    const QJsonValue frame = _manifest.value(QStringLiteral("tiers"))
                                 .toObject()
                                 .value(_tier)
                                 .toObject()
                                 .value(QStringLiteral("frame"))
                                 .toObject()
                                 .value(anim);
    if (!frame.isArray() || frame.toArray().size() < 2) return {1, 1};
    // A zero or negative size would make every placement degenerate.
    return {std::max(1, static_cast<int>(number_at(frame, 0, 1))), std::max(1, static_cast<int>(number_at(frame, 1, 1)))};
}

// Cells run left to right, then down. With 12 frames in 5 columns, index -1 becomes 11, which is
// column 1 of row 2, so a 200 x 150 frame starts at (200, 300). Adding frames before the second
// remainder is what brings negative indices into range.
QRect HorseSprites::region(const QString& anim, int index) const {
    const int frames = frame_count(anim);
    // No frames or no columns: the first cell rather than a division by zero.
    const int i = frames > 0 ? ((index % frames) + frames) % frames : 0;
    const int cols = std::max(1, _anim(anim).value(QStringLiteral("cols")).toInt(1));
    const QSize size = frame_size(anim);
    return {(i % cols) * size.width(), (i / cols) * size.height(), size.width(), size.height()};
}

double HorseSprites::scale() const {
    const QJsonValue v =
        _manifest.value(QStringLiteral("tiers")).toObject().value(_tier).toObject().value(QStringLiteral("scale"));
    return v.isDouble() ? v.toDouble() : 1.0;
}

QRectF HorseSprites::crop(const QString& anim) const {
    const QJsonValue c = _anim(anim).value(QStringLiteral("crop"));
    return {number_at(c, 0, 0), number_at(c, 1, 0), number_at(c, 2, 0), number_at(c, 3, 0)};
}

QPointF HorseSprites::anchor() const {
    const QJsonValue a = _manifest.value(QStringLiteral("anchor_in_cell"));
    return {number_at(a, 0, 0), number_at(a, 1, 0)};
}

// Crop and anchor are in source pixels, hence the factor at the end. A crop at (40, 30), an anchor
// at (300, 400) and a scale of 0.5 give (-130, -185): up and to the left of the ground point.
QPointF HorseSprites::offset(const QString& anim) const {
    const QRectF c = crop(anim);
    const QPointF a = anchor();
    return QPointF(c.x() - a.x(), c.y() - a.y()) * scale();
}

// Takes the right edge of the run crop for the nose, so it holds for horses that face right.
double HorseSprites::nose_ahead() const {
    const QRectF c = crop(QStringLiteral("run"));
    return (c.x() + c.width() - anchor().x()) * scale();
}

float HorseSprites::reference_height() const {
    // Starting at 1 keeps the result usable as a divisor even with an empty manifest.
    int h = 1;
    for (const QString& anim : ANIMS) h = std::max(h, frame_size(anim).height());
    return static_cast<float>(h);
}

// A call that loads anything returns false, even if it loaded the last sheet. With 48 sheets and 4
// per step, twelve calls load and the thirteenth returns true. Sheets dropped by forget() count as
// not cached and are loaded again here.
bool HorseSprites::warm_up(int per_step) {
    per_step = std::max(1, per_step);  // a step that loads nothing would never finish
    int loaded = 0;
    for (int racer = 1; racer <= RACERS; ++racer) {
        for (const QString& anim : ANIMS) {
            if (_sheets.contains(_key(racer, anim))) continue;
            if (loaded >= per_step) return false;
            texture(racer, anim);
            ++loaded;
        }
    }
    return loaded == 0;
}

int HorseSprites::loaded_count() const {
    return static_cast<int>(std::count_if(_sheets.cbegin(), _sheets.cend(), [](const QImage& s) { return !s.isNull(); }));
}

// QImage shares its pixels between copies, so an image a caller already got from texture() stays
// valid.
void HorseSprites::forget(int racer, const QString& anim) {
    const auto it = _sheets.find(_key(racer, anim));
    if (it != _sheets.end() && !it->isNull()) _sheets.erase(it);
}

void HorseSprites::release() { _sheets.clear(); }
