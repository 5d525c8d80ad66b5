#pragma once

#include <QHash>
#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>

class QPainter;

// One racer's frames of the animation it shows, scaled once to the device
// pixels they are drawn at and then copied 1:1: a scaled, filtered draw of
// twelve sheets every frame costs several times a copy. Another animation,
// size or device scale starts the cache afresh, so it holds one animation's
// frames at a time.
class HorseFrameCache {
public:
    // Draws frame `index` of anim, cut from sheet at region, over dest (the
    // painter's coordinates). A rotated or sheared painter gets a filtered draw.
    void draw(QPainter& p, const QRectF& dest, const QImage& sheet, const QRect& region, const QString& anim,
              int index);
    void clear();

    int cached() const { return int(_frames.size()); }
    // Diagnostic counter: frames scaled.
    int renders = 0;

private:
    QString _anim;
    QSize _device_size;
    double _scale = 0.0;
    qint64 _sheet_key = 0;
    QHash<int, QImage> _frames;
};
