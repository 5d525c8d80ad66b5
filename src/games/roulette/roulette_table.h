#pragma once

#include "games/roulette/roulette_table_geometry.h"
#include "ui/paint_cache.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMap>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QPainter;

// The roulette betting table of both variants, seen in perspective from the
// player's seat: taps become bets of every kind, the pointer's spot is
// reported for the hover text, and it shows what the screen writes into its
// public fields (chips, the winning number, the lock, a flash). The print
// (pockets, lines, numerals, labels) is baked into a picture in flat layout
// space, at the first paint after a change of size, device scale, embedding
// or quality, and laid onto the trapezoid; the marks are painted over it at
// every redraw. Geometry and hit testing live in RouletteTableGeometry.
class RouletteTable : public QWidget {
    Q_OBJECT
public:
    using Spot = RouletteLayout::Spot;
    using Stakes = QMap<QString, qint64>;

    static constexpr double EDGE_STANDALONE = 12.0;
    static constexpr double FLASH_FADE = 2.5;  // levels per second
    static constexpr int MIN_BAKE_PX = 4;
    static constexpr int CHIP_CAP = 5;
    static constexpr double MARK_INSET = 1.5;  // layout px
    static inline const QColor FELT_BLUE = QColor(0x123f8f);
    static inline const QColor INK_RED = QColor(0xb3161f);
    static inline const QColor INK_BLACK = QColor(0x121212);
    static inline const QColor INK_GREEN = QColor(0x0b6e3f);
    static inline const QColor PRINT = QColor(0xefe8d2);
    static inline const QColor LINE = QColor::fromRgbF(0.94f, 0.91f, 0.82f, 0.88f);
    static inline const QMap<QString, QString> EVEN_LABELS{{QStringLiteral("low"), QStringLiteral("1 \u2013 18")},
                                                           {QStringLiteral("even"), QStringLiteral("EVEN")},
                                                           {QStringLiteral("odd"), QStringLiteral("ODD")},
                                                           {QStringLiteral("high"), QStringLiteral("19 \u2013 36")}};
    // Tried in order on Android before the family lookup.

    explicit RouletteTable(QWidget* parent = nullptr);
    ~RouletteTable() override;

    // Written by the screen; update() shows them.
    Stakes staged;
    Stakes placed;
    Stakes settling;
    // 0..36, 37 for 00; -1 for none.
    int winning = -1;
    // Betting is closed: shaded, no hover; taps are still reported.
    bool locked = false;
    // The screen shows the hover text itself: no tooltip.
    bool hover_label_external = false;

    const QString& hover_spot() const { return _hover_spot; }
    bool embedded() const { return _embedded; }
    double edge() const { return _edge; }
    const QString& flash_spot() const { return _flash_spot; }
    double flash_level() const { return _flash_level; }

    // On: a bottom margin of cushion px; off: EDGE_STANDALONE. Re-bakes the print.
    void set_embedded(bool on, double cushion);
    const RouletteTableGeometry& table_geometry() const;
    QPolygonF felt_quad() const { return table_geometry().felt_quad(); }
    double edge_slope() const { return table_geometry().edge_slope(); }
    QPointF to_screen(const QPointF& layout) const { return table_geometry().to_screen(layout); }
    QPointF to_layout(const QPointF& point) const { return table_geometry().to_layout(point); }
    double local_scale(const QPointF& layout) const { return table_geometry().local_scale(layout); }
    std::optional<Spot> spot_at(const QPointF& point) const { return table_geometry().spot_at(point); }
    QRectF spot_rect(const QString& bet_type, const QString& selection) const {
        return table_geometry().spot_rect(bet_type, selection);
    }
    QPointF chip_anchor(const QString& spot, double w) const { return table_geometry().chip_anchor(spot, w); }
    double chip_width(const QString& spot = QStringLiteral("straight:17")) const {
        return table_geometry().chip_width(spot);
    }
    // The projected centre of the spot's zone in the window's coordinates.
    QPointF spot_global_center(const QString& spot) const;

    // Lights the spot; the light fades out in 0.4 s.
    void flash(const QString& spot);
    // Taken as empty while locked; redraws and reports a change.
    void set_hover_spot(const QString& spot);
    // "Number 17  ·  pays 36×".
    static QString hover_text(const QString& spot);

    // Where the hover's tooltip stands; empty while none is shown.
    QRectF tooltip_rect() const;
    // The print kept for the next paint, in layout px (device pixels at the
    // bake scale), baked now if a change since the last paint left it stale.
    const QImage& bake() {
        _ensure_bake();
        return _bake;
    }
    // Diagnostic counter: renders of the print.
    int bakes = 0;

signals:
    void spot_pressed(const QString& bet_type, const QString& selection);
    void hover_changed(const QString& spot);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // Leaves the print to be baked again by the next paint.
    void _rebake();
    void _ensure_bake();
    void _paint_print(QPainter& p) const;
    void _paint_marks(QPainter& p) const;
    void _paint_hover(QPainter& p) const;
    void _paint_tooltip(QPainter& p) const;
    // The print laid onto the trapezoid from bake.
    void _paint_print_layer(QPainter& p, const QImage& bake) const;
    // The print in flat layout space at k device pixels per layout pixel.
    QImage _bake_print(double k) const;
    void _paint_dolly(QPainter& p) const;
    void _paint_standalone_under(QPainter& p) const;
    void _on_frame(double dt);
    bool _is_mobile() const;

    bool _embedded = false;
    double _edge = EDGE_STANDALONE;
    QString _hover_spot;
    QString _flash_spot;
    double _flash_level = 0;
    mutable std::optional<RouletteTableGeometry> _geometry;
    QImage _bake;
    bool _stale = true;
    // The device scale the print is kept at: the one it was last shown at.
    double _bake_scale = 1.0;
    int _bake_generation = 0;
    // The print laid onto the trapezoid, in the device pixels it is shown at.
    PaintCache _print;
};
