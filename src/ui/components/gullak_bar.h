#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>

// The gullak's rounded fill bar, shown by the game screens' gullak pill, the
// lobby's cards and the gullak pages.
class GullakBar : public QWidget {
public:
    static constexpr int MIN_W = 112;
    static constexpr int MIN_H = 10;
    static constexpr double RADIUS = 6.0;
    static inline const QColor FILL = QColor(0xf5b82e);
    static inline const QColor HOT = QColor(0xffe08a);

    explicit GullakBar(QWidget* parent = nullptr);
    double value = 0.0;
    bool hot = false;
    // The fill's rectangle for the current value (empty at 0).
    QRectF fill_rect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
