#pragma once

#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <QRectF>
#include <QWidget>

#include <array>
#include <optional>

// The painted room behind a game screen: a room gradient with warm lights,
// optionally an arcade hall and a table with rim, felt, cushion and a wheel
// well. Painted once into an off-screen image that is drawn every frame, and
// repainted only when its size, the render scale, the quality or the table
// changes. It ignores input.
class CasinoStage : public QWidget {
    Q_OBJECT
public:
    static constexpr double CUSHION = 18.0;
    static constexpr double RIM = 10.0;
    static constexpr int MIN_BAKE_PX = 8;
    static constexpr double MIN_TABLE_W = 10.0;
    static constexpr quint64 GLOW_SEED = 1995;
    static constexpr int GLOW_COUNT = 26;

    explicit CasinoStage(QWidget* parent = nullptr);

    // Set before the stage is shown; a later change shows at the next rebake.
    QColor room_top = QColor(0x1d0a0d);
    QColor room_bottom = QColor(0x060203);
    bool hall = false;
    std::optional<QColor> felt_color;

    // Rectangles in the window's coordinates.
    void set_table(const QRectF& table_global, double slope, const QRectF& wheel_global = QRectF());
    void rebake();
    // Far-left, far-right, near-right, near-left, in the stage's coordinates.
    QPolygonF felt_polygon() const;

    QRectF table_rect() const { return _table; }
    double edge_slope() const { return _slope; }
    QRectF wheel_rect() const { return _wheel; }
    // The scene in layout pixels (times the bake scale), what an unscaled
    // window copies; null while a scaled window shows its device-pixel copy
    // instead, which is the only picture then held.
    const QImage& bake() const { return _bake; }
    const QImage& device_copy() const { return _device; }

    // Paints the stage's shapes at size (what a rebake renders).
    void paint_scene(QPainter& p, QSizeF size) const;

    // Diagnostic counters: bakes, and paints of the scene in a scaled
    // window's device pixels.
    int bakes = 0;
    int device_bakes = 0;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void _paint_hall(QPainter& p, double w, double h, bool simple) const;
    void _paint_table(QPainter& p, bool simple) const;
    void _paint_bake();

    QRectF _table;
    double _slope = 0.08;
    QRectF _wheel;
    QImage _bake;
    int _bake_of = -1;  // the bakes count it was painted at
    // The scene in the device pixels of a scaled window, so each frame copies
    // the exposed part 1:1 instead of resampling the bake: painted for the
    // device rectangle (its offset within a pixel) and the bake it follows.
    QImage _device;
    QRectF _device_for;
    int _device_of_bake = -1;
    bool _entered = false;
};
