/*
 * Holds the GLSL text of a frame's passes as string constants. Depth drawn from a light's view by
 * the shadow pair is what the lit fragment stage tests its surfaces against. The lit scene and its
 * depth picture then feed the screen passes, which share one vertex stage and meet in the
 * composite. The lit fragment text has no version line, so one must be put in front together with
 * the variant's defines, while WORLD_SPACE has to go in after the lit vertex text's own first
 * line. Attribute locations, varyings and uniform names tie the stages to each other and to the
 * calling code, so they must change together.
 */
#pragma once
// GLSL sources of the GL renderer.

namespace roost::gl_shaders {

// Per-instance data arrives as vertex attributes: from an instance buffer
// when a batch of meshes is drawn at once, or as constant attribute values
// when one mesh is drawn alone.
inline const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iLights;
layout(location = 9) in vec4 iAmbientLow;    // corners at z low: (x0 y0, x1 y0, x0 y1, x1 y1)
layout(location = 10) in vec4 iAmbientHigh;  // the same at z high
layout(location = 11) in float aAmbient;     // per vertex, or negative: none
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec2 uTiling;
uniform float uOutline;
uniform vec3 uBoundsMin;
uniform vec3 uBoundsInvSize;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vLight;
out float vAmbient;
flat out vec4 vColor;
flat out ivec4 vLights;
void main() {
#ifdef WORLD_SPACE
  // Merged chunks are already in the world, with unit normals.
  vec4 w = vec4(aPos + aNormal * uOutline, 1.0);
  vNormal = aNormal;
#else
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  // The cofactors of the placement: the inverse transpose up to a positive
  // or negative scale, which the normalising and the sign take out.
  vec3 c0 = iModel0.xyz, c1 = iModel1.xyz, c2 = iModel2.xyz;
  mat3 nm = mat3(cross(c1, c2), cross(c2, c0), cross(c0, c1));
  nm *= sign(dot(c0, nm[0]));  // a mirrored placement keeps its normals outward
  vec4 w = model * vec4(aPos + aNormal * uOutline, 1.0);
  vNormal = normalize(nm * aNormal);
#endif
  vWorld = w.xyz;
  vUv = aUv * uTiling;
  vLight = uLightViewProj * w;
  vec3 t = clamp((aPos - uBoundsMin) * uBoundsInvSize, 0.0, 1.0);
  vec4 a = mix(iAmbientLow, iAmbientHigh, t.z);
  vAmbient = aAmbient >= 0.0 ? aAmbient : mix(mix(a.x, a.y, t.x), mix(a.z, a.w, t.x), t.y);
  vColor = iColor;
  vLights = ivec4(iLights + 0.5);
  gl_Position = uViewProj * w;
}
)";

// Built in variants, each on first use, by what a draw needs: ALPHA_CLIP
// for textured or see-through surfaces (without it a software rasteriser
// rejects hidden fragments by depth before shading), TEXTURED, UNLIT,
// SUN_SHADOW (SHADOW_WIDE or SHADOW_HARD for its other filters), LOCAL_LIGHTS (with SPOT_SHADOW when a lamp's shadow
// map is bound) and FOG. A software rasteriser runs both sides of a branch, so a switch tested at run time would cost
// every fragment the lamps' loop and the shadow taps even where they are off.
inline const char* kLitFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vLight;
in float vAmbient;
flat in vec4 vColor;
flat in ivec4 vLights;
out vec4 fragColor;
uniform sampler2D uTex;
uniform int uHasSun;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uBands;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform vec3 uEye;
uniform int uFogMode;   // 0 linear, 1 exp, 2 exp squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // start, end, density
uniform vec4 uLightPos[32];    // xyz, range
uniform vec4 uLightColor[32];  // rgb times intensity, cone outer cosine
uniform vec4 uLightDir[32];    // xyz, cone inner cosine
uniform int uSpotShadow;       // the light whose shadow map is bound, or -1
uniform mat4 uSpotViewProj;
uniform sampler2DShadow uSpotShadowMap;
uniform float uSpotShadowTexel;

#ifdef SPOT_SHADOW
float SpotShadow() {
  vec4 c = uSpotViewProj * vec4(vWorld, 1.0);
  if (c.w <= 0.0) return 1.0;
  vec3 p = c.xyz / c.w * 0.5 + 0.5;
  if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
  // Four filtered taps: a lamp's shadow is softer at its edge than the sun's.
  float sum = 0.0;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      sum += texture(uSpotShadowMap, vec3(p.xy + (vec2(x, y) - 0.5) * uSpotShadowTexel, p.z - 0.0005));
  return sum / 4.0;
}
#endif

