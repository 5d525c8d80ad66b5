#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QTransform>

#include <functional>

class QPainter;

// A picture kept while what it shows stays the same: painted once into an
// image and copied on later frames. The image is kept in the device pixels of
// the painter it was painted for (its scale, device pixel ratio and offset
// within a pixel), so a scaled window copies it 1:1 and it lands exactly
// where direct painting would. The picture painted before is kept too, so a
// widget that moves by whole logical pixels on a scaled window (its offset
// within a device pixel taking turns) copies both. A rotated, sheared or
// faded painter, or one that composes other than over, gets the picture
// painted straight through.
class PaintCache {
public:
    // When a new picture is kept: at once; only once the same one is asked
    // for again on the next paint (painted straight through until then); or
    // at once unless the picture asked for was new on the paint before too
    // (then painted straight through). The last two are for pictures that may
    // change on every frame for a while, where keeping each would cost more
    // than painting it.
    enum class Keep { AT_ONCE, WHEN_REPEATED, UNLESS_CHANGING };

    explicit PaintCache(Keep keep = Keep::AT_ONCE) : _keep(keep) {}

    // Paints what paint draws inside area (the painter's coordinates), from
    // the kept image when key is the one it was painted with.
    void draw(QPainter& p, const QRect& area, const QString& key, const std::function<void(QPainter&)>& paint);
    // The same at opacity fade, copying the kept picture faded: only for a
    // picture of one shape, which looks the same faded whole as painted
    // faded (overlapping shapes would show through each other).
    void draw_faded(QPainter& p, const QRect& area, const QString& key, double fade,
                    const std::function<void(QPainter&)>& paint);
    void clear();
    // Lets go of every kept picture but the one last copied or painted.
    void keep_last_only();

    // Off: no picture is kept anywhere, every cache and baked layer paints
    // straight through; what kept pictures show is checked against that.
    static void set_keeping(bool on);
    static bool keeping();

    // Whether the last draw copied the kept image and every pixel of it is
    // opaque: the copy covered each device pixel of its area (whole-pixel
    // edges) with paint that hides whatever lies under it.
    bool opaque() const;

    // Diagnostic counters: paints into the kept image, and straight through
    // while waiting for a picture to repeat.
    int renders = 0;
    int passes = 0;

private:
    struct Kept {
        QImage image;
        // Every pixel of image is opaque; it is then kept as RGB32.
        bool opaque = false;
        QString key;
        QRect area;
        // The device transform's scale and the picture's offset within a
        // device pixel that image was painted for.
        QTransform placement;
        bool holds(const QString& k, const QRect& a, const QTransform& t) const {
            return !image.isNull() && k == key && a == area && t == placement;
        }
    };
    // The picture last copied, and the one before it.
    Kept _now, _before;
    bool _copied = false;
    bool _faded = false;
    Keep _keep;
    // WHEN_REPEATED: the picture last painted straight through.
    // UNLESS_CHANGING: the picture last asked for, and whether it was new.
    Kept _asked;
    bool _asked_new = false;
};
