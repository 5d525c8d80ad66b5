#include "gl_test_support.h"

#include "engine/gl/gl_context.h"
#include "engine/gl/texture.h"

#include <QOpenGLFunctions_3_3_Core>

#include <gtest/gtest.h>

#include <vector>

namespace {

QImage filled(QColor c) {
    QImage img(16, 8, QImage::Format_RGBA8888_Premultiplied);
    img.fill(c);
    return img;
}

// The texture's level 0 as the device holds it.
QImage uploaded_pixels(GlContext& ctx, GLuint name, QSize size) {
    QImage out(size, QImage::Format_RGBA8888_Premultiplied);
    QOpenGLFunctions_3_3_Core* gl = ctx.gl();
    gl->glBindTexture(GL_TEXTURE_2D, name);
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.bits());
    return out;
}

}  // namespace

// A texture whose picture can be painted again lets go of it once it is
// uploaded, so only the device holds it; an upload again (a changed
// setting, a new context) paints it anew. Any other texture keeps its picture.
TEST(GlContextTest, ARepaintableTextureHoldsItsPictureOnlyUntilUploaded) {
    OffscreenRenderer renderer(QSize(32, 32));
    REQUIRE_GL(renderer);
    std::shared_ptr<GlContext> ctx = GlContext::acquire(nullptr);
    ASSERT_TRUE(ctx && ctx->make_current());

    const QImage red = filled(Qt::red);
    int repaints = 0;
    Texture held(red, false);
    Texture let_go(red, false);
    let_go.set_repaint([&] {
        ++repaints;
        return filled(Qt::red);
    });
    const GLuint held_name = ctx->texture(held);
    const GLuint name = ctx->texture(let_go);
    ASSERT_NE(held_name, 0u);
    ASSERT_NE(name, 0u);
    EXPECT_EQ(held.image(), red);
    EXPECT_TRUE(let_go.image().isNull());
    EXPECT_EQ(repaints, 0);
    EXPECT_EQ(uploaded_pixels(*ctx, name, red.size()), red);
    // Unchanged, it is not sent again.
    EXPECT_EQ(ctx->texture(let_go), name);
    EXPECT_EQ(repaints, 0);

    let_go.set_filter(Texture::Filter::NEAREST);
    EXPECT_EQ(ctx->texture(let_go), name);
    EXPECT_EQ(repaints, 1);
    EXPECT_TRUE(let_go.image().isNull());
    EXPECT_EQ(uploaded_pixels(*ctx, name, red.size()), red);

    // A picture set in place of the repaint is held again.
    const QImage blue = filled(Qt::blue);
    let_go.set_image(blue);
    EXPECT_EQ(ctx->texture(let_go), name);
    EXPECT_EQ(let_go.image(), blue);
    EXPECT_EQ(uploaded_pixels(*ctx, name, blue.size()), blue);
    ctx->done_current();
}
