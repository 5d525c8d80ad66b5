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
    };

    enum Uniform {
        U_MODEL, U_NORMAL_MATRIX, U_VIEW_PROJ, U_CAM_POS, U_CAM_RIGHT, U_CAM_UP,
        U_ALBEDO, U_ALBEDO_TEX, U_NORMAL_TEX, U_NORMAL_STRENGTH,
        U_METALLIC, U_ROUGHNESS, U_SPECULAR, U_RIM, U_RIM_TINT, U_CLEARCOAT, U_CLEARCOAT_ROUGHNESS,
        U_EMISSION, U_ALPHA_SCISSOR, U_BLEND,
        U_AMBIENT, U_DIR_COUNT, U_DIR_DIR, U_DIR_COLOR,
        U_POINT_ON, U_POINT_POS, U_POINT_COLOR, U_POINT_RANGE,
        U_SHADOW_LIGHT, U_RECEIVE_SHADOW, U_SHADOW_MAP, U_SHADOW_MATRIX, U_SHADOW_BIAS,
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
    QString error() const { return _error; }

private:
    QOpenGLFunctions_3_3_Core* _gl;
    QHash<unsigned, std::shared_ptr<Program>> _programs;
    QString _error;
};
