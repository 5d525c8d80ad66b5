/*
 * Assembles GLSL programs from feature bits and caches each result. program() turns the mask into
 * #define lines through header(), puts the same lines before the vertex and fragment source, links
 * them and looks up the uniform locations. resolve_program() does likewise for the shader that
 * averages a multisampled texture, keyed by sample count. A repeated request is answered from the
 * cache, even one that failed, which stays null and leaves its log in _error. Building happens on
 * the first request, so a current OpenGL context is needed then.
 */
#include "engine/gl/shader_library.h"

#include <QOpenGLFunctions_3_3_Core>
#include <QOpenGLShaderProgram>

#include <algorithm>

namespace {

// Position in this list is the slot in Program::loc, so the order must match the U_ constants:
// U_ALBEDO_TEX has to be the index of "u_albedo_tex". A name inserted in one place only would
// shift the later slots, and values would go to the wrong uniforms without an error. The names
// must also match the GLSL spelling. For the arrays u_dir_dir and u_dir_color the plain name gives
// the location of element 0, from which a whole array can be set.
const char* const UNIFORM_NAMES[ShaderLibrary::UNIFORM_COUNT] = {
    "u_model", "u_normal_matrix", "u_view_proj", "u_cam_pos", "u_cam_right", "u_cam_up",
    "u_albedo", "u_albedo_linear", "u_albedo_tex", "u_normal_tex", "u_normal_strength",
    "u_metallic", "u_f0_dielectric", "u_alpha", "u_rim", "u_rim_tint", "u_clearcoat",
    "u_emission", "u_alpha_scissor",
    "u_ambient", "u_dir_dir", "u_dir_color",
    "u_point_pos", "u_point_color", "u_point_range",
    "u_shadow_map", "u_shadow_matrix", "u_shadow_bias",
    "u_shadow_normal_offset", "u_shadow_radius",
};

// One source for every mesh variant. a_instance is a mat4 and so takes attribute locations 4 to 7,
// one per column. The sign factor on the instanced normal matrix matters for mirrored instances:
// scale (-1, 1, 1) has the cofactor diagonal (1, -1, -1) and a negative determinant, and the sign
// turns it into (-1, 1, 1), the true inverse transpose. Without it those normals would point the
// wrong way. Only directional light 0 is shadowed, so the shadow-casting light must be uploaded
// first. Varyings declared here under an #ifdef need the same condition in FRAGMENT_SOURCE, or
// linking fails.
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
#ifdef SHADOW_MAP
uniform mat4 u_shadow_matrix;
uniform float u_shadow_normal_offset;
#endif

out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
#ifdef NORMAL_MAP
out vec4 v_tangent;
#endif
#if defined(SHADOW_MAP) && !defined(VERTEX_LIT)
// Taken where the surface covers the pixel (a multisampled edge pixel's
// centre may lie off it), so a pixel reads the map only under its surface.
centroid out vec3 v_shadow;         // the point in shadow-map coordinates and depth
centroid out vec3 v_shadow_offset;  // the normal offset against acne there, front side
#endif
#ifdef VERTEX_LIT
// The light a vertex gets, to be multiplied by the surface colour per pixel
// (diffuse, rim) or added (specular).
out vec3 v_diffuse;
out vec3 v_specular;
out vec3 v_rim;

uniform vec3 u_cam_pos;
uniform vec3 u_ambient;
uniform vec3 u_dir_dir[3];
uniform vec3 u_dir_color[3];
uniform vec3 u_f0_dielectric;
uniform float u_alpha;
uniform vec2 u_rim;
#ifdef SHADOW_MAP
uniform sampler2DShadow u_shadow_map;
uniform float u_shadow_bias;
uniform vec2 u_shadow_radius;
#endif

const float PI = 3.14159265;

#ifdef SHADOW_MAP
// The pixel shader's kernel, at the vertex.
float vertex_shadow(vec3 world, vec3 n) {
    vec3 p = (u_shadow_matrix * vec4(world, 1.0)).xyz + mat3(u_shadow_matrix) * (n * u_shadow_normal_offset);
    float ref = min(p.z - u_shadow_bias, 1.0);
    vec2 r = u_shadow_radius;
    return 0.25 * (textureLod(u_shadow_map, vec3(p.xy + vec2(-r.x, -r.y), ref), 0.0)
                 + textureLod(u_shadow_map, vec3(p.xy + vec2(r.x, -r.y), ref), 0.0)
                 + textureLod(u_shadow_map, vec3(p.xy + vec2(-r.x, r.y), ref), 0.0)
                 + textureLod(u_shadow_map, vec3(p.xy + vec2(r.x, r.y), ref), 0.0));
}
#endif

// The pixel shader's GGX and Lambert terms (see there).
void vertex_light(vec3 n, vec3 v, float n_v, vec3 l, vec3 radiance) {
    float n_l = max(dot(n, l), 0.0);
    v_diffuse += radiance * n_l;
#ifndef DIFFUSE_ONLY
    vec3 h = normalize(l + v);
    float n_h = max(dot(n, h), 0.0);
    float fw = pow(1.0 - max(dot(l, h), 1e-4), 5.0);
    vec3 f = u_f0_dielectric + (1.0 - u_f0_dielectric) * fw;
    float a = u_alpha, a2 = a * a;
    float d = n_h * n_h * (a2 - 1.0) + 1.0;
    float vis = 0.5 / max(n_l * (n_v * (1.0 - a) + a) + n_v * (n_l * (1.0 - a) + a), 1e-5);
    v_specular += radiance * n_l * (a2 / (PI * d * d)) * vis * f;
#endif
}

void light_vertex(vec3 world, vec3 n) {
    vec3 v = normalize(u_cam_pos - world);
    float n_v = max(dot(n, v), 1e-4);
    v_diffuse = u_ambient;
    v_specular = vec3(0.0);
    vec3 reaching = vec3(0.0);
#if DIR_COUNT > 0
    {
        vec3 l = -u_dir_dir[0];
        vec3 radiance = u_dir_color[0];
#ifdef SHADOW_MAP
        radiance *= dot(n, l) > 0.0 ? vertex_shadow(world, n) : 0.0;
#endif
        reaching += radiance;
        vertex_light(n, v, n_v, l, radiance);
    }
#endif
#if DIR_COUNT > 1
    reaching += u_dir_color[1];
    vertex_light(n, v, n_v, -u_dir_dir[1], u_dir_color[1]);
#endif
#if DIR_COUNT > 2
    reaching += u_dir_color[2];
    vertex_light(n, v, n_v, -u_dir_dir[2], u_dir_color[2]);
#endif
    v_rim = vec3(0.0);
#ifdef RIM
    v_rim = pow(max(1e-4, 1.0 - n_v), u_rim.y) * u_rim.x * reaching;
#endif
}
#endif

void main() {
#ifdef INSTANCED
    mat4 model = u_model * a_instance;
    // The cofactor matrix: the inverse transpose up to a positive factor
    // (the normal is normalised per pixel), without an inverse per vertex.
    mat3 m3 = mat3(model);
    mat3 normal_matrix = mat3(cross(m3[1], m3[2]), cross(m3[2], m3[0]), cross(m3[0], m3[1]));
    normal_matrix *= sign(dot(m3[0], normal_matrix[0]));
#else
    mat4 model = u_model;
    mat3 normal_matrix = u_normal_matrix;
#endif
#ifdef BILLBOARD
    // Face the camera about the node's origin, keeping the node's scale.
    vec3 world = model[3].xyz + u_cam_right * (a_position.x * length(model[0].xyz))
                              + u_cam_up * (a_position.y * length(model[1].xyz));
    v_normal = cross(u_cam_right, u_cam_up);
#ifdef NORMAL_MAP
    v_tangent = vec4(u_cam_right, 1.0);
#endif
#else
    vec3 world = (model * vec4(a_position, 1.0)).xyz;
    v_normal = normal_matrix * a_normal;
#ifdef NORMAL_MAP
    v_tangent = vec4(mat3(model) * a_tangent.xyz, a_tangent.w);
#endif
#endif
#ifdef VERTEX_LIT
    light_vertex(world, normalize(v_normal));
#elif defined(SHADOW_MAP)
    // The map is orthographic: no division, and linear across the triangle.
    v_shadow = (u_shadow_matrix * vec4(world, 1.0)).xyz;
    v_shadow_offset = mat3(u_shadow_matrix) * (normalize(v_normal) * u_shadow_normal_offset);
#endif
    v_world = world;
    v_uv = a_uv;
    gl_Position = u_view_proj * vec4(world, 1.0);
}
)GLSL";

