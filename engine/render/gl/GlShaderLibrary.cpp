/*
 * Turns the shader names that materials carry into GLSL programs. The sources are a few string
 * literals shared by the kinds, and a kind takes shape only through the #define lines put in front
 * of them. For a material slot, drawFor maps the name to a kind, lets the dissolve threshold swap
 * in a plain variant or drop the draw, and then settles blending and queue. program() takes such a
 * choice, compiles it on first use and keeps the result in _programs, the only state held by the
 * library object.
 */
#include "engine/render/gl/GlShaderLibrary.h"

#include "engine/render/Material.h"
#include "engine/render/Shader.h"

#include <string>

namespace engine::gl {

namespace {

// ---- shared vertex stage: world position, normal, uv, colour; the flag bends its cloth here ----
const char* VERTEX = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
#ifdef INSTANCED
layout(location = 4) in mat4 a_model;
layout(location = 8) in mat3 a_normalMatrix;
#define MODEL a_model
#define NORMAL_MATRIX a_normalMatrix
#else
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
#define MODEL u_model
#define NORMAL_MATRIX u_normalMatrix
#endif
uniform mat4 u_viewProj;
uniform float u_time;
#ifdef FLAG
uniform float _WaveSpeed;
uniform float _WaveAmplitude;
uniform float _WaveFrequency;
#endif
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_local;
void main() {
    vec3 p = a_position;
    vec3 n = a_normal;
#ifdef FLAG
    // Pinned at the pole edge (uv.x = 0); the free end swings the most.
    float reach = a_uv.x;
    float phase = a_uv.x * _WaveFrequency - u_time * _WaveSpeed;
    p.z += sin(phase) * _WaveAmplitude * reach;
    p.y += sin(phase * 0.5 + 1.3) * _WaveAmplitude * 0.25 * reach;
    n = normalize(n - vec3(cos(phase) * _WaveAmplitude * reach * _WaveFrequency * 0.5, 0.0, 0.0));
#endif
    vec4 world = MODEL * vec4(p, 1.0);
    v_world = world.xyz;
    v_normal = normalize(NORMAL_MATRIX * n);
    v_uv = a_uv;
    v_color = a_color;
    v_local = a_position;
    gl_Position = u_viewProj * world;
}
)";

// ---- shared fragment helpers: soft directional light, value noise ----
const char* FRAGMENT_COMMON = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_local;
out vec4 o_color;
uniform vec3 u_lightDir;    // towards the light
uniform vec3 u_lightColor;
uniform vec3 u_skyColor;
uniform vec3 u_groundColor;
uniform vec3 u_cameraPos;
uniform float u_time;
uniform sampler2D _MainTex;
uniform vec4 _Color;

vec3 surfaceNormal() {
    vec3 n = normalize(v_normal);
    return gl_FrontFacing ? n : -n;
}

// Wrapped diffuse keeps the shadow side readable; a hemisphere ambient and a faint rim separate
// small figures from the ground at phone scale.
vec3 shade(vec3 albedo, vec3 n, float gloss) {
    vec3 v = normalize(u_cameraPos - v_world);
    float wrap = clamp((dot(n, u_lightDir) + 0.4) / 1.4, 0.0, 1.0);
    vec3 ambient = mix(u_groundColor, u_skyColor, 0.5 + 0.5 * n.y);
    vec3 h = normalize(u_lightDir + v);
    float specular = pow(max(dot(n, h), 0.0), mix(8.0, 64.0, gloss)) * gloss * 0.25;
    float facing = 1.0 - max(dot(n, v), 0.0);
    float rim = facing * facing * facing * 0.18;
    return albedo * (ambient + u_lightColor * wrap * 0.8) + u_lightColor * specular + vec3(rim);
}

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }
float valueNoise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}
// 0..1, three octaves.
float fbm(vec2 p) { return (valueNoise(p) * 0.57 + valueNoise(p * 2.03 + 17.0) * 0.29 + valueNoise(p * 4.01 + 41.0) * 0.14); }

