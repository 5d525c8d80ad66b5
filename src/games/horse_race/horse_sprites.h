#pragma once

#include <QHash>
#include <QImage>
#include <QJsonObject>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>

// The racers' pre-rendered animation sheets and the measurements that place
// them: which cell of a sheet is a frame, how large a frame is, where it sits
// relative to the horse's ground anchor and the height every horse is scaled
// to. Reads the packaged manifest once and loads sheets on demand in one
// resolution tier ("hd", or "sd" for low graphics); a missing sheet is
// remembered as missing until release().
class HorseSprites {
public:
    static inline const QString ROOT = QStringLiteral(":/assets/horse_race");
    static inline const QStringList ANIMS{QStringLiteral("idle"), QStringLiteral("start"), QStringLiteral("run"),
                                          QStringLiteral("speedrun")};
    static constexpr int RACERS = 12;
    static constexpr float DEFAULT_FPS = 24.0f;

    explicit HorseSprites(bool low_graphics = false);
    // Sprites read from another folder laid out like ROOT (tests, tools).
    HorseSprites(bool low_graphics, const QString& root);

    // The manifest of a folder; empty when missing, unreadable or not a JSON object.
    static QJsonObject load_manifest();
    static QJsonObject load_manifest(const QString& root);
    static QString sheet_path(const QString& tier, int racer, const QString& anim);

    const QString& tier() const { return _tier; }
    const QJsonObject& manifest() const { return _manifest; }
    bool ready() const { return !_manifest.isEmpty(); }

    // The sheet, loaded on first request; a null image when there is none.
    QImage texture(int racer, const QString& anim);

    int frame_count(const QString& anim) const;
    float fps(const QString& anim) const;
    // One frame in tier pixels; 1 x 1 when the manifest has none.
    QSize frame_size(const QString& anim) const;
    // The cell of frame index (taken modulo the frame count) in the sheet.
    QRect region(const QString& anim, int index) const;
    // The frame's top-left relative to the ground anchor, in tier pixels.
    QPointF offset(const QString& anim) const;
    // The tallest frame of the four animations, in tier pixels.
    float reference_height() const;

    // Tier pixels per source pixel (1 when absent).
    double scale() const;
    // The cropped frame within the source render cell, and the ground anchor there, in source pixels.
    QRectF crop(const QString& anim) const;
    QPointF anchor() const;
    // How far the nose lies ahead of the anchor in the gallop, in tier pixels.
    double nose_ahead() const;

    // Loads at most per_step sheets not yet cached (racers 1-12, ANIMS order);
    // true when nothing was left to load.
    bool warm_up(int per_step = 4);
    // Cached sheets that exist.
    int loaded_count() const;
    // Lets a loaded sheet go (its frames are kept elsewhere); it is read
    // again if asked for. A sheet known to be missing stays so.
    void forget(int racer, const QString& anim);
    void release();

private:
    QJsonObject _anim(const QString& anim) const;
    QString _path(int racer, const QString& anim) const;
    static QString _key(int racer, const QString& anim);

    QString _root;
    QString _tier;
    QJsonObject _manifest;
    QHash<QString, QImage> _sheets;
};
