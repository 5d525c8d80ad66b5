#pragma once

#include "games/kit/pieces/device_sprite.h"
#include "ui/paint_cache.h"

#include <QMap>
#include <QMetaObject>
#include <QPointF>
#include <QPointer>
#include <QPolygonF>
#include <QString>
#include <QTransform>
#include <QWidget>

#include <functional>

class NumberTile;
class Tween;

// The felt table of 10 Ka Dam in perspective: a wooden rim, the felt with a
// drifting light, and ten numbered balls, 1 to 5 in a smaller back row and 6
// to 10 in front. During a reveal it dims, puts a spotlight cone on the ball
// the banner flashes and, on the result, turns a ray burst behind the
// winner. It takes no pointer input itself; its tiles do.
//
// Children, bottom to top: the ray burst, the ten tiles (hit areas), the art
// layer that paints the tiles (their halos and pops reach past their edges
// and over their neighbours), and the effect layer.
class KaDamTable : public QWidget {
    Q_OBJECT
public:
    static constexpr double BACK_SCALE = 0.84;
    static constexpr double BACK_ROW_Y = 0.33;
    static constexpr double FRONT_ROW_Y = 0.69;
    static constexpr double BALL_OF_WIDTH = 0.15;
    static constexpr double BALL_OF_HEIGHT = 0.37;
    static constexpr double SPACING_OF_BALL = 1.26;
    static constexpr double BACK_SPACING = 0.88;
    static constexpr double TILE_ASPECT = 1.14;
    static constexpr double FELT_INSET = 14.0;
    static constexpr double TEXTURE_SPAN = 256.0;
    static constexpr double DIM_LEVEL = 0.55;
    static constexpr double DIM_S = 0.35;
    static constexpr double LIGHT_RATE = 0.35;
    static constexpr double REDRAW_EVERY_S = 0.05;
    static constexpr double RAYS_SIDE = 3.4;  // × ball diameter
    static constexpr double RAYS_OPACITY = 0.75;
    static constexpr double RAYS_FADE_S = 0.3;
    static constexpr double RAYS_TURN_S = 14.0;
    static constexpr double CONE_RESULT = 0.22;
    static constexpr double CONE_FLASH = 0.12;
    static inline const QString GAME_MARK = QStringLiteral("10 KA DAM");

    explicit KaDamTable(QWidget* parent = nullptr);
    ~KaDamTable() override;

    // number -> tile, in the order of TenKaDamRules::NUMBERS.
    QMap<int, NumberTile*> tiles;
    QWidget* fx_layer = nullptr;

    double ambient() const { return _ambient; }
    int spot_number() const { return _spot_number; }
    bool spot_final() const { return _spot_final; }

    // Table coordinates; the table's centre when n has no tile.
    QPointF ball_center(int n) const;
    // The same in the window's coordinates.
    QPointF ball_global_center(int n) const;
    double ball_diameter(int n) const;

    void set_spotlight(int n, bool final = false);
    void clear_spotlight();
    void set_dim(bool on);

    // The payout on the felt ("9", "9.50"); empty reads the default.
    void set_payout(const QString& multiplier_label);
    QString felt_mark_text() const;

    const QPolygonF& rim() const { return _rim; }
    const QPolygonF& felt() const { return _felt; }
    double light_phase() const { return _light_phase; }
    bool ambient_running() const { return bool(_frame); }

    // The ray burst as it stands.
    bool rays_shown() const;
    QRectF rays_rect() const;
    double rays_opacity() const;
    bool rays_turning() const;
    double rays_angle() const;

    // Diagnostic counters.
    int bakes = 0;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Rays;
    class TileArt;

    void _layout();
    void _place_rays();
    // Where the spotlight's cone on ball n is painted; empty without one.
    QRect _cone_rect(int n) const;
    void _apply_shades();
    void _paint_picture(QPainter& p);
    void _paint_bake(QPainter& p);
    void _paint_over(QPainter& p);
    void _sync_ambient();
    void _on_frame(double dt);
    void _repaint_tile(NumberTile* tile);

    double _ambient = 1.0;
    int _spot_number = 0;
    bool _spot_final = false;
    QString _payout;

    QPolygonF _rim;
    QPolygonF _felt;
    // The table is painted from pictures kept in device pixels: the still
    // cloth, the cloth dimmed to the light level, the light pool, what lies
    // over it (shade, trim) and the cone. The cloth is kept in parts: the
    // part inside the rim is opaque and copies as plain rows.
    static constexpr int CLOTH_PARTS = 5;
    void _draw_cloth(QPainter& p, PaintCache* parts, const QString& key, const std::function<void(QPainter&)>& paint);
    PaintCache _bake_cloth[CLOTH_PARTS];
    PaintCache _under[CLOTH_PARTS];
    // Whether the dimmed cloth's key is new on this paint and was on the last
    // one too (PaintCache::Keep::UNLESS_CHANGING's rule, for all five parts
    // at once): a cloth dimming on every frame is painted straight in one
    // piece, not kept for one frame, nor painted once for each part.
    struct Changes {
        QString key;
        bool fresh = false;
        bool changing(const QString& next);
    };
    Changes _under_changes;
    PaintCache _over;
    PaintCache _cone;
    DeviceSprite _pool;
    double _light_phase = 0.0;
    // The light phase of the last redraw: the pool moves only when the
    // table redraws.
    double _drawn_phase = 0.0;
    // The pool's top-left corner for a light phase, in table coordinates.
    QPointF _pool_corner(double phase) const;
    // The whole device pixel the pool's corner lands on under the last paint's transform.
    QPoint _pool_pixel(double phase) const;
    // The last paint's device transform and the whole device pixel the pool
    // landed on: a new phase that lands it on the same pixel repaints nothing.
    // Until two paints running agree on the transform (a picture taken of
    // the table paints it through another), every move repaints.
    QTransform _device;
    bool _painted_once = false;
    bool _device_steady = false;
    QPoint _pool_px;
    QPointF _pool_painted;
    double _since_redraw = 0.0;
    QMetaObject::Connection _frame;
    QPointer<Tween> _dim;

    Rays* _rays = nullptr;
    TileArt* _art = nullptr;
};
