#pragma once

#include "engine/gl/texture.h"

#include <QImage>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

// Once uploaded, a texture whose picture can be painted again holds no copy
// of it and no one else holds those pixels; painting it again for another
// upload gives the very picture. held_elsewhere checks, while it is
// uploaded, whatever else must not hold it. The texture is given its picture
// back for the tests after.
inline void expect_held_only_by_the_device(const std::shared_ptr<Texture>& t,
                                           const std::function<void()>& held_elsewhere = {}) {
    ASSERT_TRUE(t);
    const QImage shown = t->image().copy();
    QImage probe = t->image();
    t->uploaded();
    EXPECT_TRUE(t->image().isNull());
    EXPECT_TRUE(probe.isDetached());
    if (held_elsewhere) held_elsewhere();
    EXPECT_EQ(t->picture(), shown);
    t->set_image(shown);
}