#if defined(LAND) || defined(FLOOR)
uniform vec4 _TargetTint;
uniform float _NoiseScale;
uniform sampler2D _NoiseTex;
uniform int u_hasNoiseTex;
// A threshold edge in 0.05..0.95, so that 0 leaves every fragment below the threshold untouched and
// 1 (or 1.1) reaches every fragment.
float noiseEdge() {
    float n = u_hasNoiseTex != 0 ? texture(_NoiseTex, v_world.xz * _NoiseScale).r : fbm(v_world.xz * _NoiseScale * 4.0);
    return mix(0.05, 0.95, clamp(n, 0.0, 1.0));
}
#endif
)";

// One #if/#elif chain picks the body, so the first matching flag wins and the order counts: FLOOR
// with PLAIN has to be tested before FLOOR alone, or a plain floor would run the noise and the
// discard. In the LAND branch the blend runs over 0.05 of edge: with _NoseThreshold 0.5, an edge
// of 0.525 gives k = 0, 0.5 gives 0.5 and the full seam, and 0.475 gives 1.
const char* FRAGMENT_MAIN = R"(
#ifdef LIT
uniform float _Glossiness;
#endif
#ifdef LAND
uniform float _NoseThreshold;
#endif
#ifdef FLOOR
uniform float _NoseAlphaThreshold;
#endif
#ifdef RING
uniform float _NoseThreshold;
#endif
#ifdef VERTEX_COLOR
uniform int u_roundSprite;
#endif
#ifdef SEA
uniform sampler2D u_noise;
// cos within 0.001: a parabola through the turn, refined once. A software rasteriser's cos reduces the
// angle and runs a long polynomial for every pixel of the sea.
float waveCos(float x) {
    float turn = fract(x * 0.15915494 + 0.75) - 0.5;
    float y = turn * (8.0 - 16.0 * abs(turn));
    return y * (0.775 + 0.225 * abs(y));
}
#endif
void main() {
#ifdef UNTEXTURED
    vec4 base = _Color * v_color;
#else
    vec4 base = _Color * texture(_MainTex, v_uv) * v_color;
#endif
#if defined(LIT)
    o_color = vec4(shade(base.rgb, surfaceNormal(), _Glossiness), base.a);
#elif defined(UNLIT)
    if (base.a < 0.01) discard;
    o_color = base;
#elif defined(LAND)
#ifdef PLAIN
    float k = step(0.5, _NoseThreshold);
#else
    float edge = noiseEdge();
    float k = clamp((_NoseThreshold - edge) / 0.05 + 0.5, 0.0, 1.0);
#endif
    vec3 albedo = mix(base.rgb, _TargetTint.rgb, k);
    albedo += vec3(0.12) * (1.0 - abs(k * 2.0 - 1.0));  // a light seam where the colour advances
    o_color = vec4(shade(albedo, surfaceNormal(), 0.2), 1.0);
#elif defined(FLOOR) && defined(PLAIN)
    o_color = vec4(shade(base.rgb * _TargetTint.rgb, surfaceNormal(), 0.1), base.a);
#elif defined(FLOOR)
    float edge = noiseEdge();
    if (edge < _NoseAlphaThreshold) discard;
    vec3 albedo = base.rgb * _TargetTint.rgb;
    float seam = 1.0 - smoothstep(0.0, 0.04, edge - _NoseAlphaThreshold);
    albedo = mix(albedo, vec3(1.0), seam * step(0.001, _NoseAlphaThreshold) * 0.6);
    o_color = vec4(shade(albedo, surfaceNormal(), 0.1), base.a);
#elif defined(FLAG)
    o_color = vec4(shade(base.rgb, surfaceNormal(), 0.1), base.a);
#elif defined(RING)
    // Share of the turn around the local y axis, starting at +z and running clockwise from above.
    float turn = fract(atan(v_local.x, v_local.z) / 6.2831853 + 1.0);
    if (turn > _NoseThreshold || _NoseThreshold <= 0.0) discard;
    o_color = _Color * v_color;
#elif defined(SEA)
    vec2 p = v_world.xz;
    float t = u_time;
    // One fetch of the baked noises: two for the ripples at 0.6 a unit, and the crests' coarser one,
    // 37 cells where the ripples have 64 (0.35 a unit), all drifting together.
    vec4 noise = texture(u_noise, (p * 0.6 + t * 0.3) / 64.0);
    // The waves live in the normal, so a two-triangle plane still moves.
    vec2 slope = vec2(0.0);
    float diagonal = waveCos((p.x + p.y) * 0.9 + t * 1.7);
    slope += 0.10 * vec2(waveCos(p.x * 0.45 + t * 1.1), 0.0);
    slope += 0.08 * vec2(0.0, waveCos(p.y * 0.38 - t * 0.9));
    slope += 0.05 * vec2(diagonal, diagonal);
    slope += 0.04 * (noise.rg - 0.5);
    vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
    float crest = smoothstep(0.55, 0.8, noise.b);
    vec3 albedo = mix(base.rgb, base.rgb * 1.35 + 0.08, crest * 0.35);
    vec3 v = normalize(u_cameraPos - v_world);
    // Powers by products: a software rasteriser pays a log and an exp for each pow.
    float facing = 1.0 - max(dot(n, v), 0.0);
    float facing2 = facing * facing;
    float fresnel = facing2 * facing2;
    vec3 h = normalize(u_lightDir + v);
    float s1 = max(dot(n, h), 0.0);
    float s2 = s1 * s1, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16;
    float specular = s32 * s32 * s16 * 0.6;
    vec3 c = albedo * (0.55 + 0.45 * max(dot(n, u_lightDir), 0.0)) + u_lightColor * specular + u_skyColor * fresnel * 0.3;
    o_color = vec4(c, 1.0);
#elif defined(VERTEX_COLOR)
    if (u_roundSprite != 0) base.a *= 1.0 - smoothstep(0.55, 1.0, length(v_uv * 2.0 - 1.0));
    if (base.a < 0.004) discard;
    o_color = base;
#endif
}
)";

