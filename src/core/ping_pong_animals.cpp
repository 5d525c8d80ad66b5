#include "core/ping_pong_animals.h"

#include "core/number_bet.h"
#include "core/j.h"
#include "core/points.h"
#include "core/seeded_outcome.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>

#include <cmath>

PingPongAnimals::ContentSource PingPongAnimals::content_source;

namespace {

// Matches no pack path, so the first lookup derives the table.
const QString NOT_DERIVED = QStringLiteral("\x01");

struct Caches {
    QJsonObject packaged;
    QJsonObject effective;
    QString effective_for = NOT_DERIVED;
    bool atlas_loaded = false;
    QImage atlas;
    qint64 measured_atlas = -1;
    QHash<int, QRect> used;
    qint64 tinted_atlas = -1;
    QHash<QRgb, QImage> tinted;
    QHash<QString, std::shared_ptr<const AudioClip>> clips;
};

Caches& caches() {
    static Caches c;
    return c;
}

bool has_pack() {
    const auto& src = PingPongAnimals::content_source;
    return src.has_content && src.has_content();
}

QString base_of(const QString& rel) {
    const int slash = rel.lastIndexOf(QLatin1Char('/'));
    const int dot = rel.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? rel.left(dot) : rel;
}

}  // namespace

QString PingPongAnimals::id_of(int n) { return is_number(n) ? IDS[size_t(n - 1)] : QString(); }

int PingPongAnimals::number_of(const QString& id) {
    for (size_t i = 0; i < IDS.size(); ++i)
        if (IDS[i] == id) return int(i) + 1;
    return 0;
}

QJsonObject PingPongAnimals::animals() {
    Caches& c = caches();
    bool reread = false;
    if (c.packaged.isEmpty()) {
        c.packaged = read_table(DATA_FILE);
        reread = !c.packaged.isEmpty();
    }
    const QString pack = _pack_path(PACK_DATA);
    if (pack != c.effective_for || reread) {
        c.effective_for = pack;
        c.effective = pack.isEmpty() ? c.packaged : merge_overrides(c.packaged, read_table(pack));
    }
    return c.effective;
}

QJsonObject PingPongAnimals::config(const QString& id) {
    const QJsonValue v = animals().value(id);
    return v.isObject() ? v.toObject() : QJsonObject();
}

QString PingPongAnimals::display_name(const QString& id) {
    const QString name = J::text(config(id), QStringLiteral("name"));
    if (!name.isEmpty()) return name;
    if (id.isEmpty()) return id;
    return id.left(1).toUpper() + id.mid(1);
}

QString PingPongAnimals::label(int n) {
    if (!is_number(n)) return {};
    return QStringLiteral("%1 \u00b7 %2").arg(n).arg(display_name(id_of(n)));
}

std::pair<QColor, QColor> PingPongAnimals::tile_colors(int n) {
    return is_number(n) ? TILES[size_t(n - 1)] : NEUTRAL_TILE;
}

// --- asset names ---

QString PingPongAnimals::asset_path(const QString& rel) {
    if (rel.isEmpty()) return {};
    if (rel.startsWith(PACKAGED_ROOT)) return rel;
    return ASSET_DIR + rel;
}

QString PingPongAnimals::content_rel(const QString& path) {
    const QString full = asset_path(path);
    if (full.startsWith(ASSET_DIR)) return full.mid(ASSET_DIR.size()).toLower();
    if (full.startsWith(SHARED_ASSET_DIR)) return full.mid(SHARED_ASSET_DIR.size()).toLower();
    return {};
}

QString PingPongAnimals::_pack_path(const QString& rel) {
    if (!has_pack() || !content_source.content_path) return {};
    return content_source.content_path(rel);
}

QImage PingPongAnimals::texture(const QString& rel) {
    const QString full = asset_path(rel);
    if (full.isEmpty()) return {};
    const QString name = content_rel(full);
    if (has_pack() && !name.isEmpty() && content_source.content_texture) {
        QImage img = content_source.content_texture(name);
        if (!img.isNull()) return img;
    }
    return QFile::exists(full) ? QImage(full) : QImage();
}

