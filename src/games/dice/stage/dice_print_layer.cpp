#include "games/dice/stage/dice_print_layer.h"

#include "engine/apart_image.h"
#include "engine/gl/material.h"
#include "engine/gl/mesh.h"
#include "engine/gl/mesh_instance3d.h"
#include "engine/gl/texture.h"

#include <QPainter>

DicePrintLayer::DicePrintLayer(Painter painter)
    : _painter(std::move(painter)), _texture(std::make_shared<Texture>(QImage(), true)) {
    refresh();
}

DicePrintLayer::~DicePrintLayer() = default;

QImage DicePrintLayer::image() const { return _texture->picture(); }

QImage DicePrintLayer::_paint(const Painter& painter) {
    // Painted as the raster engine paints best, then swapped in place to the
    // layout an upload sends, which then copies nothing. Made anew at each
    // change and let go once uploaded: apart from the heap, which would keep
    // the hole.
    QImage image = ApartImage::make(SIZE, QImage::Format_ARGB32_Premultiplied);
    if (painter) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        painter(p);
    }
    ApartImage::to_rgba_in_place(image);
    return image;
}

void DicePrintLayer::refresh() {
    // The last picture goes first, so two of the felt's size are never held.
    _texture->set_image(QImage());
    _texture->set_image(_paint(_painter));
    // Once uploaded only the device holds it (the size of the felt, the
    // whole time the table is open); another upload paints it again.
    _texture->set_repaint([painter = _painter] { return _paint(painter); });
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