// Positions arrive in screen pixels, already transformed on the CPU, and are only scaled to clip
// space: on a screen 800 wide, x = 200 becomes -0.5. y is not flipped, so it grows upwards. The
// attribute locations match the 3D vertex stage, with the normal at 1 left out.
const char* UI_VERTEX = R"(
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform vec2 u_screenSize;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position.xy / u_screenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Images and glyphs share this program. For the atlas, the red channel becomes the alpha of a
// white texel, so the vertex colour alone tints the text. Alpha is not multiplied into the colour
// here; the blend function does that.
const char* UI_FRAGMENT = R"(
in vec2 v_uv;
in vec4 v_color;
out vec4 o_color;
uniform sampler2D u_texture;
uniform int u_alphaTexture;  // glyph atlas: one channel of coverage
void main() {
    vec4 t = texture(u_texture, v_uv);
    if (u_alphaTexture != 0) t = vec4(1.0, 1.0, 1.0, t.r);
    o_color = t * v_color;
}
)";

// The returned text is pasted between the #version line and the sources, so each line in it has to
// end with a newline. A new kind needs an entry here and in nameOf, and a name in kindOf if
// materials are to reach it.
const char* defineFor(ProgramKind kind) {
    switch (kind) {
        case ProgramKind::Lit: return "#define LIT\n";
        case ProgramKind::Unlit: return "#define UNLIT\n";
        case ProgramKind::Land: return "#define LAND\n";
        case ProgramKind::Floor: return "#define FLOOR\n";
        // LAND stays defined so that the same branch and uniforms apply. PLAIN replaces the noise
        // by step(0.5, _NoseThreshold): a threshold of 0.01 gives the base colour, 0.99 the target
        // tint.
        case ProgramKind::LandPlain: return "#define LAND\n#define PLAIN\n";
        case ProgramKind::FloorPlain: return "#define FLOOR\n#define PLAIN\n";
        // FLAG bends the cloth in the vertex stage; LIT comes first in the fragment chain, so the
        // cloth is shaded with _Glossiness.
        case ProgramKind::Flag: return "#define FLAG\n#define LIT\n";
        case ProgramKind::CooldownRing: return "#define RING\n";
        case ProgramKind::Sea: return "#define SEA\n";
        case ProgramKind::VertexColor: return "#define VERTEX_COLOR\n";
        // Ui lands here: its own pair of sources tests no flags.
        default: return "";
    }
}