std::shared_ptr<const AudioClip> PingPongAnimals::stream(const QString& rel) {
    const QString full = asset_path(rel);
    if (full.isEmpty()) return nullptr;
    const QString name = content_rel(full);
    if (has_pack() && !name.isEmpty() && content_source.content_stream) {
        if (auto clip = content_source.content_stream(base_of(name))) return clip;
    }
    // Packaged calls are decoded once; they are small and replayed often.
    Caches& c = caches();
    const auto it = c.clips.constFind(full);
    if (it != c.clips.constEnd()) return it.value();
    auto clip = QFile::exists(full) ? AudioClip::load(full) : nullptr;
    if (clip) c.clips.insert(full, clip);
    return clip;
}

bool PingPongAnimals::texture_exists(const QString& rel) {
    const QString full = asset_path(rel);
    if (full.isEmpty()) return false;
    if (QFile::exists(full)) return true;
    const QString name = content_rel(full);
    return !name.isEmpty() && !_pack_path(name).isEmpty();
}

bool PingPongAnimals::sound_exists(const QString& rel) {
    const QString full = asset_path(rel);
    if (full.isEmpty()) return false;
    if (QFile::exists(full)) return true;
    const QString name = content_rel(full);
    if (name.isEmpty()) return false;
    const QString base = base_of(name);
    return !_pack_path(base + QStringLiteral(".ogg")).isEmpty() || !_pack_path(base + QStringLiteral(".wav")).isEmpty();
}

QJsonObject PingPongAnimals::anim(const QString& id, const QString& action) {
    const QJsonValue v = J::obj(config(id), QStringLiteral("anims")).value(action);
    if (!v.isObject()) return {};
    const QJsonObject a = v.toObject();
    const QJsonValue sheet = a.value(QStringLiteral("sheet"));
    return sheet.isString() && texture_exists(sheet.toString()) ? a : QJsonObject();
}

bool PingPongAnimals::has_art(const QString& id) {
    for (const QString& action : ACTIONS)
        if (!anim(id, action).isEmpty()) return true;
    return false;
}

QJsonObject PingPongAnimals::sound(const QString& id) {
    const QJsonObject s = J::obj(config(id), QStringLiteral("sound"));
    const QJsonValue path = s.value(QStringLiteral("path"));
    return path.isString() && sound_exists(path.toString()) ? s : QJsonObject();
}

// --- thumbnails ---

QImage PingPongAnimals::thumbs() {
    if (has_pack() && content_source.content_texture) {
        QImage img = content_source.content_texture(THUMBS);
        if (!img.isNull()) return img;
    }
    Caches& c = caches();
    if (!c.atlas_loaded) {
        c.atlas_loaded = true;
        const QString path = asset_path(THUMBS);
        if (QFile::exists(path)) c.atlas = QImage(path);
    }
    return c.atlas;
}

QRect PingPongAnimals::thumb_region(int n) {
    const QImage atlas = thumbs();
    const int side = atlas.isNull() ? THUMB : atlas.width() / COUNT;
    return QRect((n - 1) * side, 0, side, side);
}

QRect PingPongAnimals::thumb_used(int n) {
    const QImage atlas = thumbs();
    Caches& c = caches();
    if (atlas.cacheKey() != c.measured_atlas) {
        c.used.clear();
        c.measured_atlas = atlas.cacheKey();
    }
    if (c.used.isEmpty() && !atlas.isNull()) {
        const QImage argb = atlas.convertToFormat(QImage::Format_ARGB32);
        for (int k = 1; k <= COUNT; ++k) {
            const QRect cell = thumb_region(k).intersected(argb.rect());
            int x0 = cell.right() + 1, y0 = cell.bottom() + 1, x1 = cell.left() - 1, y1 = cell.top() - 1;
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    if (qAlpha(line[x]) == 0) continue;
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
            }
            c.used.insert(k, x1 < x0 ? thumb_region(k) : QRect(QPoint(x0, y0), QPoint(x1, y1)));
        }
    }
    return c.used.value(n, thumb_region(n));
}

