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
// those out. For the driver's floor: GL_FRAME_FLAT=1 draws every surface
// with one flat unlit colour, GL_FRAME_NOREAD=1 reads nothing back, and
// GL_FRAME_EMPTY=1 times only a clear, a resolve and a read-back of the
// whole view at each tier's size and samples. Each tier's frame is also
// held against the same scene drawn flat and unlit in this run.

#include "../tests/gl/gl_test_scene.h"
#include "gl_flat_floor.h"

#include "engine/gl/gl_context.h"
#include "engine/gl/shader_library.h"
#include "games/dice/meshes/chip_stack_3d.h"
#include "services/fx.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLShaderProgram>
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

// The median frame of the loaded scene at tier q drawn flat and unlit, the
// dice moving as in the timed frames, read back (or waited for) the same way.
double flat_frame_ms(int q, bool read, bool whole) {
    GlTestScene scene(VIEW, q);
    OffscreenRenderer& r = scene.renderer;
    const std::vector<MeshInstance3D*> dice = add_stage_load(scene);
    bench::paint_flat(r.scene()->root(), bench::flat_material());
    if (whole) r.set_partial_redraw_enabled(false);
    const std::shared_ptr<GlContext> ctx = GlContext::acquire(nullptr);
    std::vector<QMatrix4x4> rest;
    for (auto* d : dice) rest.push_back(d->transform());
    std::vector<double> ms;
    for (int i = 0; i < WARMUP_FRAMES + TIMED_FRAMES; ++i) {
        move_dice(dice, rest, i);
        QElapsedTimer timer;
        timer.start();
        r.render();
        if (read) {
            (void)r.image();
        } else if (ctx->make_current()) {
            ctx->gl()->glFinish();
            ctx->done_current();
        }
        if (i >= WARMUP_FRAMES) ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return bench::median(ms);
}

// The median of a clear, a resolve (when multisampled) and a read-back of
// the whole view, as the renderer does them, with nothing drawn.
double empty_frame_ms(QSize px, int samples) {
    std::shared_ptr<GlContext> ctx = GlContext::acquire(nullptr);
    if (!ctx || !ctx->make_current()) return -1;
    QOpenGLFunctions_3_3_Core* gl = ctx->gl();
    GLuint fbo = 0, color = 0, depth = 0, msaa_fbo = 0, msaa_color = 0, msaa_depth = 0;
    auto renderbuffer = [&](GLenum format, int n) {
        GLuint rb = 0;
        gl->glGenRenderbuffers(1, &rb);
        gl->glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (n > 0)
            gl->glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, format, px.width(), px.height());
        else
            gl->glRenderbufferStorage(GL_RENDERBUFFER, format, px.width(), px.height());
        return rb;
    };
    gl->glGenFramebuffers(1, &fbo);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    color = renderbuffer(GL_RGBA8, 0);
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    if (samples == 0) {
        depth = renderbuffer(GL_DEPTH24_STENCIL8, 0);
        gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    } else {
        gl->glGenFramebuffers(1, &msaa_fbo);
        gl->glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo);
        gl->glGenTextures(1, &msaa_color);
        gl->glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, msaa_color);
        gl->glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_RGBA8, px.width(), px.height(), GL_TRUE);
        gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, msaa_color, 0);
        msaa_depth = renderbuffer(GL_DEPTH24_STENCIL8, samples);
        gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaa_depth);
    }
    ShaderLibrary::Program* resolve = samples > 0 ? ctx->shaders()->resolve_program(samples) : nullptr;
    QImage img(px, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> ms;
    for (int i = 0; i < WARMUP_FRAMES + TIMED_FRAMES; ++i) {
        QElapsedTimer timer;
        timer.start();
        gl->glBindFramebuffer(GL_FRAMEBUFFER, samples > 0 ? msaa_fbo : fbo);
        gl->glViewport(0, 0, px.width(), px.height());
        gl->glClearColor(0, 0, 0, 0);
        gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (resolve) {
            gl->glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            gl->glDisable(GL_DEPTH_TEST);
            resolve->program->bind();
            gl->glActiveTexture(GL_TEXTURE0);
            gl->glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, msaa_color);
            gl->glUniform1i(resolve->loc[ShaderLibrary::U_ALBEDO_TEX], 0);
            gl->glBindVertexArray(ctx->empty_vao());
            gl->glDrawArrays(GL_TRIANGLES, 0, 3);
            gl->glBindVertexArray(0);
        }
        gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        gl->glReadPixels(0, 0, px.width(), px.height(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, img.bits());
        if (i >= WARMUP_FRAMES) ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    for (GLuint* fb : {&fbo, &msaa_fbo})
        if (*fb) gl->glDeleteFramebuffers(1, fb);
    for (GLuint* rb : {&color, &depth, &msaa_depth})
        if (*rb) gl->glDeleteRenderbuffers(1, rb);
    if (msaa_color) gl->glDeleteTextures(1, &msaa_color);
    ctx->done_current();
    std::sort(ms.begin(), ms.end());
    return (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2;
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
        if (qEnvironmentVariableIntValue("GL_FRAME_EMPTY") != 0) {
            r.render();
            const QSize px = r.pixel_size();
            const double cpu0 = cpu_ms();
            const double median = empty_frame_ms(px, r.samples_in_use());
            std::fprintf(stderr, "gl_frame %s empty: %.1f ms of processor time a frame\n", names[q],
                         (cpu_ms() - cpu0) / (WARMUP_FRAMES + TIMED_FRAMES));
            std::printf("bench gl_frame_%s_empty_%dx%d: median %.3f ms (budget %.3g ms, ratio %.2f)\n", names[q],
                        px.width(), px.height(), median, BUDGET_MS[q], median / BUDGET_MS[q]);
            continue;
        }
        const std::vector<MeshInstance3D*> dice = add_stage_load(scene);
        if (qEnvironmentVariableIntValue("GL_FRAME_FLAT") != 0)
            bench::paint_flat(r.scene()->root(), bench::flat_material());
        const bool read = qEnvironmentVariableIntValue("GL_FRAME_NOREAD") == 0;
        const std::shared_ptr<GlContext> ctx = GlContext::acquire(nullptr);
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
            if (read) (void)r.image();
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
            if (read) {
                (void)r.image();
            } else if (ctx->make_current()) {
                // Until the device has drawn it, without reading it.
                ctx->gl()->glFinish();
                ctx->done_current();
            }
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
        const QByteArray variant = QByteArray(whole ? "_whole" : "") +
                                   (qEnvironmentVariableIntValue("GL_FRAME_FLAT") ? "_flat" : "") + (read ? "" : "_noread");
        std::printf("bench gl_frame_%s%s_%dx%d: median %.3f ms (budget %.3g ms, ratio %.2f)\n", names[q],
                    variant.constData(), px.width(), px.height(), median, BUDGET_MS[q], median / BUDGET_MS[q]);
        std::fflush(stdout);
        if (qEnvironmentVariableIntValue("GL_FRAME_FLAT") == 0 && std::getenv("GL_FRAME_OFF") == nullptr)
            bench::report_against_floor(QStringLiteral("gl_frame") + QString::fromLatin1(variant), q, median,
                                        flat_frame_ms(q, read, whole));
        if (!png_dir.isEmpty()) r.image().save(QStringLiteral("%1/gl_scene_%2.png").arg(png_dir, names[q]));
    }
    return 0;
}