// The label handed to GlProgram. The instanced and untextured variants of a kind share it, so it
// does not tell them apart.
const char* nameOf(ProgramKind kind) {
    switch (kind) {
        case ProgramKind::Lit: return "Lit";
        case ProgramKind::Unlit: return "Unlit";
        case ProgramKind::Land: return "Land";
        case ProgramKind::Floor: return "Floor";
        case ProgramKind::LandPlain: return "LandPlain";
        case ProgramKind::FloorPlain: return "FloorPlain";
        case ProgramKind::Flag: return "Flag";
        case ProgramKind::CooldownRing: return "CooldownRing";
        case ProgramKind::Sea: return "Sea";
        case ProgramKind::VertexColor: return "VertexColor";
        case ProgramKind::Ui: return "Ui";
        default: return "?";
    }
}

}  // namespace

// Can be called repeatedly: once the name is found, the existing declaration stays as it is.
void GlShaderLibrary::declareWindowShaders() {
    if (Shader::find(SEA_SHADER)) return;
    ShaderProperty color{"_Color", ShaderPropertyType::Color};
    color.defaultColor = Color(0.12f, 0.42f, 0.72f, 1.0f);
    // These are the two material properties that the SEA branch multiplies into its base colour.
    Shader::declare({SEA_SHADER, {color, ShaderProperty{"_MainTex", ShaderPropertyType::Texture}}});
}

// Matches the whole name, case included, so "borderline/land" would fall through to Lit. It never
// yields Ui or the plain kinds; the plain ones come from variantFor.
ProgramKind GlShaderLibrary::kindOf(std::string_view name) {
    if (name == "Borderline/Land") return ProgramKind::Land;
    if (name == "Borderline/Floor") return ProgramKind::Floor;
    if (name == "Borderline/Flag") return ProgramKind::Flag;
    if (name == "Borderline/CooldownRing") return ProgramKind::CooldownRing;
    if (name == SEA_SHADER) return ProgramKind::Sea;
    // Both names share one kind, because whether the texture is sampled is decided separately by
    // the untextured flag.
    if (name == "Unlit/Color" || name == "Unlit/Texture") return ProgramKind::Unlit;
    if (name == "Sprites/Default" || name == "Particles/Unlit") return ProgramKind::VertexColor;
    return ProgramKind::Lit;
}

// The limits sit just inside the exact ones. At 0.02 the lowest edge gives (0.02 - 0.05) / 0.05 +
// 0.5 = -0.1, clamped to 0; at 0.98 the highest gives (0.98 - 0.95) / 0.05 + 0.5 = 1.1, clamped to
// 1. A wider limit such as 0.04 would visibly drop the first specks of the new colour.
ProgramKind GlShaderLibrary::variantFor(ProgramKind kind, float threshold) {
    // The noise edge lies in 0.05..0.95 and the land's blend is 0.05 wide around the threshold, so
    // below 0.025 or above 0.975 every pixel is wholly one colour; the floor's first cut is at 0.05
    // and its seam shows only from 0.001.
    if (kind == ProgramKind::Land && (threshold < 0.02f || threshold > 0.98f)) return ProgramKind::LandPlain;
    // Only the low end has a plain floor; the high end is handled by drawsNothing.
    if (kind == ProgramKind::Floor && threshold < 0.001f) return ProgramKind::FloorPlain;
    return kind;
}

// The comparison is strict: at exactly 0.95 a fragment whose edge is 0.95 still survives the
// shader's own "less than" test.
bool GlShaderLibrary::drawsNothing(ProgramKind kind, float threshold) {
    // The noise edge never passes 0.95, and a fragment below the threshold is discarded.
    return kind == ProgramKind::Floor && threshold > 0.95f;
}

