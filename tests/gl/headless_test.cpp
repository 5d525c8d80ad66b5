/*
 * Checks that OffscreenRenderer reports a missing display as an ordinary result instead of
 * crashing. NoDisplayMeansNoRenderingAndNoCrash starts this same executable with a changed
 * environment and a filter naming the other test, which does the real checks in that child and
 * skips elsewhere. The two are tied by CHILD_FLAG and by the test name in the filter, so renaming
 * one side alone breaks the pair.
 */
#include "engine/gl/mesh.h"
#include "engine/gl/mesh_instance3d.h"
#include "engine/gl/offscreen_renderer.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

// Without a display there is no OpenGL context. The check runs in a child
// copy of this test program started without DISPLAY, so it holds however
// this process was started.

namespace {

constexpr char CHILD_FLAG[] = "MIROVEL_GL_HEADLESS_CHILD";

QStringList g_messages;

void capture(QtMsgType, const QMessageLogContext&, const QString& msg) { g_messages << msg; }

}  // namespace

TEST(GlHeadless, RendererFailsAsAValueAndSaysSoOnce) {
    if (qEnvironmentVariableIsEmpty(CHILD_FLAG)) GTEST_SKIP() << "runs in the child of NoDisplayMeansNoRenderingAndNoCrash";
    g_messages.clear();
    // The handler is in place only while the two renderers are built, so the count below is of
    // messages from their construction: one "[gl]" line between them, not one each.
    qInstallMessageHandler(capture);
    OffscreenRenderer first(QSize(320, 200));
    OffscreenRenderer second(QSize(320, 200));
    qInstallMessageHandler(nullptr);

    for (OffscreenRenderer* r : {&first, &second}) {
        EXPECT_FALSE(r->available());
        EXPECT_FALSE(r->error().isEmpty());
        r->scene()->root()->make_child<MeshInstance3D>(Mesh::box({1, 1, 1}), nullptr);
        r->apply_quality(OffscreenRenderer::HIGH);
        r->request_render();
        EXPECT_FALSE(r->render());
        EXPECT_TRUE(r->image().isNull());
    }
    EXPECT_EQ(g_messages.filter(QStringLiteral("[gl]")).size(), 1) << g_messages.join('\n').toStdString();

    // The tables' 2D logic keeps its projection.
    first.scene()->camera()->look_at({0, 5, 5}, {0, 0, 0});
    // The origin is the point looked at, so it lands mid-view: 320x200 gives (160, 100).
    const QPointF centre = first.screen_of({0, 0, 0});
    EXPECT_NEAR(centre.x(), 160, 1e-3);
    EXPECT_NEAR(centre.y(), 100, 1e-3);
}

TEST(GlHeadless, NoDisplayMeansNoRenderingAndNoCrash) {
    if (!qEnvironmentVariableIsEmpty(CHILD_FLAG)) GTEST_SKIP();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QString::fromLatin1(CHILD_FLAG), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=GlHeadless.RendererFailsAsAValueAndSaysSoOnce")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // A child whose filter matched nothing or whose test skipped also exits with 0; this asks for
    // one test that really passed.
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 1 test"))) << out.toStdString();
}
