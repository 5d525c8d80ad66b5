#include "gl_test_scene.h"
#include "gl_test_support.h"
#include "image_gap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace gl_test;

namespace {

QImage ring_picture(const QColor& c) {
    QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(c, 10));
    p.drawEllipse(QRectF(8, 8, 48, 48));
    return img;
}

// The test scene at rest after a win: a second die beside the cube, a
// pulsing additive halo under it and a pulsing alpha-blended zone frame,
// and a still blended shade nearer the camera than both, so it is drawn
// after them and must not end up in the kept picture.
struct Table {
    GlTestScene s;
    MeshInstance3D* die = nullptr;
    MeshInstance3D* halo = nullptr;
    MeshInstance3D* frame = nullptr;
    MeshInstance3D* hover = nullptr;  // hidden at first, away from the others
    QVector3D halo_at{0.9f, 0.02f, 1.0f};

    Table(QSize view, int quality, bool partial) : s(view, quality) {
        s.renderer.set_partial_redraw_enabled(partial);
        Node3D* root = s.renderer.scene()->root();
        die = root->make_child<MeshInstance3D>(s.cube_mesh, s.cube_material);
        die->set_transform(die_at({0.9f, 0.35f, 1.0f}));
        halo = overlay(root, ring_picture(QColor(255, 200, 80)), Material::Blend::ADDITIVE);
        frame = overlay(root, ring_picture(QColor(255, 230, 120)), Material::Blend::ALPHA);
        frame->set_transform(flat({-1.8f, 0.01f, 1.2f}, 1.6f));
        MeshInstance3D* shade = overlay(root, ring_picture(QColor(0, 0, 0, 120)), Material::Blend::ALPHA);
        shade->set_transform(flat({0.9f, 0.03f, 1.9f}, 1.8f));
        hover = overlay(root, ring_picture(QColor(255, 255, 200)), Material::Blend::ALPHA);
        hover->set_transform(flat({-2.6f, 0.01f, 2.2f}, 1.0f));
        hover->set_visible(false);
        pulse(0);
    }

    static MeshInstance3D* overlay(Node3D* root, const QImage& picture, Material::Blend blend) {
        auto* q = root->make_child<MeshInstance3D>(
            Mesh::plane(1, 1), Material::unlit(Qt::white, std::make_shared<Texture>(picture), blend));
        q->set_cast_shadow(false);
        q->set_receive_shadow(false);
        return q;
    }

    static QMatrix4x4 flat(const QVector3D& p, float w) {
        QMatrix4x4 m;
        m.translate(p);
        m.scale(w, 1, w);
        return m;
    }

    static QMatrix4x4 die_at(const QVector3D& p, float degrees = 15) {
        QMatrix4x4 m;
        m.translate(p);
        m.rotate(degrees, 0.3f, 1, 0.2f);
        m.scale(0.7f);
        return m;
    }

    // Frame k of the pulse: the halo grows and fades, the frame fades.
    void pulse(int k) {
        const float t = 0.3f * float(k);
        halo->set_transform(flat(halo_at, 1.5f * (1 + 0.06f * std::sin(t))));
        QColor c = Qt::white;
        c.setAlphaF(0.75f + 0.25f * std::sin(t));
        halo->material()->albedo = c;
        c.setAlphaF(0.55f + 0.45f * std::sin(1.2f * t));
        frame->material()->albedo = c;
    }
};

class KeptPictureTest : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override { OffscreenRenderer::set_keeping(true); }
};

}  // namespace