// Each step builds on the one before: the kind, then the threshold, then blending, then the queue
// that defaults by blending. A null material ends up as Lit, untextured, in queue 2000.
std::optional<DrawChoice> GlShaderLibrary::drawFor(const Material* material, bool streamed) {
    DrawChoice d;
    // Streamed geometry ignores the material's shader name. Its kind is then VertexColor, so both
    // threshold branches below are skipped.
    d.kind = streamed ? ProgramKind::VertexColor : kindOf(material ? material->shaderName() : "Standard");
    if (material && d.kind == ProgramKind::Land) {
        // The threshold is read on each call, so a land being recoloured moves from LandPlain to
        // Land and back to LandPlain as its value climbs from 0 to 1.
        d.kind = variantFor(d.kind, material->getFloat("_NoseThreshold"));
    } else if (material && d.kind == ProgramKind::Floor) {
        const float threshold = material->getFloat("_NoseAlphaThreshold");
        if (drawsNothing(d.kind, threshold)) return std::nullopt;
        d.kind = variantFor(d.kind, threshold);
    }
    // Stays null for a shader name that was never declared, which then counts as not transparent.
    const ShaderDescription* description = material ? Shader::find(material->shaderName()) : nullptr;
    d.blended = blended(d.kind) || (description && description->transparent);
    d.untextured = !material || !material->mainTexture();
    d.queue = material ? material->renderQueue() : 2000;
    // A negative queue means that the material chose none, so blended draws go to 3000 and opaque
    // ones to 2000.
    if (d.queue < 0) d.queue = d.blended ? 3000 : 2000;
    // A late queue forces blending even on an opaque kind, such as a Lit material at 3000. It does
    // not work the other way: a ring placed at 2000 still blends.
    if (d.queue >= 2500) d.blended = true;
    return d;
}

bool GlShaderLibrary::blended(ProgramKind kind) {
    // The floor dissolves by discarding, so it stays opaque and leaves depth for the lines drawn over it.
    return kind == ProgramKind::CooldownRing || kind == ProgramKind::VertexColor;
}

// Floor and FloorPlain have to agree here, or back faces would appear or vanish as the threshold
// crosses 0.001. For the shaded kinds, surfaceNormal() in the fragment stage turns the normal
// round on back faces.
bool GlShaderLibrary::doubleSided(ProgramKind kind) {
    return kind == ProgramKind::Flag || kind == ProgramKind::CooldownRing || kind == ProgramKind::VertexColor ||
           kind == ProgramKind::Floor || kind == ProgramKind::FloorPlain || kind == ProgramKind::Unlit;
}

// Each kind owns four neighbouring slots: Land is 2, so its instanced and untextured variant sits
// at 2 * 4 + 1 + 2 = 11. The reference stays valid as long as the library, since a filled slot is
// not replaced. Slots are filled without a lock, so threads need a library each.
const GlProgram& GlShaderLibrary::program(ProgramKind kind, bool instanced, bool untextured) {
    auto& slot = _programs[static_cast<std::size_t>(kind) * VARIANTS + (instanced ? 1 : 0) + (untextured ? 2 : 0)];
    if (!slot) {
        // GLSL wants #version ahead of everything else, and the defines have to precede the code
        // that tests them. Both stages get the same header, so they agree on the variant.
        const std::string header = std::string("#version 330 core\n") + (instanced ? "#define INSTANCED\n" : "") +
                                   (untextured ? "#define UNTEXTURED\n" : "") + defineFor(kind);
        // FRAGMENT_COMMON has to come before FRAGMENT_MAIN, because GLSL needs shade() and
        // noiseEdge() declared before they are called.
        if (kind == ProgramKind::Ui)
            slot = std::make_unique<GlProgram>(nameOf(kind), header + UI_VERTEX, header + UI_FRAGMENT);
        else
            slot = std::make_unique<GlProgram>(nameOf(kind), header + VERTEX, header + FRAGMENT_COMMON + FRAGMENT_MAIN);
    }
    return *slot;
}

}  // namespace engine::gl
