#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

#include <qcoro/qcorotask.h>

class Material;
class Texture;

// Swaps a dice-bowl stage's live painted layers (the die face atlas and the
// felt) for fixed, mipmapped textures once both have been drawn: two frames
// after the set-up, and only with a display. It gives up silently when the
// stage has left the scene by then, a picture is empty or kept pictures are
// off, and the live pictures stay.
class PaintedLayerBake {
public:
    PaintedLayerBake() = delete;

    static constexpr int WAIT_FRAMES = 2;

    struct Layers {
        QImage atlas;
        QImage felt;
        std::vector<std::shared_ptr<Material>> atlas_materials;  // the die and win materials
        std::shared_ptr<Material> felt_material;
        // Baked textures of the two pictures kept from an earlier stage; made here when null.
        std::shared_ptr<Texture> atlas_texture;
        std::shared_ptr<Texture> felt_texture;
    };

    // True when the materials now show the baked textures. read is asked for
    // the pictures after the wait; in_scene says whether the stage is still shown.
    static QCoro::Task<bool> run(QPointer<QObject> stage, std::function<bool()> in_scene,
                                 std::function<Layers()> read, bool headless = without_display());
    // Whether the app runs on a platform without a display.
    static bool without_display();
};
