#include "engine/gl/shader_library.h"

#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLShaderProgram>

namespace {

const char* const UNIFORM_NAMES[ShaderLibrary::UNIFORM_COUNT] = {
    "u_model", "u_normal_matrix", "u_view_proj", "u_cam_pos", "u_cam_right", "u_cam_up",
    "u_albedo", "u_albedo_tex", "u_normal_tex", "u_normal_strength",
    "u_metallic", "u_roughness", "u_specular", "u_rim", "u_rim_tint", "u_clearcoat", "u_clearcoat_roughness",
    "u_emission", "u_alpha_scissor", "u_blend",
    "u_ambient", "u_dir_count", "u_dir_dir", "u_dir_color",
    "u_point_on", "u_point_pos", "u_point_color", "u_point_range",
    "u_shadow_light", "u_receive_shadow", "u_shadow_map", "u_shadow_matrix", "u_shadow_bias",
    "u_shadow_normal_offset", "u_shadow_radius",
};

const char* const VERTEX_SOURCE = R"GLSL(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_tangent;
#ifdef INSTANCED
layout(location = 4) in mat4 a_instance;
#endif

uniform mat4 u_model;
uniform mat3 u_normal_matrix;
uniform mat4 u_view_proj;
uniform vec3 u_cam_right;
uniform vec3 u_cam_up;

out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_tangent;

void main() {
#ifdef INSTANCED
    mat4 model = u_model * a_instance;
    mat3 normal_matrix = transpose(inverse(mat3(model)));
#else
    mat4 model = u_model;
    mat3 normal_matrix = u_normal_matrix;
#endif
#ifdef BILLBOARD
    // Face the camera about the node's origin, keeping the node's scale.
    vec3 world = model[3].xyz + u_cam_right * (a_position.x * length(model[0].xyz))
                              + u_cam_up * (a_position.y * length(model[1].xyz));
    v_normal = cross(u_cam_right, u_cam_up);
    v_tangent = vec4(u_cam_right, 1.0);
#else
    vec3 world = (model * vec4(a_position, 1.0)).xyz;
    v_normal = normal_matrix * a_normal;
    v_tangent = vec4(mat3(model) * a_tangent.xyz, a_tangent.w);
#endif
    v_world = world;
    v_uv = a_uv;
    gl_Position = u_view_proj * vec4(world, 1.0);
}
)GLSL";

const char* const FRAGMENT_SOURCE = R"GLSL(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_tangent;
out vec4 o_color;

uniform vec4 u_albedo;            // sRGB, straight alpha
uniform sampler2D u_albedo_tex;   // premultiplied sRGB
uniform sampler2D u_normal_tex;
uniform float u_normal_strength;
uniform float u_metallic;
uniform float u_roughness;
uniform float u_specular;
uniform float u_rim;
uniform float u_rim_tint;
uniform float u_clearcoat;
uniform float u_clearcoat_roughness;
uniform vec3 u_emission;          // linear, energy applied
uniform float u_alpha_scissor;
uniform int u_blend;              // 0 opaque, 1 alpha, 2 additive
uniform vec3 u_cam_pos;
uniform vec3 u_ambient;           // linear, energy applied
uniform int u_dir_count;
uniform vec3 u_dir_dir[3];        // direction of travel
uniform vec3 u_dir_color[3];      // linear, energy applied
uniform int u_point_on;
uniform vec3 u_point_pos;
uniform vec3 u_point_color;
uniform float u_point_range;
uniform int u_shadow_light;       // the light with the shadow map, -1 for none
uniform int u_receive_shadow;
uniform sampler2DShadow u_shadow_map;
uniform mat4 u_shadow_matrix;
uniform float u_shadow_bias;      // in shadow-map depth units
uniform float u_shadow_normal_offset;
uniform vec2 u_shadow_radius;     // blur radius in shadow-map coordinates

const float PI = 3.14159265;
// Glass: opacity 0.04 face-on, rising by 0.62 towards the silhouette and by
// 0.7 with the streaks, never above 0.92.
const float GLASS_BASE = 0.04;
const float GLASS_FRESNEL = 0.62;
const float GLASS_FRESNEL_POWER = 2.2;
const float GLASS_STREAK = 0.7;
const float GLASS_MAX = 0.92;

vec3 to_linear(vec3 c) {
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}
vec3 to_srgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}

// sRGB colour with straight alpha.
vec4 base_color() {
    vec4 c = u_albedo;
#if defined(ALBEDO_TEX) && !defined(GLASS)
    vec4 t = texture(u_albedo_tex, v_uv);
    c *= vec4(t.a > 0.0 ? t.rgb / t.a : vec3(0.0), t.a);
#endif
    return c;
}

