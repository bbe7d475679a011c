#pragma once
// GLSL sources of the GL renderer.

namespace roost::gl_shaders {

inline const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform mat3 uNormalMat;
uniform vec2 uTiling;
uniform float uOutline;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec4 vLight;
void main() {
  vec4 w = uModel * vec4(aPos + aNormal * uOutline, 1.0);
  vWorld = w.xyz;
  vNormal = normalize(uNormalMat * aNormal);
  vUv = aUv * uTiling;
  vLight = uLightViewProj * w;
  gl_Position = uViewProj * w;
}
)";

inline const char* kLitFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec4 vLight;
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uHasTex;
uniform int uUnlit;
uniform int uHasSun;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform int uBands;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform vec3 uEye;
uniform int uFogMode;   // -1 off, 0 linear, 1 exp, 2 exp squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // start, end, density

float SunShadow(float ndl) {
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
  // Slope-scaled bias against acne; 16 filtered taps for a soft edge.
  float bias = 0.0008 + 0.002 * (1.0 - clamp(ndl, 0.0, 1.0));
  float sum = 0.0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      sum += texture(uShadowMap, vec3(p.xy + (vec2(x, y) - 1.5) * uShadowTexel, p.z - bias));
  return sum / 16.0;
}

void main() {
  vec4 base = uColor;
  if (uHasTex == 1) base *= texture(uTex, vUv);
  if (base.a < 0.01) discard;
  vec3 col = base.rgb;
  if (uUnlit == 0) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = uHasSun == 1 ? dot(n, -uSunDir) : 0.5;
    // Wrapped light keeps the dark side soft; bands with smoothed steps give
    // the cartoon look without hard aliasing.
    float light = clamp(ndl * 0.5 + 0.5, 0.0, 1.0);
    if (uBands > 0) {
      float b = float(uBands);
      float x = light * b;
      light = (floor(x) + smoothstep(0.35, 0.65, fract(x))) / b;
    }
    if (uShadows == 1) light *= mix(1.0, SunShadow(ndl), uShadowStrength);
    vec3 lit = uAmbient + uSunColor * light * float(uHasSun) * 0.75;
    col = base.rgb * min(lit, vec3(1.25));
  }
  if (uFogMode >= 0) {
    float d = length(vWorld - uEye);
    float f;
    if (uFogMode == 0) f = clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 0.001), 0.0, 1.0);
    else if (uFogMode == 1) f = exp(-uFogParams.z * d);
    else f = exp(-(uFogParams.z * d) * (uFogParams.z * d));
    col = mix(uFogColor, col, f);
  }
  fragColor = vec4(col, base.a);
}
)";

inline const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

inline const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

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

}  // namespace roost::gl_shaders
