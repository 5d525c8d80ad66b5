#include "games/dice/stage/dice_print_layer.h"

#include "engine/gl/material.h"
#include "engine/gl/mesh.h"
#include "engine/gl/mesh_instance3d.h"
#include "engine/gl/texture.h"

#include <QPainter>

DicePrintLayer::DicePrintLayer(Painter painter)
    : _painter(std::move(painter)), _image(SIZE, QImage::Format_ARGB32_Premultiplied),
      _texture(std::make_shared<Texture>(QImage(), true)) {
    refresh();
}

DicePrintLayer::~DicePrintLayer() = default;

void DicePrintLayer::refresh() {
    // The texture lets go of the last picture first, so this one is painted
    // over it in place instead of into a copy.
    _texture->set_image(QImage());
    // Painted as the raster engine paints best, then swapped in place to the
    // layout an upload sends, which then copies nothing.
    _image.convertTo(QImage::Format_ARGB32_Premultiplied);
    _image.fill(Qt::transparent);
    if (_painter) {
        QPainter p(&_image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        _painter(p);
    }
    _image.convertTo(QImage::Format_RGBA8888_Premultiplied);
    _texture->set_image(_image);
    ++renders;
}

std::unique_ptr<MeshInstance3D> DicePrintLayer::make_quad() const {
    auto material = Material::unlit(Qt::white, _texture, Material::Blend::ALPHA);
    auto quad = std::make_unique<MeshInstance3D>(Mesh::plane(float(FeltArt::TABLE_W), float(FeltArt::TABLE_D)), material);
    quad->set_position(QVector3D(0, HEIGHT, 0));
    quad->set_cast_shadow(false);
    quad->set_receive_shadow(false);
    return quad;
}