// Everything that is the same for a whole draw (linear colours, roughness
// squared, light counts, which layers a material has) is worked out before
// the draw or chosen at compile time, so a pixel pays only for what it shows.
// Mesa's software rasteriser runs both sides of every branch (masked), so
// only what is compiled out is saved there; its cost is the code times the
// 4x4 blocks each triangle touches, occluded ones too when multisampled.
// Meshes of triangles smaller than a block are lit per vertex instead.
const char* const FRAGMENT_SOURCE = R"GLSL(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
#ifdef NORMAL_MAP
in vec4 v_tangent;
#endif
#if defined(SHADOW_MAP) && !defined(VERTEX_LIT)
centroid in vec3 v_shadow;
centroid in vec3 v_shadow_offset;
#endif
#ifdef VERTEX_LIT
in vec3 v_diffuse;
in vec3 v_specular;
in vec3 v_rim;
#endif
out vec4 o_color;

uniform vec4 u_albedo;            // sRGB, straight alpha
uniform vec3 u_albedo_linear;     // its colour in linear light
uniform sampler2D u_albedo_tex;   // premultiplied sRGB
uniform sampler2D u_normal_tex;
uniform float u_normal_strength;
uniform float u_metallic;
uniform vec3 u_f0_dielectric;     // specular reflectance of the non-metal part
uniform float u_alpha;            // GGX alpha (roughness squared)
uniform vec2 u_rim;               // strength and edge exponent
uniform float u_rim_tint;
uniform vec2 u_clearcoat;         // strength and GGX alpha of the coat
uniform vec3 u_emission;          // linear, energy applied
uniform float u_alpha_scissor;
uniform vec3 u_cam_pos;
uniform vec3 u_ambient;           // linear, energy applied
uniform vec3 u_dir_dir[3];        // direction of travel; the shadow's light first
uniform vec3 u_dir_color[3];      // linear, energy applied
uniform vec3 u_point_pos;
uniform vec3 u_point_color;
uniform float u_point_range;
uniform sampler2DShadow u_shadow_map;
uniform float u_shadow_bias;      // in shadow-map depth units
uniform vec2 u_shadow_radius;     // kernel half-width in shadow-map coordinates

