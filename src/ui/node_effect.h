#pragma once

#include <QGraphicsEffect>
#include <QPointF>
#include <QRegion>

// Scale about a pivot, a small offset and an opacity for any widget, drawn
// from the widget's rendered image. Pops, bumps and dialog entrances use it;
// callers settle() it when the animation ends.
class NodeEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit NodeEffect(QObject* parent = nullptr);

    // The widget's node effect, attached on first use; null when the widget
    // already carries another kind of effect (that one is left alone).
    static NodeEffect* on(QWidget* widget);
    static NodeEffect* find(const QWidget* widget);
    // Drops the widget's node effect when it is at rest, so it paints directly again.
    static void settle(QWidget* widget);

    double scale() const { return _scale; }
    void set_scale(double s);
    QPointF pivot() const { return _pivot; }
    // In the widget's coordinates; a null pivot means the widget's centre.
    void set_pivot(QPointF p);
    void clear_pivot();
    double opacity() const { return _opacity; }
    void set_opacity(double o);
    bool at_rest() const { return _scale == 1.0 && _opacity >= 1.0; }

protected:
    QRectF boundingRectFor(const QRectF& rect) const override;
    void draw(QPainter* painter) override;

private:
    void _draw(QPainter* painter);
    QRegion _stage_clip(const QPainter* painter, const QRegion& qt_clip) const;

    double _scale = 1.0;
    double _opacity = 1.0;
    bool _has_pivot = false;
    QPointF _pivot;
};