float SunShadow(float ndl) {
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
  // Slope-scaled bias against acne. Every tap is a 2 x 2 filtered test.
  float bias = 0.0008 + 0.002 * (1.0 - clamp(ndl, 0.0, 1.0));
  float z = p.z - bias;
#if defined(SHADOW_WIDE)
  // 16 taps: an edge five texels wide.
  float sum = 0.0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) sum += texture(uShadowMap, vec3(p.xy + (vec2(x, y) - 1.5) * uShadowTexel, z));
  return sum / 16.0;
#elif defined(SHADOW_HARD)
  return texture(uShadowMap, vec3(p.xy, z));
#else
  // Four taps half a texel off the point: an edge three texels wide, at a
  // quarter of the wide filter's cost (a software rasteriser pays for every
  // tap of every fragment).
  vec2 d = vec2(0.5 * uShadowTexel, -0.5 * uShadowTexel);
  return 0.25 * (texture(uShadowMap, vec3(p.xy + d.xx, z)) + texture(uShadowMap, vec3(p.xy + d.xy, z)) +
                 texture(uShadowMap, vec3(p.xy + d.yx, z)) + texture(uShadowMap, vec3(p.xy + d.yy, z)));
#endif
}

float Band(float light) {
  if (uBands <= 0) return light;
  float b = float(uBands);
  float x = light * b;
  return (floor(x) + smoothstep(0.35, 0.65, fract(x))) / b;
}

#ifdef LOCAL_LIGHTS
vec3 LocalLights(vec3 n) {
  vec3 sum = vec3(0.0);
  for (int k = 0; k < 4; ++k) {
    int i = vLights[k];
    if (i < 0) break;
    vec3 d = uLightPos[i].xyz - vWorld;
    float dist = length(d);
    float r = uLightPos[i].w;
    if (dist >= r) continue;
    vec3 l = d / max(dist, 0.0001);
    float q = 1.0 - (dist * dist) / (r * r);
    float fall = q * q;
    float cone = 1.0;
    if (uLightColor[i].w >= -1.0)
      cone = smoothstep(uLightColor[i].w, uLightDir[i].w, dot(-l, uLightDir[i].xyz));
#ifdef SPOT_SHADOW
    if (i == uSpotShadow) cone *= SpotShadow();
#endif
    float wrap = clamp(dot(n, l) * 0.6 + 0.4, 0.0, 1.0);
    sum += uLightColor[i].rgb * (Band(wrap) * fall * cone);
  }
  return sum;
}
#endif

void main() {
  vec4 base = vColor;
#ifdef TEXTURED
  base *= texture(uTex, vUv);
#endif
#ifdef ALPHA_CLIP
  if (base.a < 0.01) discard;
#endif
  vec3 col = base.rgb;
#ifndef UNLIT
  {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = uHasSun == 1 ? dot(n, -uSunDir) : 0.5;
    // Wrapped light keeps the dark side soft; bands with smoothed steps give
    // the cartoon look without hard aliasing.
    float light = Band(clamp(ndl * 0.5 + 0.5, 0.0, 1.0));
#ifdef SUN_SHADOW
    light *= mix(1.0, SunShadow(ndl), uShadowStrength);
#endif
    vec3 lit = uAmbient * vAmbient + uSunColor * light * float(uHasSun) * 0.75;
#ifdef LOCAL_LIGHTS
    if (vLights.x >= 0) lit += LocalLights(n);
#endif
    col = base.rgb * min(lit, vec3(1.6));
  }
#endif
#ifdef FOG
  {
    float d = length(vWorld - uEye);
    float f;
    if (uFogMode == 0) f = clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 0.001), 0.0, 1.0);
    else if (uFogMode == 1) f = exp(-uFogParams.z * d);
    else f = exp(-(uFogParams.z * d) * (uFogParams.z * d));
    col = mix(uFogColor, col, f);
  }
#endif
  fragColor = vec4(col, base.a);
}
)";

