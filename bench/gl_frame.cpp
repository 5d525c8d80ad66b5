// One frame of a dice-stage-sized 3D scene (about 15,000 triangles, the
// dice-bowl stage's three lights and key-light shadow, real chip stacks) at
// 1280x560 at each quality tier, read back included, against the tier's
// share of a frame. The dice move every frame, as in a roll, so the shadow
// map is drawn every frame too (a still table draws nothing at all). A frame
// redraws only where the dice and their shadows are and were, so the figure
// is what a rolling stage costs, not a whole redraw (a camera move, a resize
// or a tier change): GL_FRAME_WHOLE=1 draws every frame whole, for that figure.
// `bench_gl_frame --png DIR` also writes each tier's picture, and the bare
// test scene's.
// Run it where OpenGL is available (e.g. under xvfb-run).
// For measuring what a piece costs: GL_FRAME_TIERS=HIGH,LOW runs only those
// tiers; GL_FRAME_OFF=dice,chips,glass,print,overlays,msaa,shadow,vertexlight leaves
// those out.

#include "../tests/gl/gl_test_scene.h"

#include "games/shared/chip_stack_3d.h"
#include "services/fx.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int WARMUP_FRAMES = 10;
constexpr int TIMED_FRAMES = 60;
const QSize VIEW{1280, 560};
// The 3D stage's share of a frame at each tier: HIGH within half a 60 Hz
// frame, lower tiers within less, for slower machines.
constexpr double BUDGET_MS[] = {3.0, 5.0, 8.3};
// The dice-bowl stage's zones and chip discs.
constexpr float ZONE_X[] = {-3.24f, 0.0f, 3.24f};
constexpr float ZONE_Z[] = {-1.375f, 1.375f};
constexpr float CHIP_R = 0.2754f;
constexpr float CHIP_DZ = -1.2f + 0.15f;