const float PI = 3.14159265;
// Glass: opacity 0.04 face-on, rising by 0.62 towards the silhouette and by
// 0.7 with the streaks, never above 0.92.
const float GLASS_BASE = 0.04;
const float GLASS_FRESNEL = 0.62;
const float GLASS_FRESNEL_POWER = 2.2;
const float GLASS_STREAK = 0.7;
const float GLASS_MAX = 0.92;

// Close fits of the sRGB curves (within half an 8-bit step) that cost a few
// multiplies and square roots instead of pow().
vec3 to_linear(vec3 c) {
    return c * (c * (c * 0.305306011 + 0.682171111) + 0.012522878);
}
vec3 to_srgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);
    return max(0.585122381 * s1 + 0.783140355 * s2 - 0.368262736 * s3, 0.0);
}
float pow5(float x) {
    float x2 = x * x;
    return x2 * x2 * x;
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

#if !defined(SHADOW_PASS) && !defined(UNLIT) && !defined(VERTEX_LIT)
#ifdef SHADOW_MAP
// Four hardware comparisons, each a bilinear 2x2, half a kernel apart: a
// tent about two map texels wide. The map's texel is sized to the light's
// blur, so the filter's width is the softness.
float shadow_at() {
    vec3 p = v_shadow + (gl_FrontFacing ? v_shadow_offset : -v_shadow_offset);
    float ref = min(p.z - u_shadow_bias, 1.0);
    vec2 r = u_shadow_radius;
    return 0.25 * (texture(u_shadow_map, vec3(p.xy + vec2(-r.x, -r.y), ref))
                 + texture(u_shadow_map, vec3(p.xy + vec2(r.x, -r.y), ref))
                 + texture(u_shadow_map, vec3(p.xy + vec2(-r.x, r.y), ref))
                 + texture(u_shadow_map, vec3(p.xy + vec2(r.x, r.y), ref)));
}
#endif

struct Surface {
    vec3 n;
    vec3 v;
    float n_v;
    vec3 albedo;   // linear
    vec3 f0;
    float a;
};

// GGX distribution with a height-correlated Smith term in its cheap linear
// form; Schlick's Fresnel.
void add_light(Surface s, vec3 l, float n_l, vec3 radiance, inout vec3 diffuse, inout vec3 specular) {
#ifdef DIFFUSE_ONLY
    diffuse += radiance * n_l;
#else
    vec3 h = normalize(l + s.v);
    float n_h = max(dot(s.n, h), 0.0);
    float fw = pow5(1.0 - max(dot(l, h), 1e-4));
    vec3 f = s.f0 + (1.0 - s.f0) * fw;
    float a2 = s.a * s.a;
    float d = n_h * n_h * (a2 - 1.0) + 1.0;
    float dist = a2 / (PI * d * d);
    float vis = 0.5 / max(n_l * (s.n_v * (1.0 - s.a) + s.a) + s.n_v * (n_l * (1.0 - s.a) + s.a), 1e-5);
    float coat = 0.0;
#ifdef CLEARCOAT
    float ca2 = u_clearcoat.y * u_clearcoat.y;
    float cd = n_h * n_h * (ca2 - 1.0) + 1.0;
    coat = (0.04 + 0.96 * fw) * u_clearcoat.x;
    float l_h = max(dot(l, h), 1e-4);
    specular += radiance * n_l * coat * (ca2 / (PI * cd * cd)) * 0.25 / (l_h * l_h);
#endif
    diffuse += radiance * n_l * (1.0 - coat);
    specular += radiance * n_l * dist * vis * f * (1.0 - coat);
#endif
}
#endif

void main() {
#if defined(UNLIT) && defined(ALBEDO_TEX) && !defined(ALPHA_SCISSOR) && !defined(SHADOW_PASS)
    // Unlit and textured: the premultiplied texel times the tint is the answer.
    vec4 t = texture(u_albedo_tex, v_uv) * u_albedo;
#if defined(BLEND_ADD)
    vec3 c = t.rgb * u_albedo.a;
    o_color = vec4(c, max(c.r, max(c.g, c.b)));
#elif defined(BLEND_ALPHA)
    o_color = vec4(t.rgb * u_albedo.a, t.a);
#else
    o_color = vec4(t.rgb / max(t.a, 1e-4) * u_albedo.a, 1.0);
#endif
#else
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
#elif defined(VERTEX_LIT)
#ifdef ALBEDO_TEX
    vec3 albedo = to_linear(base.rgb);
#else
    vec3 albedo = u_albedo_linear;
#endif
    color = albedo * v_diffuse + v_specular;
#ifdef RIM
    color += v_rim * mix(vec3(1.0), albedo, u_rim_tint);
#endif
#ifdef EMISSION
    color += u_emission;
#endif
    color = to_srgb(color);
#else
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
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
    s.n_v = max(dot(n, s.v), 1e-4);
#ifdef GLASS
    float streak = 0.0;
#ifdef ALBEDO_TEX
    streak = texture(u_albedo_tex, v_uv).a;
#endif
    float facing = pow(1.0 - abs(dot(n, s.v)), GLASS_FRESNEL_POWER);
    s.albedo = to_linear(mix(u_albedo.rgb, vec3(1.0), streak));
    alpha = clamp(GLASS_BASE + GLASS_FRESNEL * facing + GLASS_STREAK * streak, 0.0, GLASS_MAX);
#elif defined(ALBEDO_TEX)
    s.albedo = to_linear(base.rgb);
#else
    s.albedo = u_albedo_linear;
#endif
    s.a = u_alpha;
    s.f0 = mix(u_f0_dielectric, s.albedo, u_metallic);
    vec3 diffuse = vec3(0.0), specular = vec3(0.0);
    vec3 reaching = vec3(0.0);  // light arriving at all, for the rim
#if DIR_COUNT > 0
    {
        vec3 l = -u_dir_dir[0];
        float n_l = dot(n, l);
        vec3 radiance = u_dir_color[0];
#ifdef SHADOW_MAP
        // Faces turned away from the key light need no shadow lookup.
        radiance *= n_l > 0.0 ? shadow_at() : 0.0;
#endif
        reaching += radiance;
        if (n_l > 0.0 && radiance != vec3(0.0)) add_light(s, l, n_l, radiance, diffuse, specular);
    }
#endif
#if DIR_COUNT > 1
    {
        vec3 l = -u_dir_dir[1];
        float n_l = dot(n, l);
        reaching += u_dir_color[1];
        if (n_l > 0.0) add_light(s, l, n_l, u_dir_color[1], diffuse, specular);
    }
#endif
#if DIR_COUNT > 2
    {
        vec3 l = -u_dir_dir[2];
        float n_l = dot(n, l);
        reaching += u_dir_color[2];
        if (n_l > 0.0) add_light(s, l, n_l, u_dir_color[2], diffuse, specular);
    }
#endif
#ifdef POINT_LIGHT
    {
        vec3 d = u_point_pos - v_world;
        float dist = length(d);
        float q = dist / max(u_point_range, 1e-4);
        q *= q;
        float k = clamp(1.0 - q * q, 0.0, 1.0);
        vec3 radiance = u_point_color * (k * k);
        vec3 l = d / max(dist, 1e-4);
        float n_l = dot(n, l);
        reaching += radiance;
        if (k > 0.0 && n_l > 0.0) add_light(s, l, n_l, radiance, diffuse, specular);
    }
#endif
    // Ambient light is diffuse only: with a transparent background there is
    // no surrounding for glossy surfaces to mirror.
    color = s.albedo * (1.0 - u_metallic) * (diffuse + u_ambient) + specular;
#ifdef RIM
    // Rim light hugs the silhouette whether or not the light reaches the
    // face; of the shadow's light, only what is not in shadow (faces turned
    // from it count as shadowed).
    float edge = pow(max(1e-4, 1.0 - s.n_v), u_rim.y);
    color += edge * u_rim.x * mix(vec3(1.0), s.albedo, u_rim_tint) * reaching;
#endif
#ifdef EMISSION
    color += u_emission;
#endif
    color = to_srgb(color);
#endif
    // Premultiplied output over a transparent clear.
#if defined(BLEND_ADD)
    // Additive: adds light; its alpha keeps the picture validly premultiplied.
    vec3 c = color * alpha;
    o_color = vec4(c, max(c.r, max(c.g, c.b)));
#elif defined(BLEND_ALPHA)
    o_color = vec4(color * alpha, alpha);
#else
    o_color = vec4(color, 1.0);
#endif
#endif
#endif
}
)GLSL";

