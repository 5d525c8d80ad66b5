#pragma once

#include "ui/paint_cache.h"

#include <QColor>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QWidget>

// The Titli Sorat betting surface: a framed velvet panel with a header and
// twelve symbol tiles in 4 columns and 3 rows. It reports taps on tiles and
// shows what the screen puts in its fields; it keeps no bet logic.
//
// The frame, header, tiles and names are baked once (again only on a resize,
// a render-scale or quality change, or a new multiplier); the highlights, the
// symbols and the chips are drawn over it, each kept as its own picture so
// the winner's animation never repaints the chip stacks.
class TitliBoard : public QWidget {
    Q_OBJECT
public:
    static constexpr int COLS = 4;
    static constexpr int ROWS = 3;
    static constexpr int PANEL_INSET = 4;
    static constexpr double FLASH_DECAY = 2.5;  // per second: a flash fades in 0.4 s
    static constexpr double PULSE_RATE = 5.0;
    static constexpr double STILL_PULSE = 0.7;
    static inline const QColor GOLD_LIGHT = QColor(0xfff1c1);

    explicit TitliBoard(QWidget* parent = nullptr);

    // Symbol id -> cents; keys that are no symbol are ignored. Shown at refresh().
    QMap<QString, qint64> staged;
    QMap<QString, qint64> placed;
    QMap<QString, qint64> settling;
    QString winning;
    bool locked = false;

    const QString& multiplier() const { return _multiplier; }
    // A different text rebakes at once; the same text does nothing.
    void set_multiplier(const QString& text);
    QString header_text() const;

    void refresh();
    void flash(const QString& symbol);
    double flash_level(const QString& symbol) const { return _flashes.value(symbol, 0.0); }
    double clock() const { return _t; }

    QRectF panel_rect() const;
    QRectF grid_rect() const;
    QRectF tile_rect_i(int i) const;
    QRectF tile_rect(const QString& symbol) const;
    QString symbol_at(QPointF p) const;
    QRectF symbol_rect(const QString& symbol) const;
    QRectF name_rect(const QString& symbol) const;
    double chip_width(const QString& symbol) const;
    QPointF chip_anchor(const QString& symbol) const;
    // The centre of the symbol square, in the window's coordinates.
    QPointF tile_global_center(const QString& symbol) const;

    // Diagnostic counters: bakes of the static art, and paints of the chip layer.
    int bakes = 0;
    int chip_layer_renders() const { return _chips.renders; }
    int symbol_layer_renders() const { return _symbols.renders; }

signals:
    void symbol_pressed(const QString& symbol);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void _on_frame(double dt);
    void _bake();
    void _paint_static(QPainter& p);
    void _paint_overlay(QPainter& p);
    void _paint_symbols(QPainter& p, bool skip_winner);
    void _paint_chips(QPainter& p);
    void _paint_layers(QPainter& p);
    // The square the winner's glow and animation stay within.
    QRectF _winner_reach() const;
    double _pulse() const;
    bool _animate_winner() const;

    QString _multiplier;
    QMap<QString, double> _flashes;
    // The tiles that flashed in the previous frame, painted once more after.
    QStringList _flashed_last;
    double _t = 0.0;
    int _bake_generation = 0;
    // Raised by refresh(): the symbol and chip layers show the fields anew.
    int _refresh_generation = 0;
    PaintCache _static;
    PaintCache _symbols;
    PaintCache _chips;
    // Everything above, for a frame in which only the winner moves: copied
    // around the winner, whose square alone is painted from the layers.
    PaintCache _whole;
};
