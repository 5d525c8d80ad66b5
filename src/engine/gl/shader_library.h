#pragma once

#include <QHash>
#include <QString>
#include <qopengl.h>

#include <array>
#include <memory>

class QOpenGLFunctions_3_3_Core;
class QOpenGLShaderProgram;

// The renderer's GLSL programs: one source, compiled per feature set on first
// use and kept, with the uniform locations looked up once.
class ShaderLibrary {
public:
    enum Feature : unsigned {
        UNLIT = 1u << 0,
        GLASS = 1u << 1,
        ALBEDO_TEX = 1u << 2,
        NORMAL_MAP = 1u << 3,
        BILLBOARD = 1u << 4,
        INSTANCED = 1u << 5,
        ALPHA_SCISSOR = 1u << 6,
        SHADOW_PASS = 1u << 7,  // depth only, for the shadow map
        // What the frame and the draw bring, fixed at compile time so that no
        // pixel loops over lights or tests per-draw switches.
        SHADOW_MAP = 1u << 8,    // receives the first directional light's shadow map
        POINT_LIGHT = 1u << 9,
        BLEND_ALPHA = 1u << 10,  // premultiplied output of a blended draw
        BLEND_ADD = 1u << 11,
        CLEARCOAT = 1u << 12,
        RIM = 1u << 13,
        EMISSION = 1u << 14,
        DIFFUSE_ONLY = 1u << 15,  // rough and dull: its highlight would not show
        DIR_COUNT_SHIFT = 16,    // two bits: 0 to 3 directional lights
        // Lit per vertex, textured per pixel: for meshes whose triangles are
        // smaller than the blocks of pixels a software rasteriser shades
        // together (single-sided, rough, not metallic, no coat, normal map or point light).
        VERTEX_LIT = 1u << 18,
    };
    static constexpr unsigned dir_lights(int n) { return unsigned(n) << DIR_COUNT_SHIFT; }

    enum Uniform {
        U_MODEL, U_NORMAL_MATRIX, U_VIEW_PROJ, U_CAM_POS, U_CAM_RIGHT, U_CAM_UP,
        U_ALBEDO, U_ALBEDO_LINEAR, U_ALBEDO_TEX, U_NORMAL_TEX, U_NORMAL_STRENGTH,
        U_METALLIC, U_F0_DIELECTRIC, U_ALPHA, U_RIM, U_RIM_TINT, U_CLEARCOAT,
        U_EMISSION, U_ALPHA_SCISSOR,
        U_AMBIENT, U_DIR_DIR, U_DIR_COLOR,
        U_POINT_POS, U_POINT_COLOR, U_POINT_RANGE,
        U_SHADOW_MAP, U_SHADOW_MATRIX, U_SHADOW_BIAS,
        U_SHADOW_NORMAL_OFFSET, U_SHADOW_RADIUS,
        UNIFORM_COUNT
    };

    struct Program {
        std::unique_ptr<QOpenGLShaderProgram> program;
        std::array<GLint, UNIFORM_COUNT> loc{};
        quint64 frame = 0;  // the frame whose shared uniforms it holds
    };

    explicit ShaderLibrary(QOpenGLFunctions_3_3_Core* gl);
    ~ShaderLibrary();

    // The program for these features (the context must be current); null
    // with error() set when it does not compile.
    Program* program(unsigned features);
    // Averages a multisampled colour texture (on the albedo sampler) into
    // the bound target; drawn as one triangle over the view.
    Program* resolve_program(int samples);
    QString error() const { return _error; }

private:
    QOpenGLFunctions_3_3_Core* _gl;
    QHash<unsigned, std::shared_ptr<Program>> _programs;
    QHash<int, std::shared_ptr<Program>> _resolves;
    QString _error;
};
