#pragma once

#include "ui/paint_cache.h"

#include <QColor>
#include <QWidget>

class OpaqueClaim;
class QPainter;

// The painted jungle behind everything on the Ping Pong screen: sky, rolling
// hills, tree trunks, grass, flowers and hanging leaves. Painted into a
// picture kept in the window's device pixels, again only on resize, quality
// or window scale change; every paint draws the same picture.
class JungleBackdrop : public QWidget {
    Q_OBJECT
public:
    static inline const QColor SKY_TOP = QColor(0xfbfdf6);
    static inline const QColor SKY_LOW = QColor(0xdff2d4);
    static constexpr quint64 SEED = 2026;

    explicit JungleBackdrop(QWidget* parent = nullptr);

    // Diagnostic counter: paints of the picture.
    int paints = 0;

    // The picture at w × h (nothing below 8 px of width).
    static void paint_scene(QPainter& p, double w, double h, bool simple);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _repaint();

    PaintCache _cache;
    // The sky covers the whole picture: on whole device pixels nothing under it shows.
    OpaqueClaim* _claim;
};