QImage PingPongAnimals::_tinted_atlas(const QImage& atlas, const QColor& tint) {
    Caches& c = caches();
    if (atlas.cacheKey() != c.tinted_atlas) {
        c.tinted.clear();
        c.tinted_atlas = atlas.cacheKey();
    }
    const QRgb key = tint.rgba();
    const auto it = c.tinted.constFind(key);
    if (it != c.tinted.constEnd()) return it.value();
    // A few tints are in use at a time (dimmed boards); keep the cache small.
    if (c.tinted.size() >= 8) c.tinted.clear();
    QImage out = atlas.convertToFormat(QImage::Format_ARGB32);
    const double r = tint.redF(), g = tint.greenF(), b = tint.blueF(), a = tint.alphaF();
    for (int y = 0; y < out.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QRgb px = line[x];
            line[x] = qRgba(int(qRed(px) * r + 0.5), int(qGreen(px) * g + 0.5), int(qBlue(px) * b + 0.5),
                            int(qAlpha(px) * a + 0.5));
        }
    }
    c.tinted.insert(key, out);
    return out;
}

void PingPongAnimals::draw_thumb(QPainter& p, int n, const QRectF& rect, const QColor& tint) {
    if (!is_number(n)) return;
    const QImage atlas = thumbs();
    if (atlas.isNull()) return;
    const QRect src = thumb_used(n);
    if (src.width() <= 0 || src.height() <= 0) return;
    const double k = std::min(rect.width() / src.width(), rect.height() / src.height());
    const QSizeF size(src.width() * k, src.height() * k);
    const QRectF dst(rect.center().x() - size.width() / 2.0, rect.bottom() - size.height(), size.width(),
                     size.height());
    const bool plain = tint.rgba() == QColor(Qt::white).rgba();
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(dst, plain ? atlas : _tinted_atlas(atlas, tint), QRectF(src));
    p.restore();
}

// --- data and overrides ---

QJsonObject PingPongAnimals::read_table(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject()) return {};
    const QJsonValue animals = doc.object().value(QStringLiteral("animals"));
    return animals.isObject() ? animals.toObject() : QJsonObject();
}

bool PingPongAnimals::passes(const QJsonValue& value, const Bound& bound) {
    if (!value.isDouble()) return false;
    const double v = value.toDouble();
    if (std::isnan(v) || v < bound.lo || v > bound.hi) return false;
    return !bound.whole || v == std::floor(v);
}

bool PingPongAnimals::frames_pass(const QJsonValue& value) {
    if (!value.isArray()) return false;
    const QJsonArray list = value.toArray();
    if (list.isEmpty() || list.size() > FRAMES_MAX) return false;
    const Bound entry{"frame", 0, FRAME_INDEX_MAX, true};
    for (const QJsonValue& v : list)
        if (!passes(v, entry)) return false;
    return true;
}

namespace {

// The value as it is taken: whole bounds store a whole number.
QJsonValue taken(const QJsonValue& v, const PingPongAnimals::Bound& b) {
    return b.whole ? QJsonValue(qint64(v.toDouble())) : v;
}

template <size_t N>
void take_bounded(QJsonObject& into, const QJsonObject& over, const std::array<PingPongAnimals::Bound, N>& bounds) {
    for (const auto& b : bounds) {
        const QString key = QString::fromLatin1(b.key);
        const QJsonValue v = over.value(key);
        if (PingPongAnimals::passes(v, b)) into.insert(key, taken(v, b));
    }
}

}  // namespace