// Needs no vertex buffer, since the corners come from gl_VertexID; the draw must be three vertices
// starting at 0. They work out as (-1, -1), (3, -1) and (-1, 3). The long edge passes through (1,
// 1), so the whole -1..1 square is covered, and with a single triangle there is no diagonal seam
// where pixels would be shaded twice.
const char* const RESOLVE_VERTEX_SOURCE = R"GLSL(
void main() {
    // One triangle that covers the view.
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    gl_Position = vec4(p, 0.0, 1.0);
}
)GLSL";

// Averages the samples of one texel by hand, as a multisampled texture can't be filtered. The
// texel is picked by window position, so source and target must line up pixel for pixel. Colour
// and alpha are averaged together, which suits premultiplied values: with 4 samples, one opaque
// white and three transparent, the result is 0.25 in all four channels, still validly
// premultiplied. SAMPLES is a compile-time constant supplied by resolve_program().
const char* const RESOLVE_FRAGMENT_SOURCE = R"GLSL(
uniform sampler2DMS u_albedo_tex;
out vec4 o_color;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec4 sum = vec4(0.0);
    for (int i = 0; i < SAMPLES; ++i) sum += texelFetch(u_albedo_tex, p, i);
    o_color = sum / float(SAMPLES);
}
)GLSL";

