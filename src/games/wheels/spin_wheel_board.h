#pragma once

#include "ui/paint_cache.h"

#include <QColor>
#include <QImage>
#include <QMap>
#include <QPair>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;

// The betting table of the three twelve-number games: a gold-framed panel
// with a header and 12 boxes in 4 columns and 3 rows. It reports taps and
// draws the stakes on each box; it knows nothing of rounds or bets.
//
// The frame, felt, header and box art are baked into one image, repainted
// only when size, style, payout text, quality or render scale change; the
// winner's glow, flashes, the closed dim, chips and total tags are drawn
// live over it.
class SpinWheelBoard : public QWidget {
    Q_OBJECT
public:
    static constexpr int COLS = 4;
    static constexpr int ROWS = 3;
    static constexpr int PANEL_INSET = 4;
    static constexpr double FLASH_DECAY = 2.5;  // per second
    static constexpr double PULSE_RATE = 5.0;
    static constexpr double STILL_PULSE = 0.7;
    static inline const QString WHEEL = QStringLiteral("wheel");
    static inline const QString BALL = QStringLiteral("ball");
    static inline const QString ANIMAL = QStringLiteral("animal");

    // Ping Pong's animal pictures, which the "animal" style draws with.
    // That game installs them; without them the tiles are grey and bare.
    struct AnimalArt {
        // Light and dark tile colours of animal n.
        std::function<QPair<QColor, QColor>(int n)> tile_colors;
        // Animal n's thumbnail fitted into rect, standing on its bottom edge.
        std::function<void(QPainter& p, int n, const QRectF& rect, const QColor& tint)> draw_thumb;
    };
    static AnimalArt animal_art;

    explicit SpinWheelBoard(QWidget* parent = nullptr);
    ~SpinWheelBoard() override;

    // Number -> cents. The owner assigns them whole and calls update().
    QMap<int, qint64> staged;
    QMap<int, qint64> placed;
    // The previous round's stakes, kept until its result lands.
    QMap<int, qint64> settling;
    // Drawn with a pulsing glow; 0 for none.
    int winning = 0;
    // Betting closed: every box dimmed; taps still reported.
    bool locked = false;

    const QString& style() const { return _style; }
    void set_style(const QString& style);
    const QString& multiplier() const { return _multiplier; }
    void set_multiplier(const QString& text);

    void flash(int n);
    double flash_strength(int n) const { return _flashes.value(n, 0.0); }

    QRectF panel_rect() const;
    QRectF grid_rect() const;
    QRectF box_rect(int n) const;
    // 0 on the frame, the header and the gaps.
    int number_at(QPointF p) const;
    QPointF chip_anchor(int n) const;
    double chip_width(int n) const;
    QRectF number_rect(int n) const;
    // In the window's coordinates.
    QPointF box_global_center(int n) const;
    // The header text as baked.
    QString header_text() const;

    // Diagnostic counter: repaints of the baked layer for a change of what it
    // shows (size, style, payout, quality), at whatever scale it is shown.
    int static_renders = 0;

signals:
    void number_pressed(int n);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void _on_frame(double dt);
    void _repaint_static();
    void _paint_static(QPainter& p);
    void _paint_frame(QPainter& p, bool simple);
    void _paint_wheel_box(QPainter& p, int n);
    void _paint_ball_box(QPainter& p, int n);
    void _paint_animal_box(QPainter& p, int n);
    void _paint_live(QPainter& p);
    void _paint_tag(QPainter& p, const QRectF& box, qint64 cents);
    double _pulse() const;
    static QPair<QColor, QColor> _tile_colors(int n);

    QString _style = WHEEL;
    QString _multiplier;
    QMap<int, double> _flashes;
    double _time = 0.0;
    // The frame and the boxes, in the device pixels they are shown at.
    PaintCache _static;
    // Raised by every change the baked layer shows.
    int _static_generation = 0;
    // The live layer, kept while stakes, dims, flashes and the glow hold
    // still: a winner's pulse changes it on every frame, and a picture kept
    // for one frame costs more than painting it straight.
    PaintCache _live{PaintCache::Keep::WHEN_REPEATED};
};
