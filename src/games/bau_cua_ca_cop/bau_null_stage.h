#pragma once

#include <QImage>

#include <array>
#include <memory>

#include "games/bau_cua_ca_cop/bau_stage.h"

class Camera3D;

// Bau Cua Ca Cop's stage without a display: it fits and projects exactly as
// BauStage3D does and keeps, instead of drawing, what it was told to show, so
// the table and its timeline run and can be checked without OpenGL. The
// print layer is painted into an image on every refresh.
class BauNullStage : public BauStage {
public:
    struct Die {
        Xform transform;  // as shown: unit basis scaled to the shown edge
        double edge = 0;
        bool shown = false;
        bool lit = false;
        bool halo = false;
        DieShadow shadow;
    };
    struct Zone {
        bool frame = false;
        bool hover = false;
        double flash_alpha = 0;
        bool flash = false;
        qint64 chips = 0;      // the amount last painted
        bool chips_shown = false;
        double chip_alpha = 1.0;
        int chip_paints = 0;
    };

    BauNullStage();
    ~BauNullStage() override;

    QImage image() const override { return {}; }
    void apply_quality(int q) override;
    int quality() const override { return _quality; }
    void set_die(int i, const Xform& xf, double scale = 1.0, bool show = true) override;
    void highlight(const QList<int>& dice) override;
    QList<int> dice_faces() const override;
    void set_cup(const Xform& xf, const Xform& plate_xf = HIDDEN) override;
    Xform cup_transform() const override { return _cup; }
    Xform plate_transform() const override { return _plate; }
    void highlight_zones(const QList<int>& zones) override;
    void set_hover(int i) override;
    void refresh_print() override;
    void set_flash(int i, double k) override;
    void set_chip_stack(int i, qint64 cents, double alpha = 1.0) override;

    const Die& die(int i) const { return _dice[size_t(i)]; }
    const Zone& zone(int i) const { return _zones[size_t(i)]; }
    bool cup_shown() const { return shown(_cup); }
    bool plate_shown() const { return shown(_plate); }
    const QImage& print_image() const { return _print; }
    int print_paints() const { return _print_paints; }

private:
    std::unique_ptr<Camera3D> _camera;
    std::array<Die, 3> _dice;
    std::array<Zone, 6> _zones;
    Xform _cup;
    Xform _plate;
    int _quality = MEDIUM;
    QImage _print;
    int _print_paints = 0;
};
