#pragma once

#include <QImage>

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

    void set_image(const QImage& image);
    const QImage& image() const { return _image; }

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
    QImage _image;
    bool _mipmaps;
    Filter _filter = Filter::LINEAR;
    bool _anisotropic = false;
    bool _repeat = false;
    quint64 _id;
    quint64 _revision = 1;
};
