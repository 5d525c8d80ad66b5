#pragma once

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <memory>

#include "engine/gl/camera3d.h"
#include "games/dice/bowl/dice_bowl_stage.h"
#include "games/dice/motion/quat.h"

// The flags every headless zone keeps; each game adds what its zones show.
struct NullStageZone {
    bool frame = false;
    bool hover = false;
};

// A dice-bowl stage without a display over one game's stage interface, die
// mesh, roll plan and zone record: it fits and projects exactly as the drawn
// stage does and keeps, instead of drawing, what it was told to show, so the
// table and its timeline run and can be checked without OpenGL. The print
// layer is painted into an image on every refresh.
template <class StageT, class MeshT, class RollT, class ZoneT>
class NullStageOf : public StageT {
public:
    static constexpr int DICE = RollT::COUNT;
    static constexpr int ZONES = 6;

    struct Die {
        Xform transform;  // as shown: unit basis scaled to the shown edge
        double edge = 0;
        bool shown = false;
        bool lit = false;
        bool halo = false;
        DiceBowlStage::DieShadow shadow;
    };
    using Zone = ZoneT;

    QImage image() const override { return {}; }
    void apply_quality(int q) override { _quality = std::clamp(q, int(StageT::LOW), int(StageT::HIGH)); }
    int quality() const override { return _quality; }

    void set_die(int i, const Xform& xf, double scale = 1.0, bool show = true) override {
        // The table passes only its own dice and zones; a stray index is ignored, never written past the lists.
        if (i < 0 || i >= DICE) return;
        Die& d = _dice[size_t(i)];
        d.edge = _die_edge(xf, scale);
        d.transform = {Quat::from_matrix(xf.basis).to_matrix() * d.edge, xf.origin};
        d.shown = show;
        d.shadow = StageT::shadow_for(xf.origin, d.edge, RollT::REST_Y);
        d.shadow.visible = d.shadow.visible && show;
    }
    void highlight(const QList<int>& dice) override {
        for (int i = 0; i < DICE; ++i) _dice[size_t(i)].lit = _dice[size_t(i)].halo = dice.contains(i);
    }
    QList<int> dice_faces() const override {
        QList<int> out;
        for (const Die& d : _dice) out.append(MeshT::top_symbol(d.transform.basis));
        return out;
    }
    Xform cup_transform() const override { return _cup; }
    void highlight_zones(const QList<int>& zones) override {
        for (int i = 0; i < ZONES; ++i) _zones[size_t(i)].frame = zones.contains(i);
    }
    void set_hover(int i) override {
        for (int k = 0; k < ZONES; ++k) _zones[size_t(k)].hover = k == i;
    }
    void refresh_print() override {
        _print = QImage(StageT::FELT_PX, QImage::Format_ARGB32_Premultiplied);
        _print.fill(Qt::transparent);
        if (this->print_painter()) {
            QPainter p(&_print);
            this->print_painter()(p);
        }
        ++_print_paints;
    }

    const Die& die(int i) const { return _dice[size_t(i)]; }
    const Zone& zone(int i) const { return _zones[size_t(i)]; }
    bool cup_shown() const { return StageT::shown(_cup); }
    const QImage& print_image() const { return _print; }
    int print_paints() const { return _print_paints; }

protected:
    NullStageOf() : _camera(std::make_unique<Camera3D>()) { this->_attach_camera(_camera.get()); }

    // The dice rest in their clusters showing these faces.
    void _rest_dice(const QList<int>& faces) {
        const QList<Xform> rest = RollT::cluster_poses(faces);
        for (int i = 0; i < DICE; ++i) set_die(i, rest[i]);
    }
    // The edge a die is shown at for its pose and the scale the table asks for.
    virtual double _die_edge(const Xform& xf, double scale) const = 0;
    // Zone i's record, or null outside the zone list.
    Zone* _zone_at(int i) { return i < 0 || i >= ZONES ? nullptr : &_zones[size_t(i)]; }

    Xform _cup;
    int _quality = StageT::MEDIUM;

private:
    std::unique_ptr<Camera3D> _camera;
    std::array<Die, DICE> _dice;
    std::array<Zone, ZONES> _zones;
    QImage _print;
    int _print_paints = 0;
};