#ifndef SHADOW_PASS
float shadow_at(vec3 geometric_normal) {
    vec4 sc = u_shadow_matrix * vec4(v_world + geometric_normal * u_shadow_normal_offset, 1.0);
    vec3 p = sc.xyz / sc.w;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float ref = p.z - u_shadow_bias;
    // Each tap is a bilinear 2x2 comparison. The four corners settle fully
    // lit or fully shadowed pixels; only the penumbra pays for the grid.
    vec2 r = u_shadow_radius;
    float corners = texture(u_shadow_map, vec3(p.xy + vec2(-r.x, -r.y), ref))
                  + texture(u_shadow_map, vec3(p.xy + vec2(r.x, -r.y), ref))
                  + texture(u_shadow_map, vec3(p.xy + vec2(-r.x, r.y), ref))
                  + texture(u_shadow_map, vec3(p.xy + vec2(r.x, r.y), ref));
    if (corners == 0.0 || corners == 4.0) return corners / 4.0;
    float sum = 0.0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            sum += texture(u_shadow_map, vec3(p.xy + r * (vec2(float(i), float(j)) / 1.5 - 1.0), ref));
    return sum / 16.0;
}

float d_ggx(float n_h, float a) {
    float a2 = a * a;
    float d = n_h * n_h * (a2 - 1.0) + 1.0;
    return a2 / (PI * d * d);
}

float v_smith(float n_v, float n_l, float a) {
    float a2 = a * a;
    float gv = n_l * sqrt(n_v * n_v * (1.0 - a2) + a2);
    float gl = n_v * sqrt(n_l * n_l * (1.0 - a2) + a2);
    return 0.5 / max(gv + gl, 1e-5);
}

struct Surface {
    vec3 n;
    vec3 v;
    vec3 albedo;   // linear
    vec3 f0;
    float rough;
    float a;
    vec3 rim;      // rim strength and tint for a white light; 0 without rim
};

void add_light(Surface s, vec3 l, vec3 radiance, inout vec3 diffuse, inout vec3 specular, inout vec3 rim) {
    // Rim light hugs the silhouette whether or not the light reaches the face.
    rim += s.rim * radiance;
    float n_l = dot(s.n, l);
    if (n_l <= 0.0) return;
    vec3 h = normalize(l + s.v);
    float n_v = max(dot(s.n, s.v), 1e-4);
    float n_h = max(dot(s.n, h), 0.0);
    float l_h = max(dot(l, h), 1e-4);
    vec3 f = s.f0 + (1.0 - s.f0) * pow(1.0 - l_h, 5.0);
    float coat = 0.0;
    if (u_clearcoat > 0.0) {
        float ca = mix(0.03, 0.3, u_clearcoat_roughness);
        coat = (0.04 + 0.96 * pow(1.0 - l_h, 5.0)) * u_clearcoat;
        specular += radiance * n_l * coat * d_ggx(n_h, ca * ca) * 0.25 / (l_h * l_h);
    }
    diffuse += radiance * n_l * (1.0 - coat);
    specular += radiance * n_l * d_ggx(n_h, s.a) * v_smith(n_v, n_l, s.a) * f * (1.0 - coat);
}
#endif

