// One frame of a dice-stage-sized 3D scene (about 15,000 triangles) at
// 1280x560 at each quality tier, as a share of the 16.7 ms frame budget.
// `bench_gl_frame --png DIR` also writes each tier's picture, and the bare
// test scene's.
// Run it where OpenGL is available (e.g. under xvfb-run).

#include "../tests/gl/gl_test_scene.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double FRAME_MS = 1000.0 / 60.0;
constexpr int WARMUP_FRAMES = 3;
constexpr int TIMED_FRAMES = 31;
const QSize VIEW{1280, 560};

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
void add_stage_load(GlTestScene& s) {
    Node3D* root = s.renderer.scene()->root();
    for (int i = 0; i < 2; ++i) {
        auto* die = root->make_child<MeshInstance3D>(s.cube_mesh, s.cube_material);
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

    auto chip = Material::lit(QColor(0x26, 0x5c, 0xdb), 0.45f, 0.35f);
    auto* chips = root->make_child<MeshInstance3D>(Mesh::box({0.5f, 0.11f, 0.5f}), chip);
    std::vector<QMatrix4x4> stack;
    for (int z = 0; z < 6; ++z)
        for (int k = 0; k < 6; ++k) {
            QMatrix4x4 m;
            m.translate(-3.0f + 1.2f * float(z), 0.055f + 0.11f * float(k), -1.8f);
            m.rotate(float(k) * 23.0f, 0, 1, 0);
            stack.push_back(m);
        }
    chips->set_instances(stack);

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
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QString png_dir;
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--png") png_dir = QString::fromLocal8Bit(argv[i + 1]);

    const char* names[] = {"LOW", "MEDIUM", "HIGH"};
    for (int q = OffscreenRenderer::LOW; q <= OffscreenRenderer::HIGH; ++q) {
        GlTestScene scene(VIEW, q);
        if (!scene.renderer.available()) {
            std::printf("3D rendering unavailable: %s\n", qPrintable(scene.renderer.error()));
            return 1;
        }
        if (!png_dir.isEmpty() && scene.renderer.render())
            scene.renderer.image().save(QStringLiteral("%1/gl_test_scene_%2.png").arg(png_dir, names[q]));
        add_stage_load(scene);
        for (int i = 0; i < WARMUP_FRAMES; ++i) scene.renderer.render();
        // The median frame (the software renderer uses every core, so other
        // work on the machine slows it).
        std::vector<double> ms;
        for (int i = 0; i < TIMED_FRAMES; ++i) {
            QElapsedTimer timer;
            timer.start();
            scene.renderer.render();
            ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        const double median = ms[ms.size() / 2];
        const QSize px = scene.renderer.pixel_size();
        std::printf("bench gl_frame_%s_%dx%d: median %.3f ms (budget %.3f ms, ratio %.2f)\n", names[q], px.width(),
                    px.height(), median, FRAME_MS, median / FRAME_MS);
        std::fflush(stdout);
        if (!png_dir.isEmpty()) scene.renderer.image().save(QStringLiteral("%1/gl_scene_%2.png").arg(png_dir, names[q]));
    }
    return 0;
}