QImage radial(const QGradientStops& stops) {
    QImage img(128, 128, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    QRadialGradient g(64, 64, 64);
    g.setStops(stops);
    p.fillRect(img.rect(), g);
    return img;
}

// The test scene filled out with what a dice stage draws: more dice, a rail,
// gold details as one instanced batch, a glass shell, chips, flat unlit
// overlays (shadows, halos, frames) and camera-facing sprites.
std::vector<MeshInstance3D*> add_stage_load(GlTestScene& s) {
    Node3D* root = s.renderer.scene()->root();
    std::vector<MeshInstance3D*> dice{s.cube};
    for (int i = 0; i < 2; ++i) {
        auto* die = root->make_child<MeshInstance3D>(s.cube_mesh, s.cube_material);
        dice.push_back(die);
        QMatrix4x4 m;
        m.translate(0.3f + 1.1f * float(i), 0.38f, 1.3f - 0.5f * float(i));
        m.rotate(35.0f * float(i + 1), 0.3f, 1, 0.2f);
        m.scale(0.76f);
        die->set_transform(m);
    }
    auto lacquer = Material::lit(QColor(0x3b, 0x07, 0x09), 0.22f, 0.8f);
    lacquer->clearcoat = 0.6f;
    std::shared_ptr<Mesh> rail_x(Mesh::box({8.4f, 0.3f, 0.3f}));
    std::shared_ptr<Mesh> rail_z(Mesh::box({0.3f, 0.3f, 5.4f}));
    for (int side = -1; side <= 1; side += 2) {
        root->make_child<MeshInstance3D>(rail_x, lacquer)->set_position({0, 0.1f, 2.6f * float(side)});
        root->make_child<MeshInstance3D>(rail_z, lacquer)->set_position({4.1f * float(side), 0.1f, 0});
    }
    auto gold = Material::lit(QColor(0xe3, 0xb0, 0x4b), 0.28f, 0.8f, 0.6f);
    auto* dots = root->make_child<MeshInstance3D>(Mesh::sphere(0.05f, 6, 3), gold);
    std::vector<QMatrix4x4> at;
    for (int k = 0; k < 36; ++k) {
        QMatrix4x4 m;
        m.translate(4.1f * std::cos(float(k) * 0.1745f), 0.3f, 2.6f * std::sin(float(k) * 0.1745f));
        at.push_back(m);
    }
    dots->set_instances(at);
    dots->set_cast_shadow(false);

    auto bowl = Material::lit(QColor(0xb3, 0x14, 0x1e), 0.18f, 0.85f);
    bowl->clearcoat = 0.6f;
    root->make_child<MeshInstance3D>(Mesh::sphere(0.6f, 40, 20), bowl)
        ->set_position({2.6f, 0.6f, -0.9f});
    QImage streaks(256, 8, QImage::Format_ARGB32_Premultiplied);
    streaks.fill(QColor(255, 255, 255, 40));
    auto glass = Material::glass(QColor::fromRgbF(0.82f, 0.9f, 1.0f), std::make_shared<Texture>(streaks));
    auto* shell = root->make_child<MeshInstance3D>(Mesh::sphere(1.0f, 48, 24), glass);
    shell->set_position({-1.1f, 0.6f, 0.4f});
    shell->set_cast_shadow(false);

    // A stake of five chips in every zone.
    const qint64 stakes[] = {12500, 3700, 55500, 1800, 26000, 99900};
    for (int i = 0; i < 6; ++i) {
        auto* chips = root->make_child<ChipStack3D>();
        chips->set_position({ZONE_X[i % 3] + 0.95f, 0, ZONE_Z[i / 3] + CHIP_DZ});
        chips->show_amount(stakes[i], CHIP_R, 1.0f, 5);
    }

    // The print layer the table paints over the felt (texts, pills, strips).
    QImage print(1536, 896, QImage::Format_ARGB32_Premultiplied);
    print.fill(Qt::transparent);
    {
        QPainter p(&print);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xe3, 0xb0, 0x4b), 6));
        p.setBrush(QColor(0, 0, 0, 60));
        for (int i = 0; i < 6; ++i) p.drawRoundedRect(QRectF(40 + 490 * (i % 3), 40 + 420 * (i / 3), 470, 400), 30, 30);
    }
    auto print_mat = Material::unlit(Qt::white, std::make_shared<Texture>(print), Material::Blend::ALPHA);
    auto* print_quad = root->make_child<MeshInstance3D>(Mesh::plane(7.8f, 4.8f), print_mat);
    print_quad->set_position({0, 0.005f, 0});
    print_quad->set_cast_shadow(false);

    std::shared_ptr<Mesh> flat(Mesh::plane(1, 1));
    const QImage shadow_pic = radial({{0, QColor(0, 0, 0, 153)}, {0.45, QColor(0, 0, 0, 82)}, {1, Qt::transparent}});
    const QImage halo_pic = radial({{0, QColor(255, 204, 77, 0)},
                                    {0.5, QColor(255, 204, 77, 0)},
                                    {0.68, QColor(255, 224, 107, 242)},
                                    {1, QColor(255, 178, 51, 0)}});
    auto shadow_mat = Material::unlit(Qt::white, std::make_shared<Texture>(shadow_pic), Material::Blend::ALPHA);
    auto halo_mat = Material::unlit(Qt::white, std::make_shared<Texture>(halo_pic), Material::Blend::ADDITIVE);
    for (int i = 0; i < 6; ++i) {
        for (const auto& mat : {shadow_mat, halo_mat}) {
            auto* q = root->make_child<MeshInstance3D>(flat, mat);
            QMatrix4x4 m;
            m.translate(-3.2f + 1.28f * float(i), mat == shadow_mat ? 0.012f : 0.02f, 1.6f);
            m.scale(1.2f);
            q->set_transform(m);
            q->set_cast_shadow(false);
        }
    }
    const QImage sprite_pic = radial({{0, QColor(240, 240, 240)}, {0.7, QColor(240, 240, 240, 200)}, {1, Qt::transparent}});
    auto sprite_mat = Material::unlit(Qt::white, std::make_shared<Texture>(sprite_pic), Material::Blend::ALPHA);
    sprite_mat->billboard = true;
    sprite_mat->double_sided = true;
    std::shared_ptr<Mesh> sprite(Mesh::quad(0.66f, 0.83f, {0, 0.32f, 0}));
    for (int i = 0; i < 6; ++i) {
        auto* q = root->make_child<MeshInstance3D>(sprite, sprite_mat);
        q->set_position({-2.3f + 1.0f * float(i), 0, -1.2f});
        q->set_cast_shadow(false);
    }
    return dice;
}

// Processor time of every thread so far (the software renderer's too).
double cpu_ms() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3);
}

// Frame k of a roll: every die tumbles a little on its spot.
void move_dice(const std::vector<MeshInstance3D*>& dice, const std::vector<QMatrix4x4>& rest, int k) {
    for (size_t i = 0; i < dice.size(); ++i) {
        QMatrix4x4 m;
        m.translate(0.02f * std::sin(0.3f * float(k) + float(i)), 0.05f * std::abs(std::sin(0.2f * float(k))), 0);
        m *= rest[i];
        m.rotate(3.0f * float(k), 0.4f, 1.0f, 0.1f);
        dice[i]->set_transform(m);
    }
}

