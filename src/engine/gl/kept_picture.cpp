/*
 * Keeps a copy of a framebuffer's colour and depth in a framebuffer of its own, so that rectangles
 * can be saved and later put back. ensure has to succeed for the size and sample count in use
 * before save or restore; both go through copy and differ only in direction. release returns to
 * the empty state, and ensure uses it before a rebuild and after a failure.
 */
#include "engine/gl/kept_picture.h"

#include <QOpenGLFunctions_3_3_Core>

#include <algorithm>

bool KeptPicture::ensure(QOpenGLFunctions_3_3_Core* gl, QSize px, int samples) {
    if (_fbo && _size == px && _samples == samples) return true;
    release(gl);
    auto renderbuffer = [&](GLenum format) {
        GLuint rb = 0;
        gl->glGenRenderbuffers(1, &rb);
        gl->glBindRenderbuffer(GL_RENDERBUFFER, rb);
        if (samples > 0)
            gl->glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, px.width(), px.height());
        else
            gl->glRenderbufferStorage(GL_RENDERBUFFER, format, px.width(), px.height());
        return rb;
    };
    gl->glGenFramebuffers(1, &_fbo);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    _color = renderbuffer(GL_RGBA8);
    _depth = renderbuffer(GL_DEPTH24_STENCIL8);
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, _color);
    gl->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, _depth);
    GLint given = 0;
    gl->glBindRenderbuffer(GL_RENDERBUFFER, _color);
    gl->glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &given);
    // A blit between multisampled framebuffers needs equal sample counts, so a driver that gives 4
    // for a requested 2 counts as a failure.
    const bool ok = gl->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE &&
                    std::max(given, 0) == std::max(samples, 0);
    gl->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    _size = px;
    _samples = samples;
    if (!ok) release(gl);
    return ok;
}

void KeptPicture::release(QOpenGLFunctions_3_3_Core* gl) {
    if (_fbo) gl->glDeleteFramebuffers(1, &_fbo);
    for (GLuint* rb : {&_color, &_depth})
        if (*rb) gl->glDeleteRenderbuffers(1, rb);
    _fbo = _color = _depth = 0;
    _size = QSize();
    _samples = 0;
}

void KeptPicture::save(QOpenGLFunctions_3_3_Core* gl, GLuint from, const QRect& rect) const {
    copy(gl, from, _fbo, rect);
}

void KeptPicture::restore(QOpenGLFunctions_3_3_Core* gl, GLuint to, const QRect& rect) const {
    copy(gl, _fbo, to, rect);
}

// Leaves the scissor test off and both framebuffers bound, so whoever draws next must set its own
// state.
void KeptPicture::copy(QOpenGLFunctions_3_3_Core* gl, GLuint from, GLuint to, const QRect& rect) {
    if (rect.isEmpty()) return;
    // Unscissored and unscaled, so the device can copy the memory (every
    // sample as it is) instead of drawing it.
    gl->glDisable(GL_SCISSOR_TEST);
    gl->glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    gl->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    const int x0 = rect.x(), y0 = rect.y(), x1 = rect.x() + rect.width(), y1 = rect.y() + rect.height();
    // Depth can only be blitted with GL_NEAREST.
    gl->glBlitFramebuffer(x0, y0, x1, y1, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, GL_NEAREST);
}

// 100 x 50 at 4 samples is 160000 bytes; a sample count of 0 counts as one.
qint64 KeptPicture::bytes() const {
    // RGBA8 and DEPTH24_STENCIL8: four bytes each per sample.
    return _fbo ? qint64(_size.width()) * _size.height() * std::max(_samples, 1) * 8 : 0;
}