void main() {
    vec4 base = base_color();
#ifdef ALPHA_SCISSOR
    if (base.a < u_alpha_scissor) discard;
#endif
#ifdef SHADOW_PASS
    o_color = vec4(0.0);
#else
    vec3 color;
    float alpha = base.a;
#ifdef UNLIT
    color = base.rgb;
#else
    vec3 geometric = normalize(v_normal);
    if (!gl_FrontFacing) geometric = -geometric;
    vec3 n = geometric;
#ifdef NORMAL_MAP
    vec3 t = normalize(v_tangent.xyz - n * dot(n, v_tangent.xyz));
    // The map's y points to the top of the picture, against v.
    vec3 b = -cross(n, t) * v_tangent.w;
    vec3 m = texture(u_normal_tex, v_uv).xyz * 2.0 - 1.0;
    m.xy *= u_normal_strength;
    n = normalize(t * m.x + b * m.y + n * max(m.z, 1e-3));
#endif
    Surface s;
    s.n = n;
    s.v = normalize(u_cam_pos - v_world);
#ifdef GLASS
    float streak = 0.0;
#ifdef ALBEDO_TEX
    streak = texture(u_albedo_tex, v_uv).a;
#endif
    float facing = pow(1.0 - abs(dot(n, s.v)), GLASS_FRESNEL_POWER);
    s.albedo = to_linear(mix(u_albedo.rgb, vec3(1.0), streak));
    alpha = clamp(GLASS_BASE + GLASS_FRESNEL * facing + GLASS_STREAK * streak, 0.0, GLASS_MAX);
#else
    s.albedo = to_linear(base.rgb);
#endif
    s.rough = clamp(u_roughness, 0.03, 1.0);
    s.a = s.rough * s.rough;
    s.f0 = mix(vec3(0.16 * u_specular * u_specular), s.albedo, u_metallic);
    s.rim = vec3(0.0);
    if (u_rim > 0.0) {
        float edge = pow(max(1e-4, 1.0 - max(dot(n, s.v), 0.0)), max(0.0, (1.0 - s.rough) * 16.0));
        s.rim = edge * u_rim * mix(vec3(1.0), s.albedo, u_rim_tint);
    }
    vec3 diffuse = vec3(0.0), specular = vec3(0.0), rim = vec3(0.0);
    for (int i = 0; i < u_dir_count; ++i) {
        vec3 radiance = u_dir_color[i];
        if (i == u_shadow_light && u_receive_shadow != 0) radiance *= shadow_at(geometric);
        add_light(s, -u_dir_dir[i], radiance, diffuse, specular, rim);
    }
    if (u_point_on != 0) {
        vec3 d = u_point_pos - v_world;
        float dist = length(d);
        float k = clamp(1.0 - pow(dist / max(u_point_range, 1e-4), 4.0), 0.0, 1.0);
        if (k > 0.0) add_light(s, d / max(dist, 1e-4), u_point_color * k * k, diffuse, specular, rim);
    }
    // Ambient light is diffuse only: with a transparent background there is
    // no surrounding for glossy surfaces to mirror.
    color = s.albedo * (1.0 - u_metallic) * (diffuse + u_ambient) + specular + rim + u_emission;
    color = to_srgb(color);
#endif
    // Premultiplied output over a transparent clear.
    if (u_blend == 0) {
        o_color = vec4(color, 1.0);
    } else if (u_blend == 1) {
        o_color = vec4(color * alpha, alpha);
    } else {
        // Additive: adds light; its alpha keeps the picture validly premultiplied.
        vec3 c = color * alpha;
        o_color = vec4(c, max(c.r, max(c.g, c.b)));
    }
#endif
}
)GLSL";

QByteArray header(unsigned features) {
    QByteArray h = "#version 330 core\n";
    const std::pair<unsigned, const char*> defs[] = {
        {ShaderLibrary::UNLIT, "UNLIT"},         {ShaderLibrary::GLASS, "GLASS"},
        {ShaderLibrary::ALBEDO_TEX, "ALBEDO_TEX"}, {ShaderLibrary::NORMAL_MAP, "NORMAL_MAP"},
        {ShaderLibrary::BILLBOARD, "BILLBOARD"}, {ShaderLibrary::INSTANCED, "INSTANCED"},
        {ShaderLibrary::ALPHA_SCISSOR, "ALPHA_SCISSOR"}, {ShaderLibrary::SHADOW_PASS, "SHADOW_PASS"},
    };
    for (const auto& [bit, name] : defs)
        if (features & bit) h += QByteArray("#define ") + name + "\n";
    return h;
}

}  // namespace

ShaderLibrary::ShaderLibrary(QOpenGLFunctions_3_3_Core* gl) : _gl(gl) {}

ShaderLibrary::~ShaderLibrary() = default;

ShaderLibrary::Program* ShaderLibrary::program(unsigned features) {
    if (auto it = _programs.find(features); it != _programs.end()) return it->get();
    auto p = std::make_shared<Program>();
    p->program = std::make_unique<QOpenGLShaderProgram>();
    const QByteArray h = header(features);
    if (!p->program->addShaderFromSourceCode(QOpenGLShader::Vertex, h + VERTEX_SOURCE) ||
        !p->program->addShaderFromSourceCode(QOpenGLShader::Fragment, h + FRAGMENT_SOURCE) || !p->program->link()) {
        _error = QStringLiteral("shader %1 failed: %2").arg(features).arg(p->program->log());
        _programs.insert(features, nullptr);
        return nullptr;
    }
    for (int i = 0; i < UNIFORM_COUNT; ++i) p->loc[size_t(i)] = p->program->uniformLocation(UNIFORM_NAMES[i]);
    _programs.insert(features, p);
    return p.get();
}
