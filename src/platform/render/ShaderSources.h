/*
 * Holds the GLSL text of the mesh, sky, billboard and UI shaders as compile-time strings. A vertex
 * stage hands its v_ outputs to the fragment stage linked with it, so names and types must agree
 * on both sides; the billboard fragment stage serves two vertex stages, which therefore both write
 * v_uv and v_color. Attribute locations are fixed in the text and must match the vertex setup; the
 * mesh's i_model is a mat4 and takes locations 4 to 7. GLSL ES wants #version on the very first
 * line, so each string starts right after its opening parenthesis, and any #define has to go in
 * below that line.
 */
#pragma once
// GLSL ES 3.00 sources of the renderer's programs (see Renderer.h for the model).

namespace shaders {

// Meshes: per-vertex position/normal/uv/colour, per-instance model matrix.
inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in mat4 i_model;
uniform mat4 u_viewProj;
uniform vec4 u_baseST;
uniform highp vec3 u_cameraPos;
out vec3 v_toEye;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    vec4 world = i_model * vec4(a_position, 1.0);
    // Cofactor matrix: the inverse transpose up to scale, right for non-uniform
    // scale and cheap enough per vertex; the sign keeps mirrored instances right.
    mat3 m = mat3(i_model);
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float s = dot(m[0], cof[0]) < 0.0 ? -1.0 : 1.0;
    v_normal = cof * a_normal * s;
    // Unit at every vertex and left as interpolated: over a triangle seen from
    // metres away its length stays within a hair of one, and the fragment
    // stage saves a square root and a division.
    v_toEye = normalize(u_cameraPos - world.xyz);
    v_uv = a_uv * u_baseST.xy + u_baseST.zw;
    v_color = a_color;
    gl_Position = u_viewProj * world;
}
)";

// LIT and SPECULAR are chosen when the program is compiled, and SPECULAR has an effect only
// together with LIT. The normal is flipped on back faces, so both sides of a sheet are lit.
// u_toLight is used in dot products as it comes, so it must have unit length. Diffuse falls from 1
// facing the light to 0.25 side-on (ndl 0, wrap 0.5, squared) and 0 facing away. The rim is 0 seen
// head-on, about 0.03 when dot(n, v) is 0.5, and 0.25 at the silhouette. The step() drops
// highlights on surfaces turned away from the light.
inline constexpr const char* kMeshFragment = R"(#version 300 es
precision mediump float;
in vec3 v_toEye;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_baseMap;
uniform vec4 u_color;
uniform float u_emission;
uniform float u_specular;
uniform float u_shininess;
uniform vec3 u_toLight;
uniform vec3 u_lightColor;
uniform vec3 u_skyAmbient;
uniform vec3 u_groundAmbient;
out vec4 o_color;
void main() {
    vec4 albedo = texture(u_baseMap, v_uv) * u_color * v_color;
#ifdef LIT
    vec3 n = normalize(v_normal) * (gl_FrontFacing ? 1.0 : -1.0);
#ifdef SPECULAR
    vec3 v = normalize(v_toEye);  // a highlight is small and sharp: it needs the exact one
#else
    vec3 v = v_toEye;
#endif
    float ndl = dot(n, u_toLight);
    // Wrapped (half-Lambert, squared) diffuse: soft terminator, no pitch-black night side.
    float wrap = ndl * 0.5 + 0.5;
    float diffuse = wrap * wrap;
    vec3 ambient = mix(u_groundAmbient, u_skyAmbient, n.y * 0.5 + 0.5);
    vec3 lit = albedo.rgb * (ambient + u_lightColor * diffuse);
    // A faint sky-coloured rim keeps silhouettes readable against the sky.
    // clamp: in mediump dot() can land just above 1. Cubed by hand: a software
    // rasteriser runs pow() as a library call for every fragment.
    float edge = clamp(1.0 - dot(n, v), 0.0, 1.0);
    float rim = edge * edge * edge * 0.25;
    lit += u_skyAmbient * rim * (0.5 + 0.5 * wrap);
#ifdef SPECULAR
    // A program of its own, for the materials that have it: a software
    // rasteriser runs every branch for every fragment, pow() included.
    vec3 h = normalize(u_toLight + v);
    lit += u_lightColor * u_specular * pow(max(dot(n, h), 0.0), u_shininess) * step(0.0, ndl);
#endif
    vec3 rgb = lit + albedo.rgb * u_emission;
#else
    vec3 rgb = albedo.rgb * (1.0 + u_emission);
#endif
    o_color = vec4(rgb, albedo.a);
}
)";

// Full-screen gradient from one big triangle, no vertex buffer.
inline constexpr const char* kSkyVertex = R"(#version 300 es
out float v_t;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    v_t = p.y * 0.5 + 0.5;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// v_t runs from 0 at the bottom of the viewport to 1 at the top; the triangle's upper corner
// carries 2, but that part is clipped. Smoothstep flattens the blend at both ends, so the colour
// changes fastest at mid height: at v_t 0.25 the mix is about 0.16 of u_top, not 0.25. The vertex
// stage puts z equal to w, which is the far plane, so against a depth buffer cleared to 1 the sky
// passes a less-or-equal test but not a strict less.
inline constexpr const char* kSkyFragment = R"(#version 300 es
precision mediump float;
in float v_t;
uniform vec3 u_top;
uniform vec3 u_bottom;
out vec4 o_color;
void main() {
    o_color = vec4(mix(u_bottom, u_top, smoothstep(0.0, 1.0, v_t)), 1.0);
}
)";

// Camera-facing quads (particles, world text) and ground-aligned ones (blob
// shadows, whose corners come in already placed: offset 0).
inline constexpr const char* kBillboardVertex = R"(#version 300 es
layout(location = 0) in vec3 a_center;
layout(location = 1) in vec2 a_offset;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_viewProj;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_uv;
out vec4 v_color;
void main() {
    vec3 p = a_center + u_right * a_offset.x + u_up * a_offset.y;
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProj * vec4(p, 1.0);
}
)";

// u_mode 0: texture (font atlas, and the UI's images); 1: soft round spot from the quad's uv.
inline constexpr const char* kBillboardFragment = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_tex;
uniform int u_mode;
out vec4 o_color;
void main() {
    if (u_mode == 0) {
        o_color = texture(u_tex, v_uv) * v_color;
    } else {
        float r = length(v_uv * 2.0 - 1.0);
        float a = 1.0 - smoothstep(0.0, 1.0, r);
        o_color = vec4(v_color.rgb, v_color.a * a * a);
    }
}
)";

// The UI: pixels, origin bottom-left (drawn with the billboard fragment stage).
inline constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

}  // namespace shaders