// Builds the text that goes in front of both mesh shader sources. Both stages must get the same
// text, because the #ifdefs decide which varyings one writes and the other reads.
QByteArray header(unsigned features) {
    // GLSL wants #version before anything but comments and white space, so the defines are
    // appended after it and the sources carry no #version of their own.
    QByteArray h = "#version 330 core\n";
    // A feature missing here would still get its own cache entry but compile as if it were off.
    // Some flags override others in the shaders: BLEND_ADD is tested before BLEND_ALPHA, and with
    // neither the output alpha is 1. UNLIT wins over VERTEX_LIT in the pixel shader. With GLASS,
    // ALBEDO_TEX supplies only the streaks, from the texture's alpha. SHADOW_PASS writes no useful
    // colour but keeps the ALPHA_SCISSOR discard, so cut-out texels leave no depth.
    const std::pair<unsigned, const char*> defs[] = {
        {ShaderLibrary::UNLIT, "UNLIT"},         {ShaderLibrary::GLASS, "GLASS"},
        {ShaderLibrary::ALBEDO_TEX, "ALBEDO_TEX"}, {ShaderLibrary::NORMAL_MAP, "NORMAL_MAP"},
        {ShaderLibrary::BILLBOARD, "BILLBOARD"}, {ShaderLibrary::INSTANCED, "INSTANCED"},
        {ShaderLibrary::ALPHA_SCISSOR, "ALPHA_SCISSOR"}, {ShaderLibrary::SHADOW_PASS, "SHADOW_PASS"},
        {ShaderLibrary::SHADOW_MAP, "SHADOW_MAP"},       {ShaderLibrary::POINT_LIGHT, "POINT_LIGHT"},
        {ShaderLibrary::BLEND_ALPHA, "BLEND_ALPHA"},     {ShaderLibrary::BLEND_ADD, "BLEND_ADD"},
        {ShaderLibrary::CLEARCOAT, "CLEARCOAT"},         {ShaderLibrary::RIM, "RIM"},
        {ShaderLibrary::EMISSION, "EMISSION"},         {ShaderLibrary::DIFFUSE_ONLY, "DIFFUSE_ONLY"},
        {ShaderLibrary::VERTEX_LIT, "VERTEX_LIT"},
    };
    // UNLIT | ALBEDO_TEX, for example, adds two lines, "#define UNLIT" and "#define ALBEDO_TEX".
    // The names get no value, so the shaders may test them only with #ifdef or defined(), not with
    // #if NAME.
    for (const auto& [bit, name] : defs)
        if (features & bit) h += QByteArray("#define ") + name + "\n";
    // The number of directional lights is a two-bit field in the mask rather than a flag, so it
    // ranges from 0 to 3 and can't exceed the u_dir_dir[3] arrays. A field of 2 compiles the
    // blocks for lights 0 and 1 and leaves out light 2. The line is written even for 0, because
    // the sources compare DIR_COUNT in #if, where GLSL doesn't treat an undefined name as 0.
    h += "#define DIR_COUNT " + QByteArray::number((features >> ShaderLibrary::DIR_COUNT_SHIFT) & 3u) + "\n";
    return h;
}

}  // namespace

