#pragma once

#include <QImage>
#include <QSize>

#include <functional>
#include <memory>

#include "games/dice/stage/felt_art.h"

class MeshInstance3D;
class QPainter;
class Texture;

// The print layer of a dice-bowl stage: a transparent picture of the felt's
// size that the table paints what changes during play onto (stakes, hints,
// the history strips), shown on a quad just above the felt and mapped like
// it. It paints once when made and again only on refresh().
class DicePrintLayer {
public:
    static constexpr QSize SIZE = FeltArt::SIZE;
    static constexpr float HEIGHT = 0.006f;

    using Painter = std::function<void(QPainter&)>;

    explicit DicePrintLayer(Painter painter = {});
    ~DicePrintLayer();

    // Paints the picture again through the painter; without one it stays clear.
    void refresh();
    void set_painter(Painter painter) { _painter = std::move(painter); }

    // The picture shown: the texture's, or painted again once only the
    // device holds it.
    QImage image() const;
    const std::shared_ptr<Texture>& texture() const { return _texture; }
    // The print quad: the table top (10.2 x 6.0) at HEIGHT over the table origin,
    // unlit, alpha-blended, no depth write, casting no shadow. Not attached.
    std::unique_ptr<MeshInstance3D> make_quad() const;

    // Diagnostic counter: paints of the picture.
    int renders = 0;

private:
    // The painter's picture in the layout an upload sends.
    static QImage _paint(const Painter& painter);
    Painter _painter;
    std::shared_ptr<Texture> _texture;
};
