#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "engine/gl/offscreen_renderer.h"
#include "games/dice/bowl/dice_bowl_stage.h"
#include "games/dice/meshes/mesh_piece.h"
#include "games/dice/motion/xform.h"
#include "games/dice/table/dice_zone_frames.h"

class BakeShelf;
class DicePrintLayer;
class Material;
class Mesh;
class MeshInstance3D;
class Node3D;
class Texture;

// The 3D world both dice-bowl stages draw, rendered off screen with a
// transparent clear: the three lights and ambient of the stages, the table
// (felt, rail, trim, apron), the dice with their fake shadows and win
// halos, the print layer and the zone overlays, the per-frame pulse of lit
// halos and frames, the quality tiers and the bake of the painted layers.
// BauStage3D and JhandiStage3D add their shakers and chip marks and drive
// it. The renderer draws on every clock frame in which something drawn
// changed; the picture is read back only when image() is asked.
class DiceStageScene : public QObject {
    Q_OBJECT
public:
    struct Setup {
        int count = 3;
        double die_edge = 0.76;
        double rest_y = 0.38;
        std::shared_ptr<Mesh> die_mesh;
        QImage atlas;  // the die-face atlas, painted
        QImage felt;   // the felt picture, painted
        // Keeps the two pictures (by "atlas" and "felt") and their baked
        // textures for the process, so the next stage bakes nothing anew.
        BakeShelf* shelf = nullptr;
        // The baked textures an earlier stage left on the shelf: with both
        // the pictures above are not needed, and nothing is baked.
        std::shared_ptr<Texture> kept_atlas, kept_felt;
        // Paint the two pictures again for an upload after the device has
        // let go of them; with them only the device holds the baked ones.
        std::function<QImage()> paint_atlas, paint_felt;

        // The layers from shelf: its baked textures when it has both, else
        // the two pictures (painted when not kept).
        void layers_from(BakeShelf& layer_shelf, std::function<QImage()> atlas_painter,
                         std::function<QImage()> felt_painter);
        std::shared_ptr<Material> rail;
        QColor apron;
        DiceZoneFrames::Game game = DiceZoneFrames::Game::BAU;
        // The chip marks' offset from the zone centre.
        double chip_dx = 0;
        double chip_dz = 0;
    };

    static constexpr float NEAR_PLANE = 0.5f;
    static constexpr float FAR_PLANE = 60.0f;
    static constexpr float AMBIENT_ENERGY = 0.55f;
    static constexpr float SHADOW_Y = 0.012f;
    static constexpr float HALO_Y = 0.02f;
    static constexpr double FRAME_PULSE = 6.0, HALO_PULSE = 5.0;
    static constexpr double HALO_GROW = 0.06;

    // print paints the print layer (may paint nothing).
    DiceStageScene(const Setup& setup, DiceBowlStage::PrintPainter print, QObject* parent = nullptr);
    ~DiceStageScene() override;

    OffscreenRenderer& renderer() { return *_renderer; }
    const OffscreenRenderer& renderer() const { return *_renderer; }
    Camera3D* camera() { return _renderer->scene()->camera(); }
    Node3D* root() { return _renderer->scene()->root(); }
    DirectionalLight3D* key_light() const { return _key; }

    void set_size(QSize size) { _renderer->set_size(size); }
    // Anti-aliasing and render scale of the tier; the key light casts from MEDIUM up.
    void apply_quality(int q);
    int quality() const { return _renderer->quality(); }
    QImage image() const { return _renderer->image(); }

    // Die i with unit basis `basis` at origin, shown at edge `edge`.
    void place_die(int i, const Mat3& basis, const Vec3& origin, double edge, bool show);
    void highlight(const QList<int>& dice);
    // The unit bases of the dice as shown, in die order.
    QList<Mat3> die_bases() const;

    void highlight_zones(const QList<int>& zones);
    void set_hover(int i);
    void refresh_print();

    // A shaker: one node holding its pieces, each with its material by name.
    Node3D* add_shaker(std::unique_ptr<Node3D> node);
    static std::unique_ptr<Node3D> shaker_node(const QList<MeshPiece>& pieces,
                                               const QHash<QString, std::shared_ptr<Material>>& materials);
    // Places a shaker part, hidden while its scale is too small to show.
    static void place_part(Node3D* part, const Xform& xf);

    const DiceZoneFrames::Overlays& overlays() const { return _overlays; }
    MeshInstance3D* die(int i) const { return _dice[size_t(i)]; }
    MeshInstance3D* shadow(int i) const { return _shadows[size_t(i)]; }
    MeshInstance3D* halo(int i) const { return _halos[size_t(i)]; }
    const std::shared_ptr<Material>& die_material() const { return _die_mat; }
    const std::shared_ptr<Material>& win_material() const { return _win_mat; }
    const std::shared_ptr<Material>& felt_material() const { return _felt_mat; }
    MeshInstance3D* felt() const { return _felt; }
    MeshInstance3D* print_quad() const { return _print_quad; }
    const DicePrintLayer& print_layer() const { return *_print; }
    // Whether the die and felt materials show the baked, mipmapped textures.
    bool atlas_baked() const;
    double pulse() const { return _pulse; }

private:
    void _build_table(const Setup& setup, const std::shared_ptr<Texture>& felt);
    void _on_frame(double dt);
    void _bake();

    Setup _setup;
    std::unique_ptr<OffscreenRenderer> _renderer;
    DirectionalLight3D* _key = nullptr;
    std::shared_ptr<Texture> _atlas_tex, _felt_tex;
    std::shared_ptr<Material> _die_mat, _win_mat, _felt_mat;
    MeshInstance3D* _felt = nullptr;
    std::vector<MeshInstance3D*> _dice, _shadows, _halos;
    std::vector<Mat3> _bases;
    std::unique_ptr<DicePrintLayer> _print;
    MeshInstance3D* _print_quad = nullptr;
    bool _print_painted = false;
    DiceZoneFrames::Overlays _overlays;
    double _pulse = 0;
};
