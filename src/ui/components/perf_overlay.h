#pragma once

#include <QFont>
#include <QGraphicsObject>

// The developer performance readout: one outlined line at the window's top
// left, above everything, never catching input.
class PerfOverlay : public QGraphicsObject {
    Q_OBJECT
public:
    static constexpr double LAYER = 120.0;
    static constexpr int FONT_SIZE = 16;
    static constexpr int OUTLINE_PX = 4;
    static inline const QColor COLOR = QColor(0x9ef7b5);

    explicit PerfOverlay(QGraphicsItem* parent = nullptr);

    void set_text(const QString& text);
    QString text() const { return _text; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QString _text;
    QFont _font;
};
