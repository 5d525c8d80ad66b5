#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

class HorseSprites;
class QPainter;

// One racer's frames, scaled once to the device pixels they are drawn at and
// then copied 1:1: a scaled, filtered draw of twelve sheets every frame costs
// several times a copy. An animation's frames are made all at once, from its
// sheet, which is then let go: the frames at the size shown are a fraction of
// the sheets, and every animation of a race stays ready. Another size or
// device scale makes that animation's frames afresh.
class HorseFrameCache {
public:
    // The device pixels a frame laid over dest_size covers at scale s.
    static QSize device_size(const QSizeF& dest_size, double s);

    // Draws frame `index` of anim over dest (the painter's coordinates). A
    // rotated or sheared painter gets a filtered draw from the sheet; with
    // kept pictures off the frame is made from the sheet for this paint only.
    void draw(QPainter& p, const QRectF& dest, HorseSprites& sprites, int racer, const QString& anim, int index);
    // Makes anim's frames at px unless they are kept; false when the racer
    // has no such sheet.
    bool prepare(HorseSprites& sprites, int racer, const QString& anim, QSize px);
    bool holds(const QString& anim, QSize px) const;
    // Whether anim can be drawn: its frames are kept or its sheet exists.
    bool has(HorseSprites& sprites, int racer, const QString& anim) const;
    void clear();

    // Frames kept, of every animation.
    int cached() const;
    // Diagnostic counter: frames scaled.
    int renders = 0;

private:
    struct Frames {
        QSize px;
        QList<QImage> images;
    };
    QHash<QString, Frames> _anims;
};