// Makes no OpenGL call; programs are built when first asked for.
ShaderLibrary::ShaderLibrary(QOpenGLFunctions_3_3_Core* gl) : _gl(gl) {}

// Returns the averaging program for a sample count, or null if it failed to build. The pointer is
// borrowed from the cache.
ShaderLibrary::Program* ShaderLibrary::resolve_program(int samples) {
    // A stored null counts as found, so a shader that failed once is not compiled again on each
    // request.
    if (auto it = _resolves.find(samples); it != _resolves.end()) return it->get();
    auto p = std::make_shared<Program>();
    p->program = std::make_unique<QOpenGLShaderProgram>();
    // The count is compiled in, so each one needs its own program. Clamping to 1 keeps the shader
    // from dividing by zero; 0 and 1 yield the same source but sit under separate keys.
    const QByteArray h = "#version 330 core\n#define SAMPLES " + QByteArray::number(std::max(samples, 1)) + "\n";
    // The chain stops at the first failure, so linking is tried only when both stages compiled,
    // and the log read below belongs to the step that failed.
    if (!p->program->addShaderFromSourceCode(QOpenGLShader::Vertex, h + RESOLVE_VERTEX_SOURCE) ||
        !p->program->addShaderFromSourceCode(QOpenGLShader::Fragment, h + RESOLVE_FRAGMENT_SOURCE) ||
        !p->program->link()) {
        _error = QStringLiteral("resolve shader failed: %1").arg(p->program->log());
        _resolves.insert(samples, nullptr);
        return nullptr;
    }
    // Only one uniform is looked up here, so the other slots need a defined value. OpenGL silently
    // ignores a uniform set at location -1, while a stray number could hit a real one.
    p->loc.fill(-1);
    // Uses the same slot as in the mesh programs, though the sampler here is a sampler2DMS and
    // needs a multisampled texture bound to its unit.
    p->loc[U_ALBEDO_TEX] = p->program->uniformLocation("u_albedo_tex");
    // The cache shares ownership of the heap object, so the raw pointer returned next stays valid
    // when p goes out of scope and when later entries are added.
    _resolves.insert(samples, p);
    return p.get();
}

