#pragma once

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QWidget>

class BackdropRays;
class BackdropSparks;
class QPainter;

// The painted background of a dice-bowl game screen: a warm glow on deep
// red, faint light rays from above, the game's festive decorations and dark
// edges, painted once into a picture at the window's pixel density (again on
// resize and quality change only); live rays turn over it while ambient
// motion is on, and sparks rise from the bottom. It fills its parent and
// never takes input. A game supplies its decorations.
class DiceBowlBackdrop : public QWidget {
    Q_OBJECT
public:
    static inline const QColor FILL = QColor(0x32050a);
    static inline const QColor GLOW_MID = QColor(0x8e1a18);
    static inline const QColor GLOW_CORE = QColor(0xe27a34);
    static constexpr int GLOW_PX = 256;
    static constexpr double TURN_PER_SECOND = 0.05;
    static constexpr int EDGE_STEPS = 6;

    explicit DiceBowlBackdrop(QWidget* parent = nullptr);
    ~DiceBowlBackdrop() override;

    // The level last applied (0 low, 1 medium, 2 high).
    int quality = 1;
    void apply_quality(int q);
    // Paints the picture again at the current size and pixel density.
    void _rebake();

    double clock() const { return _clock; }
    // The still picture, in window pixels.
    const QImage& picture() const { return _picture; }
    // Window pixels per layout unit the picture was painted at.
    double picture_scale() const { return _k; }
    BackdropRays* rays() const { return _rays; }
    BackdropSparks* sparks() const { return _sparks; }
    // Diagnostic counter: paints of the picture.
    int bakes = 0;

    // The still picture at size (layout units) on a canvas already scaled.
    void _paint(QPainter& p, QSizeF size, bool with_rays);
    static const QImage& glow();

protected:
    // The game's decorations, between the rays and the edge darkening.
    virtual void _paint_decorations(QPainter& p, QSizeF size) = 0;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _on_frame(double dt);
    double _window_pixels_per_unit() const;

    QImage _picture;
    double _k = 1.0;
    double _clock = 0.0;
    BackdropRays* _rays = nullptr;
    BackdropSparks* _sparks = nullptr;
};
