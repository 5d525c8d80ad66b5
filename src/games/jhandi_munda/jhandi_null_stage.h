#pragma once

#include <QImage>

#include <array>
#include <memory>

#include "games/jhandi_munda/jhandi_stage.h"

class Camera3D;

// Jhandi Munda's stage without a display: it fits and projects exactly as
// JhandiStage3D does and keeps, instead of drawing, what it was told to show,
// so the table and its timeline run and can be checked without OpenGL. The
// print layer is painted into an image on every refresh.
class JhandiNullStage : public JhandiStage {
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
        bool fill = false;
        double fill_alpha = 0;
        qint64 chips = 0;
        double chip_alpha = 1.0;
    };

    JhandiNullStage();
    ~JhandiNullStage() override;

    QImage image() const override { return {}; }
    void apply_quality(int q) override;
    int quality() const override { return _quality; }
    void set_die(int i, const Xform& xf, double scale = 1.0, bool show = true) override;
    void highlight(const QList<int>& dice) override;
    QList<int> dice_faces() const override;
    void set_cup(const Xform& xf, const Xform& plate_xf = HIDDEN) override;
    Xform cup_transform() const override { return _cup; }
    void highlight_zones(const QList<int>& zones) override;
    void set_hover(int i) override;
    void refresh_print() override;
    void set_chips(int i, qint64 cents, double alpha = 1.0) override;
    void set_zone_flash(int i, double a) override;

    const Die& die(int i) const { return _dice[size_t(i)]; }
    const Zone& zone(int i) const { return _zones[size_t(i)]; }
    bool cup_shown() const { return shown(_cup); }
    const QImage& print_image() const { return _print; }
    int print_paints() const { return _print_paints; }

private:
    std::unique_ptr<Camera3D> _camera;
    std::array<Die, 6> _dice;
    std::array<Zone, 6> _zones;
    Xform _cup;
    int _quality = MEDIUM;
    QImage _print;
    int _print_paints = 0;
};
