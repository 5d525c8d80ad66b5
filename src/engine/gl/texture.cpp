/*
 * Image and sampling changes raise a revision beside an id fixed at construction, which the
 * destructor passes to GlContext::forget.
 */
#include "engine/gl/texture.h"

#include "engine/gl/gl_context.h"

Texture::Texture(const QImage& image, bool mipmaps)
    : _image(image), _mipmaps(mipmaps), _id(GlContext::next_resource_id()) {}

Texture::~Texture() { GlContext::forget(_id); }

void Texture::set_image(const QImage& image) {
    _image = image;
    // A painter kept from the earlier picture would let uploaded() drop this image and picture()
    // paint the old one again.
    _repaint = {};
    ++_revision;
}

void Texture::set_repaint(std::function<QImage()> repaint) { _repaint = std::move(repaint); }

void Texture::uploaded() const {
    if (_repaint) _image = QImage();
}

void Texture::set_mipmaps(bool on) {
    if (_mipmaps == on) return;
    _mipmaps = on;
    ++_revision;
}

void Texture::set_filter(Filter f) {
    if (_filter == f) return;
    _filter = f;
    ++_revision;
}

void Texture::set_anisotropic(bool on) {
    if (_anisotropic == on) return;
    _anisotropic = on;
    ++_revision;
}

void Texture::set_repeat(bool on) {
    if (_repeat == on) return;
    _repeat = on;
    ++_revision;
}