// Uses locations 0 and 3 to 6 just as the lit vertex stage does, so one vertex layout can serve
// both; a location moved in one has to move in the other. uLightViewProj must be the matrix the
// lit pass gets under the same name, or its lookups land beside the stored depth. The placement is
// applied in every case, as there is no WORLD_SPACE branch: vertices already in the world need the
// identity in the four columns, because GL's default attribute value of (0, 0, 0, 1) would
// collapse the mesh to a point.
inline const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0); }
)";

// The body is empty because the rasteriser writes the fragment's depth by itself, and depth is the
// one thing the shadow lookups read. With no discard and no write to gl_FragDepth, the depth test
// can run before this stage. No texture is read either, so a caster's shadow follows its triangles
// whatever its alpha. No colour output is declared, so a colour buffer attached with writes on
// would receive undefined values.
inline const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

// Corners arrive already placed in the world, so there is no model matrix and turning a sprite
// towards the camera has to happen before upload. The locations differ from the lit stage's: 1 is
// the texture coordinate here and the normal there, 2 is the colour here and the texture
// coordinate there, so sprites need a vertex layout of their own. The colour is interpolated
// between the corners, unlike the flat instance colour of lit meshes, which lets one quad fade
// across its area.
inline const char* kSpriteVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// The vertex colour tints the texel, alpha included; with uHasTex at 0 the colour stands alone and
// whatever texture is bound has no effect. The cut at 0.004 lies just above 1/255 (about 0.0039),
// so an alpha of one 8-bit step is dropped and two steps (0.0078) are kept. The test looks at
// alpha alone, so an additive sprite with bright rgb and zero alpha vanishes too. Dropped
// fragments write neither colour nor depth. The rgb is not multiplied by the alpha here; that
// weighting is left to the blend state.
inline const char* kSpriteFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTex;
uniform int uHasTex;
void main() {
  vec4 c = vColor;
  if (uHasTex == 1) c *= texture(uTex, vUv);
  if (c.a < 0.004) discard;
  fragColor = c;
}
)";

// The screen passes: one triangle over the whole target.
inline const char* kScreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2);
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Ambient occlusion from the depth picture: positions and normals rebuilt
// in view space, samples on a spiral of fixed world radius.
inline const char* kAmbientOcclusionFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uDepth;
uniform mat4 uInvProj;
uniform vec2 uScale;   // projection [0][0], [1][1]
uniform float uRadius;
vec3 ViewPos(vec2 uv) {
  float d = texture(uDepth, uv).r;
  vec4 p = uInvProj * vec4(uv * 2.0 - 1.0, d * 2.0 - 1.0, 1.0);
  return p.xyz / p.w;
}
void main() {
  float d = texture(uDepth, vUv).r;
  if (d >= 0.99999) { fragColor = vec4(1.0); return; }
  vec3 p = ViewPos(vUv);
  vec3 n = normalize(cross(dFdx(p), dFdy(p)));
  if (dot(n, p) > 0.0) n = -n;
  float depth = abs(p.z);
  vec2 r = uScale * (0.5 * uRadius / depth);
  float occ = 0.0;
  // Nine rotations in a 3 x 3 pattern, which the 3 x 3 blur of the
  // composite averages back out.
  vec2 cell = mod(floor(gl_FragCoord.xy), 3.0);
  float angle = (cell.x + 3.0 * cell.y) / 9.0 * 6.2831;
  for (int i = 0; i < 8; ++i) {
    float f = (float(i) + 0.5) / 8.0;
    float a = angle + float(i) * 2.3999;
    vec2 uv = vUv + vec2(cos(a), sin(a)) * r * f;
    vec3 q = ViewPos(uv);
    vec3 v = q - p;
    float len = length(v);
    float range = 1.0 - smoothstep(uRadius * 0.5, uRadius * 1.5, len);
    // Depth steps grow with distance and lift a flat floor's own samples a
    // little off it: that much height is not occlusion (it drew stripes).
    occ += max(0.0, (dot(n, v) - 0.005 * depth) / max(len, 0.0001) - 0.2) * range;
  }
  fragColor = vec4(vec3(clamp(1.0 - occ / 8.0 * 2.2, 0.0, 1.0)), 1.0);
}
)";