// Pointers handed out by program() and resolve_program() must not be used after this.
ShaderLibrary::~ShaderLibrary() = default;

// Returns the mesh program for an exact feature mask, or null if it failed to build. Each
// different mask is a separate compile, so a caller that sets bits with no effect on the picture
// pays for a duplicate program and an extra program switch.
ShaderLibrary::Program* ShaderLibrary::program(unsigned features) {
    // As in resolve_program(), a failed mask is found here as null, so callers must check the
    // result every time and not just on the first request.
    if (auto it = _programs.find(features); it != _programs.end()) return it->get();
    auto p = std::make_shared<Program>();
    p->program = std::make_unique<QOpenGLShaderProgram>();
    const QByteArray h = header(features);
    if (!p->program->addShaderFromSourceCode(QOpenGLShader::Vertex, h + VERTEX_SOURCE) ||
        !p->program->addShaderFromSourceCode(QOpenGLShader::Fragment, h + FRAGMENT_SOURCE) || !p->program->link()) {
        // Holds only the latest failure: a later one overwrites it, and a successful build doesn't
        // clear it. The mask is printed in decimal and identifies the variant that broke.
        _error = QStringLiteral("shader %1 failed: %2").arg(features).arg(p->program->log());
        _programs.insert(features, nullptr);
        return nullptr;
    }
    // Fills every slot, so no prior fill with -1 is needed. Uniforms that this variant compiles
    // out or never uses come back as -1, which lets a caller set the full list without knowing
    // which features are on.
    for (int i = 0; i < UNIFORM_COUNT; ++i) p->loc[size_t(i)] = p->program->uniformLocation(UNIFORM_NAMES[i]);
    // Stored only once the locations are complete, so a cached non-null program is ready to use.
    _programs.insert(features, p);
    return p.get();
}
