/*
 * Holds the GLSL text for three vertex and fragment pairs: meshes, camera-facing quads and trail
 * ribbons. In each pair the vertex shader places a point with uViewProj and hands values to the
 * fragment shader, so the out and in names and types must stay matched. The strings carry no
 * #version line, and the mesh fragment shader tests MODE without defining it, so the code that
 * compiles them has to put both in front. Attribute locations are fixed in the text, and the
 * vertex buffers must be laid out to agree with them.
 */
#include "platform/render/GlShaders.h"

namespace sky::glsl {

// With SKINNED the matrix comes from uBones and aM0 to aM3 go unread; adding 0.5 before the cast
// rounds the float bone index, which must lie in 0..23. The normal shortcut holds for rotation and
// scale without shear: with a scale of 2 along x, the normal's x is divided by 4 and then doubled
// by the matrix, leaving the 1/2 an inverse-transpose gives. The 1e-8 floor avoids dividing by
// zero when an axis is flattened.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in float aBone;
layout(location = 4) in vec4 aM0;
layout(location = 5) in vec4 aM1;
layout(location = 6) in vec4 aM2;
layout(location = 7) in vec4 aM3;
layout(location = 8) in vec4 aColor;
layout(location = 9) in vec4 aExtra;
uniform mat4 uViewProj;
#ifdef SKINNED
uniform mat4 uBones[24];
#endif
out vec3 vWorld;
out vec3 vNormal;
out vec3 vLocal;
out vec3 vLocalNormal;
out vec4 vColor;
flat out vec4 vExtra;
void main() {
#ifdef SKINNED
    mat4 m = uBones[int(aBone + 0.5)];
#else
    mat4 m = mat4(aM0, aM1, aM2, aM3);
#endif
    vec4 w = m * vec4(aPos, 1.0);
    // Inverse-transpose of a rotation times a scale: divide by the squared scale.
    vec3 s2 = vec3(dot(m[0].xyz, m[0].xyz), dot(m[1].xyz, m[1].xyz), dot(m[2].xyz, m[2].xyz));
    vNormal = normalize(mat3(m) * (aNormal / max(s2, vec3(1e-8))));
    vWorld = w.xyz;
    vLocal = aPos;
    vLocalNormal = aNormal;
    vColor = aColor;
    vExtra = aExtra;
    gl_Position = uViewProj * w;
}
)";

const char* const kMeshFragment = R"(
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec3 vLocal;
in vec3 vLocalNormal;
in vec4 vColor;
flat in vec4 vExtra;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec3 uFog;  // start, 1 / (end - start), on
uniform float uAlpha;  // 1 but for things drawn see-through
out vec4 oColor;

vec3 Fogged(vec3 c) {
    float d = length(vWorld - uCamPos);
    float f = uFog.z * clamp((d - uFog.x) * uFog.y, 0.0, 1.0);
    return mix(c, uFogColor, f);
}
vec3 Lit(vec3 base, vec3 n) {
    float diffuse = max(dot(n, -uLightDir), 0.0);
    // Sky above, street below: a little more ambient on upward faces.
    vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
    return base * (ambient + uLightColor * diffuse);
}
float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }

void main() {
    vec3 n = normalize(vNormal);
#if MODE == 0
    oColor = vec4(Fogged(Lit(vColor.rgb, n) + vExtra.rgb), uAlpha);
#elif MODE == 1
    oColor = vec4(Fogged(vColor.rgb), uAlpha);
#elif MODE == 2
    // Snap the interpolated normal: the window hash below magnifies its last-bit noise.
    vec3 ln = floor(vLocalNormal + 0.5);
    vec3 size = vExtra.xyz;
    vec3 lp = (vLocal + 0.5) * size;  // world units from the building's lower corner
    vec3 base = vColor.rgb;
    vec3 emit = vec3(0.0);
    if (abs(ln.y) < 0.5) {
        bool sideX = abs(ln.x) > 0.5;
        float u = sideX ? lp.z : lp.x;
        float width = sideX ? size.z : size.x;
        vec2 g = vec2(u, lp.y) / vec2(2.0, 2.8);
        vec2 id = floor(g);
        vec2 f = fract(g);
        float inside = step(0.2, f.x) * step(f.x, 0.8) * step(0.22, f.y) * step(f.y, 0.82);
        inside *= step(1.0, id.y) * step(0.5, u) * step(u, width - 0.5) * step(lp.y, size.y - 1.2);
        // Where a window cell shrinks to a few pixels (far off, or a front seen edge on down
        // the street) its pattern can only alias into crawling stripes: fade it into the
        // wall's average look, windows and all, before that.
        vec2 cellsPerPixel = fwidth(g);
        float detail = clamp(2.0 - 6.0 * max(cellsPerPixel.x, cellsPerPixel.y), 0.0, 1.0);
        vec3 averageBase = mix(base, base * 0.3 + vec3(0.06, 0.09, 0.14), 0.36 * 0.62);
        vec3 averageEmit = vec3(0.13, 0.11, 0.07);
        if (inside > 0.5) {
            float h = Hash(id + vec2(vExtra.w * 91.0 + ln.x * 3.0, ln.z * 7.0));
            if (h > 0.62) {
                emit = mix(vec3(1.0, 0.82, 0.45), vec3(0.75, 0.9, 1.0), step(0.9, h)) * 0.95;
                base = vec3(0.0);
            } else {
                base = base * 0.3 + vec3(0.06, 0.09, 0.14);
            }
        }
        base = mix(averageBase, base, detail);
        emit = mix(averageEmit, emit, detail);
    } else {
        base *= 0.75;
    }
    oColor = vec4(Fogged(Lit(base, n) + emit), uAlpha);
#else
    // Glow: drawn additively; fog only dims it so far-off glows do not punch through.
    float d = length(vWorld - uCamPos);
    float f = uFog.z * clamp((d - uFog.x) * uFog.y, 0.0, 1.0);
    oColor = vec4(vColor.rgb * vColor.a * (1.0 - 0.8 * f), 1.0);
#endif
}
)";

