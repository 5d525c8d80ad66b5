#pragma once

#include "engine/audio_clip.h"

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QRect>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

class QPainter;

// Ping Pong's art and sounds: each animal's sprite sheets, call and thumbnail,
// the current game's content pack first and the packaged files second. The
// animals' data and the game's rules stay in PingPongAnimals.
class PingPongArt {
public:
    PingPongArt() = delete;

    // How the current game's pack supplies images and sounds; whether a pack
    // is active and where its files are come from PingPongAnimals::content_source.
    struct ContentSource {
        std::function<QImage(const QString& rel)> content_texture;
        // A sound by pack name without extension (OGG or WAV), or null.
        std::function<std::shared_ptr<const AudioClip>(const QString& rel)> content_stream;
    };
    static ContentSource content_source;

    // The image or the sound of a data path; null when there is none.
    static QImage texture(const QString& rel);
    static std::shared_ptr<const AudioClip> stream(const QString& rel);
    static bool texture_exists(const QString& rel);
    static bool sound_exists(const QString& rel);

    // The action's animation record when its sheet exists; else empty.
    static QJsonObject anim(const QString& id, const QString& action);
    static bool has_art(const QString& id);
    // The sound record when its file exists; else empty.
    static QJsonObject sound(const QString& id);

    static QImage thumbs();
    static QRect thumb_region(int n);
    static QRect thumb_used(int n);
    // Animal n's trimmed thumbnail fitted into rect, centred and standing on
    // its bottom edge, its colours multiplied by tint.
    static void draw_thumb(QPainter& p, int n, const QRectF& rect, const QColor& tint = Qt::white);

private:
    static QImage _tinted_atlas(const QImage& atlas, const QColor& tint);
};
