#pragma once

#include <QImage>

#include <functional>

// A picture for the 3D renderer, usually painted by a view with QPainter.
// Replacing the image (a repaint) is picked up by the next render.
// Colour pictures are read as sRGB; the renderer keeps their alpha premultiplied.
class Texture {
public:
    enum class Filter { NEAREST, LINEAR };

    explicit Texture(const QImage& image = {}, bool mipmaps = true);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Replacing the image also drops a repaint (below).
    void set_image(const QImage& image);
    // The held picture; null once an upload let go of a repaintable one.
    const QImage& image() const { return _image; }

    // For a picture that repaint() paints again the same: the texture lets
    // go of its copy once uploaded and paints it again only for another
    // upload (a new context, a changed setting), so only the device holds it.
    void set_repaint(std::function<QImage()> repaint);
    // Whether there is a picture to upload, held or to be painted again.
    bool has_picture() const { return !_image.isNull() || bool(_repaint); }
    // The picture to upload: the held one or, once let go, painted again.
    QImage picture() const { return _image.isNull() && _repaint ? _repaint() : _image; }
    // Told by an upload: lets go of a picture that can be painted again.
    void uploaded() const;

    void set_mipmaps(bool on);
    bool mipmaps() const { return _mipmaps; }
    void set_filter(Filter f);
    Filter filter() const { return _filter; }
    // Anisotropic filtering where the device has it (it needs mipmaps to
    // matter; a software renderer goes without).
    void set_anisotropic(bool on);
    bool anisotropic() const { return _anisotropic; }
    // Repeat outside 0..1 instead of clamping to the edge.
    void set_repeat(bool on);
    bool repeat() const { return _repeat; }

    quint64 id() const { return _id; }
    quint64 revision() const { return _revision; }

private:
    // A cache of what _repaint paints, when there is one.
    mutable QImage _image;
    std::function<QImage()> _repaint;
    bool _mipmaps;
    Filter _filter = Filter::LINEAR;
    bool _anisotropic = false;
    bool _repeat = false;
    quint64 _id;
    quint64 _revision = 1;
};