QJsonObject PingPongAnimals::merge_overrides(const QJsonObject& base, const QJsonObject& over) {
    // QJsonObject copies are values, so editing the copy never touches base.
    QJsonObject out = base;
    for (auto it = out.begin(); it != out.end(); ++it) {
        const QJsonValue over_v = over.value(it.key());
        if (!over_v.isObject() || !it.value().isObject()) continue;
        const QJsonObject o = over_v.toObject();
        QJsonObject rec = it.value().toObject();
        take_bounded(rec, o, OVERRIDE_SIZE);

        const QJsonValue rec_sound = rec.value(QStringLiteral("sound"));
        const QJsonValue o_sound = o.value(QStringLiteral("sound"));
        if (rec_sound.isObject() && o_sound.isObject()) {
            QJsonObject s = rec_sound.toObject();
            take_bounded(s, o_sound.toObject(), OVERRIDE_SOUND);
            rec.insert(QStringLiteral("sound"), s);
        }

        const QJsonValue rec_anims = rec.value(QStringLiteral("anims"));
        const QJsonValue o_anims = o.value(QStringLiteral("anims"));
        if (rec_anims.isObject() && o_anims.isObject()) {
            QJsonObject anims = rec_anims.toObject();
            const QJsonObject o_a = o_anims.toObject();
            for (auto a = anims.begin(); a != anims.end(); ++a) {
                const QJsonValue oa = o_a.value(a.key());
                if (!oa.isObject() || !a.value().isObject()) continue;
                const QJsonObject src = oa.toObject();
                QJsonObject rec_a = a.value().toObject();
                take_bounded(rec_a, src, OVERRIDE_ANIM);
                for (const QString& flag : OVERRIDE_FLAGS) {
                    const QJsonValue f = src.value(flag);
                    if (f.isBool()) rec_a.insert(flag, f);
                }
                const QJsonValue frames = src.value(QStringLiteral("frames"));
                if (frames_pass(frames)) {
                    QJsonArray whole;
                    for (const QJsonValue& v : frames.toArray()) whole.append(qint64(v.toDouble()));
                    rec_a.insert(QStringLiteral("frames"), whole);
                }
                a.value() = rec_a;
            }
            rec.insert(QStringLiteral("anims"), anims);
        }
        it.value() = rec;
    }
    return out;
}

// --- betting ---

QJsonObject PingPongAnimals::build_bet_payload(const QString& round_uuid, int number, qint64 stake_cents,
                                               const QString& key) {
    return NumberBet::payload(BET_TYPE, round_uuid, number, stake_cents, key);
}

QString PingPongAnimals::spot_id(int n) { return QStringLiteral("number:%1").arg(n); }

int PingPongAnimals::number_of_spot(const QString& spot) {
    return NumberBet::whole_number(spot, QStringLiteral("number:"));
}

QList<qint64> PingPongAnimals::chip_values(qint64 min_cents, qint64 max_cents) {
    return NumberBet::chips_or_minimum(CHIP_VALUES, min_cents, max_cents);
}

QString PingPongAnimals::multiplier_text(const QJsonObject& round) {
    const QJsonValue details = round.value(QStringLiteral("details"));
    if (!details.isObject()) return {};
    const QJsonValue own = details.toObject().value(QStringLiteral("ping_pong"));
    if (!own.isObject()) return {};
    return J::text(own.toObject(), QStringLiteral("multiplier"));
}

QString PingPongAnimals::multiplier_text(const RoundRecord& round) {
    QJsonObject holder;
    holder.insert(QStringLiteral("details"), round.details);
    return multiplier_text(holder);
}

// --- fairness ---

int PingPongAnimals::derive(const QString& server_seed, const QString& client_seed, qint64 nonce) {
    return int(SeededOutcome::index(server_seed, client_seed, nonce, GAME_WORD, COUNT)) + 1;
}

FairnessCheck PingPongAnimals::verify(const FairnessRecord& f) {
    // The shared check, so a round not drawn in "fair" mode reads as
    // unavailable here as in the other number games.
    return NumberBet::verify(f, &derive);
}
