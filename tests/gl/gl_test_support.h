#pragma once

#include "engine/gl/offscreen_renderer.h"

#include <QImage>
#include <QPointF>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

// Pixel reading for the renderer tests: pictures are premultiplied and may be
// rendered at a scale, so points are given in view pixels.
namespace gl_test {

inline QRgb pixel_at(const OffscreenRenderer& r, QPointF view_point) {
    const QImage& img = r.image();
    const double s = double(img.width()) / r.size().width();
    const int x = std::clamp(int(view_point.x() * s), 0, img.width() - 1);
    const int y = std::clamp(int(view_point.y() * s), 0, img.height() - 1);
    return img.pixel(x, y);
}

inline QRgb pixel_of(const OffscreenRenderer& r, const QVector3D& world) { return pixel_at(r, r.screen_of(world)); }

inline double luminance(QRgb c) { return 0.2126 * qRed(c) + 0.7152 * qGreen(c) + 0.0722 * qBlue(c); }

inline bool is_felt(QRgb c) { return qAlpha(c) == 255 && qGreen(c) > qRed(c) + 20 && qGreen(c) > qBlue(c); }

inline std::string describe(QRgb c) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "rgba(%d, %d, %d, %d)", qRed(c), qGreen(c), qBlue(c), qAlpha(c));
    return buf;
}

// A renderer that cannot get a context is a real failure where a display is
// present; without one (a plain ctest run outside xvfb) the test is skipped.
#define REQUIRE_GL(renderer)                                                                      \
    do {                                                                                          \
        if (!(renderer).available()) {                                                            \
            if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "no display for OpenGL"; \
            FAIL() << "no OpenGL: " << (renderer).error().toStdString();                          \
        }                                                                                         \
    } while (0)

}  // namespace gl_test
