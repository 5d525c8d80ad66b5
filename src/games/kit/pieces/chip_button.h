#pragma once

#include "ui/paint_cache.h"

#include <QAbstractButton>
#include <QMetaObject>

class QPainter;
class QVariantAnimation;

// The selectable chip of a game screen's chip row. It paints everything
// itself (no frame in any state), or leaves that to its ChipRow, which can
// paint past the button's edges; the screen connects pressed(), picks the
// chip and calls set_selected on every chip of the row.
class ChipButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int MIN_W = 74;
    static constexpr int MIN_H = 84;
    static constexpr double LIFT_PX = 9.0;
    static constexpr double LIFT_SECONDS = 0.18;
    static constexpr double POP_PEAK = 1.08;
    static constexpr double POP_SECONDS = 0.2;
    static constexpr double GLOW_RATE = 2.2;  // radians per second

    explicit ChipButton(qint64 value, QWidget* parent = nullptr);
    ~ChipButton() override;

    const qint64 value;
    bool selected() const { return _selected; }
    double lift() const { return _lift; }
    double glow_phase() const { return _glow_phase; }
    bool pulsing() const { return bool(_pulse); }

    void set_selected(bool on);

    // The chip's width inside the button and the size of its value text.
    double chip_width() const;
    static int value_px(double w, const QString& text);

    // Paints the chip in the button's coordinates; its shadow, halo and ring
    // reach past the button's edges.
    void paint_chip(QPainter& p) const;
    // Set by the ChipRow that paints this chip.
    void set_drawn_by_row(bool on) { _drawn_by_row = on; }
    bool drawn_by_row() const { return _drawn_by_row; }

    // Diagnostic counters.
    int pops = 0;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _stop_pulse();
    // Repaints the chip, past the button's edges when the row paints it.
    void _redraw();
    void _on_frame(double dt);
    void _paint_top(QPainter& p, QPointF c, double w) const;

    // The face, ring and value over the glows; kept while the chip rests.
    mutable PaintCache _top;
    bool _selected = false;
    double _lift = 0.0;
    double _glow_phase = 0.0;
    QVariantAnimation* _lift_anim = nullptr;
    QMetaObject::Connection _pulse;
    bool _drawn_by_row = false;
};