// Frames of pulsing overlays drawn over the kept picture give the picture
// of the same frames drawn whole; a moving die drops the keep, and it comes
// back once only the overlays change again; switched off, nothing is kept.
TEST_P(KeptPictureTest, PulsingFramesMatchAWholeRedraw) {
    const QSize view(480, 260);
    Table kept(view, GetParam(), true), whole(view, GetParam(), false);
    REQUIRE_GL(kept.s.renderer);
    OffscreenRenderer& r = kept.s.renderer;
    int k = 0;
    struct Step {
        const char* what;
        std::function<void(Table&)> change;
        // Whether the frame is drawn over the kept picture (MAYBE: in part,
        // as the rectangles fall), and whether one is held after it.
        enum { NO, YES, MAYBE } drawn_kept;
        bool held;
    };
    auto pulse = [&k](Table& t) { t.pulse(k); };
    const Step steps[] = {
        {"first frame", [](Table&) {}, Step::NO, false},
        {"a first pulse", pulse, Step::NO, false},
        {"the same overlays pulse again: kept", pulse, Step::NO, true},
        {"drawn over the kept picture", pulse, Step::YES, true},
        {"and again", pulse, Step::YES, true},
        {"the frame alone pulses", [](Table& t) { t.frame->material()->albedo = QColor(255, 255, 255, 40); },
         Step::YES, true},
        // Drawn after everything the kept picture holds, outside where it was made.
        {"a hover frame shows elsewhere", [&k](Table& t) { t.hover->set_visible(true), t.pulse(k); }, Step::MAYBE,
         true},
        {"and goes", [&k](Table& t) { t.hover->set_visible(false), t.pulse(k); }, Step::MAYBE, true},
        {"pulsing on", pulse, Step::YES, true},
        {"a frame asked for with nothing changed", [](Table&) {}, Step::NO, true},
        {"pulsing after it", pulse, Step::YES, true},
        {"the die moves: dropped", [](Table& t) { t.die->set_transform(Table::die_at({0.95f, 0.5f, 1.05f}, 40)); },
         Step::NO, false},
        {"a pulse after the move", pulse, Step::NO, false},
        {"kept again", pulse, Step::NO, true},
        {"over the kept picture again", pulse, Step::YES, true},
        // Both now drawn after the shade, which the kept picture does not hold: made again.
        {"the halo and the frame slide nearer the camera than the shade",
         [&k](Table& t) {
             t.halo_at = {0.9f, 0.02f, 2.4f};
             t.frame->set_transform(Table::flat({-0.2f, 0.01f, 2.3f}, 1.6f));
             t.pulse(k);
         },
         Step::NO, true},
        {"over the new kept picture", pulse, Step::YES, true},
        {"the halo moves with its die: dropped",
         [](Table& t) {
             t.die->set_transform(Table::die_at({0.6f, 0.35f, 1.1f}));
             t.halo_at = {0.6f, 0.02f, 1.1f};
             t.pulse(3);
         },
         Step::NO, false},
        {"switched off", [](Table& t) { OffscreenRenderer::set_keeping(false), t.pulse(4); }, Step::NO, false},
        {"off, pulsing", pulse, Step::NO, false},
        {"still off", pulse, Step::NO, false},
        // The same overlays changed on the frame before, so it is kept at once.
        {"switched on", [](Table& t) { OffscreenRenderer::set_keeping(true), t.pulse(7); }, Step::NO, true},
        {"on: over the kept picture", pulse, Step::YES, true},
        {"the view is resized: dropped", [](Table& t) { t.s.renderer.set_size({440, 250}), t.pulse(9); },
         Step::NO, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ++k;
        const int made = r.kept_pictures_made();
        for (Table* t : {&kept, &whole}) {
            step.change(*t);
            ASSERT_TRUE(t->s.renderer.render()) << t->s.renderer.error().toStdString();
        }
        const QImage& a = r.image();
        const QImage& b = whole.s.renderer.image();
        ASSERT_EQ(a.size(), b.size());
        QPoint where;
        const int worst = max_channel_gap_at(a, b, &where);
        EXPECT_LE(worst, 1) << "at " << where.x() << "," << where.y() << ": " << describe(a.pixel(where))
                            << " against " << describe(b.pixel(where));
        if (step.drawn_kept != Step::MAYBE) {
            EXPECT_EQ(r.last_frame_kept(), step.drawn_kept == Step::YES);
        }
        EXPECT_EQ(r.holds_kept_picture(), step.held);
        if (r.kept_pictures_made() > made) {
            EXPECT_FALSE(r.last_frame_whole()) << "made only around the overlays";
            EXPECT_LT(r.last_redrawn_pixels(), qint64(a.width()) * a.height() / 2);
        }
        if (step.drawn_kept == Step::YES) {
            EXPECT_FALSE(r.last_frame_whole());
            EXPECT_LT(r.last_redrawn_pixels(), qint64(a.width()) * a.height() / 4);
            EXPECT_LT(r.last_draw_calls(), whole.s.renderer.last_draw_calls())
                << "only what lies over the kept picture is drawn";
        }
    }
    EXPECT_EQ(r.kept_pictures_made(), 4);
}

INSTANTIATE_TEST_SUITE_P(Tiers, KeptPictureTest,
                         ::testing::Values(int(OffscreenRenderer::LOW), int(OffscreenRenderer::MEDIUM),
                                           int(OffscreenRenderer::HIGH)),
                         [](const auto& info) {
                             return std::string(info.param == 0 ? "Low" : info.param == 1 ? "Medium" : "High");
                         });

// The buffers of a dropped kept picture stay for the next one, so a round
// of rolls and wins does not make them again; switched off, they go.
TEST(KeptPictureBuffers, StayForTheNextPictureUntilSwitchedOff) {
    struct KeepingBack {
        ~KeepingBack() { OffscreenRenderer::set_keeping(true); }
    } keeping_back;
    Table t({480, 260}, OffscreenRenderer::HIGH, true);
    OffscreenRenderer& r = t.s.renderer;
    REQUIRE_GL(r);
    int k = 0;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            t.pulse(++k);
            ASSERT_TRUE(r.render());
        }
    };
    ASSERT_TRUE(r.render());
    frames(3);
    ASSERT_TRUE(r.holds_kept_picture());
    const qint64 bytes = r.kept_picture_bytes();
    EXPECT_EQ(bytes, qint64(r.pixel_size().width()) * r.pixel_size().height() * r.samples_in_use() * 8);
    t.die->set_transform(Table::die_at({0.95f, 0.5f, 1.05f}, 40));
    ASSERT_TRUE(r.render());
    EXPECT_FALSE(r.holds_kept_picture());
    EXPECT_EQ(r.kept_picture_bytes(), bytes) << "the buffers stay";
    frames(3);
    EXPECT_TRUE(r.holds_kept_picture());
    EXPECT_EQ(r.kept_pictures_made(), 2);
    EXPECT_EQ(r.kept_picture_bytes(), bytes);
    OffscreenRenderer::set_keeping(false);
    frames(1);
    EXPECT_FALSE(r.holds_kept_picture());
    EXPECT_EQ(r.kept_picture_bytes(), 0);
}
