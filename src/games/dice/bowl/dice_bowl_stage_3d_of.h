#pragma once

#include <QImage>
#include <QPainter>

#include <memory>

#include "games/dice/stage/bake_shelf.h"
#include "games/dice/stage/dice_stage_scene.h"
#include "games/dice/stage/table_layer.h"

// A dice-bowl game's stage drawn in 3D off screen over its stage interface
// StageT and its symbol die MeshT: everything that only hands on to the
// shared scene. The game's stage adds its shaker, how a die's pose sets its
// shown edge, and how its zones show chips and flashes.
template <class StageT, class MeshT>
class DiceBowlStage3DOf : public StageT {
public:
    // Felts and die face atlases painted for this game's stages since the process began.
    static int layer_paints() { return _layer_shelf().paints(); }

    QImage image() const override { return _scene->image(); }
    void show_frames_on(TableLayer* layer) override { layer->show_frames_of(&_scene->renderer()); }
    void apply_quality(int q) override { _scene->apply_quality(q); }
    int quality() const override { return _scene->quality(); }
    void highlight(const QList<int>& dice) override { _scene->highlight(dice); }
    QList<int> dice_faces() const override {
        QList<int> out;
        for (const Mat3& b : _scene->die_bases()) out.append(MeshT::top_symbol(b));
        return out;
    }
    void highlight_zones(const QList<int>& zones) override { _scene->highlight_zones(zones); }
    void set_hover(int i) override { _scene->set_hover(i); }
    void refresh_print() override { _scene->refresh_print(); }

    DiceStageScene& scene() { return *_scene; }
    const DiceStageScene& scene() const { return *_scene; }

protected:
    explicit DiceBowlStage3DOf(const DiceStageScene::Setup& setup)
        : _scene(std::make_unique<DiceStageScene>(setup, [this](QPainter& p) {
              if (this->print_painter()) this->print_painter()(p);
          })) {
        _scene->set_size(this->size());
        this->_attach_camera(_scene->camera());
    }

    // The felt and the die face atlas, painted and baked once per process: a
    // table opened again shows them without painting or uploading them again.
    static BakeShelf& _layer_shelf() {
        static BakeShelf shelf(2);
        return shelf;
    }

    void _on_size_changed() override { _scene->set_size(this->size()); }

    std::unique_ptr<DiceStageScene> _scene;
};