bool listed(const char* env, const char* word) {
    const char* v = std::getenv(env);
    return v && QByteArray(v).split(',').contains(QByteArray(word));
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    Fx fx;  // the chip faces' pictures
    QString png_dir;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--png") png_dir = QString::fromLocal8Bit(argv[i + 1]);

    const char* names[] = {"LOW", "MEDIUM", "HIGH"};
    for (int q = OffscreenRenderer::LOW; q <= OffscreenRenderer::HIGH; ++q) {
        if (std::getenv("GL_FRAME_TIERS") && !listed("GL_FRAME_TIERS", names[q])) continue;
        GlTestScene scene(VIEW, q);
        OffscreenRenderer& r = scene.renderer;
        if (!r.available()) {
            std::printf("3D rendering unavailable: %s\n", qPrintable(r.error()));
            return 1;
        }
        if (!png_dir.isEmpty() && r.render())
            r.image().save(QStringLiteral("%1/gl_test_scene_%2.png").arg(png_dir, names[q]));
        const std::vector<MeshInstance3D*> dice = add_stage_load(scene);
        if (listed("GL_FRAME_OFF", "msaa")) r.set_msaa(0);
        if (listed("GL_FRAME_OFF", "shadow")) r.set_shadows_enabled(false);
        if (listed("GL_FRAME_OFF", "vertexlight")) r.set_vertex_lighting_enabled(false);
        const bool whole = qEnvironmentVariableIntValue("GL_FRAME_WHOLE") != 0;
        if (whole) r.set_partial_redraw_enabled(false);
        for (const auto& child : r.scene()->root()->children()) {
            auto* mi = dynamic_cast<MeshInstance3D*>(child.get());
            const Material* mat = mi ? mi->material().get() : nullptr;
            const bool die = std::find(dice.begin(), dice.end(), mi) != dice.end();
            const bool chips = !mi;
            const bool glass = mat && mat->shading == Material::Shading::GLASS;
            const bool print = mi && mi->mesh() && mi->mesh()->bounds_max().x() > 3.8f && mat &&
                               mat->shading == Material::Shading::UNLIT;
            const bool overlay = mat && mat->shading == Material::Shading::UNLIT && !print;
            if ((die && listed("GL_FRAME_OFF", "dice")) || (chips && listed("GL_FRAME_OFF", "chips")) ||
                (glass && listed("GL_FRAME_OFF", "glass")) || (print && listed("GL_FRAME_OFF", "print")) ||
                (overlay && listed("GL_FRAME_OFF", "overlays")))
                child->set_visible(false);
        }
        std::vector<QMatrix4x4> rest;
        for (auto* d : dice) rest.push_back(d->transform());
        int k = 0;
        for (int i = 0; i < WARMUP_FRAMES; ++i) {
            move_dice(dice, rest, k++);
            r.render();
            (void)r.image();
        }
        const int shadow_maps = r.shadow_maps_drawn();
        // The median frame (the software renderer uses every core, so other
        // work on the machine slows it).
        std::vector<double> ms, issue;  // issue: until render() returns
        int whole_frames = 0;
        qint64 redrawn = 0;
        const double cpu0 = cpu_ms();
        for (int i = 0; i < TIMED_FRAMES; ++i) {
            move_dice(dice, rest, k++);
            QElapsedTimer timer;
            timer.start();
            r.render();
            issue.push_back(double(timer.nsecsElapsed()) / 1e6);
            (void)r.image();
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
            whole_frames += r.last_frame_whole() ? 1 : 0;
            redrawn += r.last_redrawn_pixels();
        }
        const double cpu = (cpu_ms() - cpu0) / TIMED_FRAMES;
        std::sort(ms.begin(), ms.end());
        std::sort(issue.begin(), issue.end());
        const double median = (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
        const QSize px = r.pixel_size();
        std::fprintf(stderr, "gl_frame %s: %dx%d, %d samples (asked %d), %d triangles in %d draws (%d lit per vertex), %d shadow maps, %d frames drawn whole, %.0f%% of the pixels redrawn a frame, %.1f ms of processor time a frame, fastest %.2f ms, render() returns after %.2f ms\n",
                     names[q], px.width(), px.height(), r.samples_in_use(), r.msaa(), r.last_triangles(),
                     r.last_draw_calls(), r.last_vertex_lit_draws(), r.shadow_maps_drawn() - shadow_maps, whole_frames,
                     100.0 * double(redrawn) / TIMED_FRAMES / (double(px.width()) * px.height()), cpu, ms.front(),
                     issue[issue.size() / 2]);
        std::printf("bench gl_frame_%s%s_%dx%d: median %.3f ms (budget %.3g ms, ratio %.2f)\n", names[q],
                    whole ? "_whole" : "", px.width(), px.height(), median, BUDGET_MS[q], median / BUDGET_MS[q]);
        std::fflush(stdout);
        if (!png_dir.isEmpty()) r.image().save(QStringLiteral("%1/gl_scene_%2.png").arg(png_dir, names[q]));
    }
    return 0;
}