// Scales the colour by (l - threshold) / l, which keeps its hue and leaves exactly the brightness
// above the threshold. With a threshold of 0.8, the colour (1, 1, 0.5) has l = 0.943 and a factor
// of about 0.152, giving (0.152, 0.152, 0.076) with brightness 0.143. The factor grows from zero
// at the threshold, so a pixel hovering around it does not flicker on and off as it would with a
// hard cut. The floor of 0.0001 keeps black from dividing by zero.
inline const char* kBrightFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uScene;
uniform float uThreshold;
void main() {
  // By brightness, so bright but ordinary colours (sunlit grass, sky) do
  // not glow; lamps, fire and white hot sparks do.
  vec3 c = texture(uScene, vUv).rgb;
  float l = dot(c, vec3(0.299, 0.587, 0.114));
  fragColor = vec4(c * (max(l - uThreshold, 0.0) / max(l, 0.0001)), 1.0);
}
)";

// Blurs along one direction per run: nine taps, uStep apart in texture coordinates. A run with a
// step along x and another over its result with a step along y make a square blur for 18 taps
// instead of 81. The weights add up to 0.227 + 2 * 0.386 = 0.999, so brightness holds over
// repeated runs; new weights must keep that sum. The source must not be the texture being drawn
// into, which GL leaves undefined. Taps reach four steps past the border, where the texture's wrap
// mode decides what they read.
inline const char* kBlurFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uStep;
void main() {
  const float w[5] = float[](0.227, 0.194, 0.122, 0.054, 0.016);
  vec3 c = texture(uSource, vUv).rgb * w[0];
  for (int i = 1; i < 5; ++i)
    c += (texture(uSource, vUv + uStep * float(i)).rgb + texture(uSource, vUv - uStep * float(i)).rgb) * w[i];
  fragColor = vec4(c, 1.0);
}
)";

// Light shafts: the open sky seen near the sun, smeared along the lines that
// run to the sun's place on screen.
inline const char* kSunShaftFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uScene;
uniform sampler2D uDepth;
uniform vec2 uSun;
uniform float uAspect;
void main() {
  const int N = 32;
  vec2 delta = (uSun - vUv) / float(N) * 0.85;
  vec2 uv = vUv;
  float decay = 1.0;
  vec3 sum = vec3(0.0);
  for (int i = 0; i < N; ++i) {
    uv += delta;
    vec2 c = clamp(uv, 0.0, 1.0);
    float sky = step(0.99999, texture(uDepth, c).r);
    vec2 off = (c - uSun) * vec2(uAspect, 1.0);
    float glow = 1.0 - smoothstep(0.0, 0.55, length(off));
    float l = dot(texture(uScene, c).rgb, vec3(0.299, 0.587, 0.114));
    sum += vec3(l * sky * glow * decay);
    decay *= 0.95;
  }
  fragColor = vec4(sum / float(N) * 0.8, 1.0);
}
)";

// The order matters: occlusion darkens the scene alone, before shafts and bloom add light that it
// should not dim, and the grade works on the sum. A clear bit leaves that pass's texture out of
// the result, so uPasses = 5 gives occlusion and shafts without bloom or grade. uTexel must be one
// texel of the occlusion picture, so that the nine taps meet each of its nine rotations once. The
// 1.08 mix pushes colours away from their grey and can leave the 0 to 1 range, as can the
// contrast: white becomes (1.04, 1.02, 0.99) and black -0.02 before the final clamp.
inline const char* kCompositeFragment = R"(#version 330 core
in vec2 vUv;
out vec4 fragColor;
uniform sampler2D uScene;
uniform sampler2D uOcclusion;
uniform sampler2D uBloom;
uniform sampler2D uShafts;
uniform int uPasses;  // bits: 1 occlusion, 2 bloom and grade, 4 shafts
uniform vec2 uTexel;  // of the occlusion picture
uniform vec3 uShaftColor;
void main() {
  vec3 c = texture(uScene, vUv).rgb;
  if ((uPasses & 1) != 0) {
    float ao = 0.0;
    for (int y = -1; y <= 1; ++y)
      for (int x = -1; x <= 1; ++x) ao += texture(uOcclusion, vUv + vec2(x, y) * uTexel).r;
    c *= ao / 9.0;
  }
  if ((uPasses & 4) != 0) c += texture(uShafts, vUv).rgb * uShaftColor;
  if ((uPasses & 2) != 0) {
    c += texture(uBloom, vUv).rgb * 0.6;
    // A warm, slightly richer grade.
    float l = dot(c, vec3(0.299, 0.587, 0.114));
    c = mix(vec3(l), c, 1.08);
    c = (c - 0.5) * 1.04 + 0.5;
    c *= vec3(1.02, 1.0, 0.97);
  }
  fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

}  // namespace roost::gl_shaders