// Corners at +-0.5 make the sizes full widths and vUv run from -1 to 1. The z factor scales only
// the sideways offset, so 0.5 draws the whole shape at half width and -1 mirrors it. A negative
// factor also reverses the quad's winding, which matters if faces are culled.
const char* const kBillboardVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 4) in vec4 aCentreShape;
layout(location = 5) in vec4 aSizeFlipSpin;
layout(location = 6) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec2 vUv;
out vec4 vColor;
out float vShape;
out vec3 vWorld;
void main() {
    vec2 c = aCorner;
    vec3 p = aCentreShape.xyz + uCamRight * (c.x * aSizeFlipSpin.x * aSizeFlipSpin.z) +
             uCamUp * (c.y * aSizeFlipSpin.y);
    vUv = c * 2.0;
    vColor = aColor;
    vShape = aCentreShape.w;
    vWorld = p;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

// Shapes are cut from the quad by formulas in vUv. The additive branch returns before the cut-out
// and fog; its glow falls as (1 - r) squared, so 0.25 is left at r = 0.5. Otherwise alpha is a
// yes-or-no mask: failing pixels are discarded and the rest come out opaque. StarMask measures its
// angle from straight up, so one tip points up; tips reach r0 and notches 0.24 * r0. A shape
// number without its own branch draws the chevron. The 0.0001 in the coin's shade keeps normalize
// off a zero vector at the centre.
const char* const kBillboardFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
in float vShape;
in vec3 vWorld;
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec3 uFog;
uniform float uAdditive;
out vec4 oColor;

float Segment(vec2 p, vec2 a, vec2 b) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h);
}
float StarMask(vec2 p, float r0) {
    float a = atan(p.x, p.y);
    float r = length(p);
    return step(r, r0 * (0.62 + 0.38 * cos(5.0 * a)));
}

void main() {
    vec2 p = vUv;
    float r = length(p);
    int shape = int(vShape + 0.5);
    vec3 c = vColor.rgb;
    float alpha = 1.0;
    if (uAdditive > 0.5) {
        float glow = pow(max(0.0, 1.0 - r), 2.0);
        oColor = vec4(c * vColor.a * glow, 1.0);
        return;
    }
    if (shape == 0) {  // circle
        alpha = step(r, 1.0);
        c *= 0.85 + 0.15 * (1.0 - r);
    } else if (shape == 1) {  // coin
        alpha = step(r, 0.96);
        float shade = 0.85 + 0.25 * dot(normalize(p + vec2(0.0001)), vec2(-0.6, 0.8)) * r;
        if (r > 0.76) c *= 0.72;
        else if (StarMask(p, 0.52) > 0.5) c = mix(c, vec3(1.0, 0.98, 0.8), 0.55);
        c *= shade;
    } else if (shape == 2) {  // pizza slice, point down
        float y = p.y;
        float halfWidth = (y + 0.92) / 1.7 * 0.85;
        alpha = step(abs(p.x), halfWidth) * step(-0.92, y) * step(y, 0.78 - 0.25 * p.x * p.x);
        vec3 cheese = c;
        vec3 crust = vec3(0.78, 0.45, 0.16);
        c = y > 0.55 - 0.25 * p.x * p.x ? crust : cheese;
        float pep = min(min(length(p - vec2(-0.22, 0.25)), length(p - vec2(0.24, 0.18))),
                        length(p - vec2(0.0, -0.25)));
        if (pep < 0.15 && y < 0.5) c = vec3(0.8, 0.12, 0.1);
    } else if (shape == 3) {  // question mark on a badge
        alpha = step(r, 0.97);
        if (r > 0.84) c = vec3(1.0);
        vec2 q = p - vec2(0.0, 0.24);
        float arc = abs(length(q) - 0.3);
        bool lowerLeft = q.x < 0.0 && q.y < 0.0;
        float glyph = (!lowerLeft && arc < 0.11) ? 1.0 : 0.0;
        glyph = max(glyph, step(Segment(p, vec2(0.0, -0.06), vec2(0.0, -0.3)), 0.11));
        glyph = max(glyph, step(length(p - vec2(0.0, -0.58)), 0.13));
        if (glyph > 0.5) c = vec3(1.0);
    } else if (shape == 4) {  // star
        alpha = StarMask(p, 1.0);
    } else if (shape == 5) {  // ring
        alpha = step(r, 1.0) * step(0.72, r);
    } else {  // upward chevron
        float d = p.y + abs(p.x) * 0.9;
        alpha = step(0.05, d) * step(d, 0.5) * step(abs(p.x), 0.85);
    }
    if (alpha < 0.5) discard;
    float dist = length(vWorld - uCamPos);
    float f = uFog.z * clamp((dist - uFog.x) * uFog.y, 0.0, 1.0);
    oColor = vec4(mix(c, uFogColor, f), 1.0);
}
)";

// Trail points arrive in world space, so no model matrix is applied.
const char* const kTrailVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The interpolated vertex colour goes out untouched, alpha included, so any fading along the
// ribbon must already be in the vertices.
const char* const kTrailFragment = R"(
precision mediump float;
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";

}  // namespace sky::glsl
