#pragma once

#include "games/kit/pieces/device_sprite.h"
#include "games/kit/pieces/gullak_meter.h"
#include "screens/lobby/lobby_screen.h"
#include "ui/components/art_paint.h"
#include "ui/paint_cache.h"

#include <QFrame>
#include <QVariantMap>

#include <functional>

class GlossButton;
class KitLabel;

// One page of the featured carousel: a LIVE tag, the game's name and
// tagline, its live status, its gullak fill, PLAY NOW and a small animated
// scene of the game.
class LobbyScreen::FeaturedCard : public QFrame {
    Q_OBJECT
public:
    static inline const QString CONNECTING = QStringLiteral("Connecting…");
    static inline const QString READY = QStringLiteral("Gullak ready to burst");

    explicit FeaturedCard(const QVariantMap& lobby_row, QWidget* parent = nullptr);

    QVariantMap row;
    QString slug() const;
    // Seconds of animation; stays 0 when the page was built without ambient motion.
    double t = 0.0;
    bool animated() const { return _animated; }

    void set_live(const QString& text);
    void set_gullak(bool enabled, double percent, bool hot);

    KitLabel* live_label() const { return _live; }
    KitLabel* gullak_label() const { return _gullak_label; }
    GullakMeter::Bar* gullak_bar() const { return _gullak_bar; }
    QWidget* gullak_row() const { return _gullak_row; }
    GlossButton* play_button() const { return _play; }
    QWidget* art_area() const { return _art; }
    // Lets go of the kept backdrop and balls: the carousel calls it for a page
    // out of sight, which would otherwise hold its pictures for good.
    void release_pictures();
    // How often the backdrop was painted into its kept picture.
    int backdrop_renders() const { return _backdrop.renders; }
    // Where the scene lies at time t, margin for its soft edges included,
    // in the page's coordinates; empty without an art area.
    QRect scene_bounds() const;

    // A copy of a kept picture taller than this many device rows goes to
    // Qt's painting threads, whose waking costs more than the copy.
    static constexpr int BAND_ROWS = ArtPaint::BAND_ROWS;
    // Calls draw once per band of at most BAND_ROWS device rows over area
    // (the painter's coordinates), clipped to it: the same pixels as one
    // call, each painted once. Straight through on a rotated painter.
    static void in_bands(QPainter& p, const QRectF& area, const std::function<void(QPainter&)>& draw);

    // The page's picture: a glow in the accent behind a small scene of the game at time t.
    static void paint_picture(QPainter& p, const QRectF& area, const QString& slug, const QColor& accent, double t);
    // Its two parts: the glow, which stands still, and the scene over it.
    static void paint_picture_glow(QPainter& p, const QRectF& area, const QColor& accent);
    static void paint_picture_scene(QPainter& p, const QRectF& area, const QString& slug, double t);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    KitLabel* _live = nullptr;
    KitLabel* _gullak_label = nullptr;
    GullakMeter::Bar* _gullak_bar = nullptr;
    QWidget* _gullak_row = nullptr;
    GlossButton* _play = nullptr;
    QWidget* _art = nullptr;
    bool _animated = false;
    // The page's backdrop with its rim, kept; the scene over it moves.
    PaintCache _backdrop;
    // The scene's bounds on the last frame, repainted with the new ones.
    QRect _scene_was;
    // The balls of the scene of a game without its own, each kept.
    DeviceSprite _balls[3];
};
