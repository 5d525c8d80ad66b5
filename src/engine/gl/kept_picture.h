#pragma once

#include <QRect>
#include <QSize>
#include <qopengl.h>

class QOpenGLFunctions_3_3_Core;

// A copy of a render target's colour and depth (every sample of a
// multisampled one) that later frames copy back from instead of drawing
// again what it shows. The caller makes the context current.
class KeptPicture {
public:
    bool allocated() const { return _fbo != 0; }
    QSize size() const { return _size; }
    int samples() const { return _samples; }

    // Buffers of px pixels with samples per pixel (0 for none) in the same
    // formats as the renderer's targets; false when the device refuses them.
    bool ensure(QOpenGLFunctions_3_3_Core* gl, QSize px, int samples);
    void release(QOpenGLFunctions_3_3_Core* gl);

    // Copies rect from the framebuffer from into the kept picture, or from
    // the kept picture into the framebuffer to. Both must have its size and
    // samples. Leaves the scissor test off.
    void save(QOpenGLFunctions_3_3_Core* gl, GLuint from, const QRect& rect) const;
    void restore(QOpenGLFunctions_3_3_Core* gl, GLuint to, const QRect& rect) const;

    // What the buffers hold in bytes (colour and depth of every sample).
    qint64 bytes() const;

private:
    static void copy(QOpenGLFunctions_3_3_Core* gl, GLuint from, GLuint to, const QRect& rect);

    GLuint _fbo = 0, _color = 0, _depth = 0;
    QSize _size;
    int _samples = 0;
};
