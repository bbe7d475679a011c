/*
 * Draws a RenderFrame with OpenGL 3.3. DrawScene frees released resources, gathers instances into
 * batches, renders the shadow maps, then draws each camera's meshes and sprites, either straight
 * to the window or into an off-screen picture that PostChain composites. Meshes and textures are
 * uploaded on first use and cached by resource id and generation, and lit shaders are linked per
 * feature set. The passes share one instance buffer and the GL state they leave behind, so their
 * order matters. Each call needs the renderer's GL context current, the destructor included.
 */
#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include <GL/glew.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include "platform/render/gl_shaders.h"
#include "platform/render/mesh.h"

namespace roost {
namespace {

// Returns 0 with the compiler's log in error when it fails, and leaves no shader object behind.
// Logs longer than the buffer are cut off.
GLuint Compile(GLenum kind, const char* src, std::string& error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* vs, const char* fs, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  // The vertex shader already exists at this point and would leak without the delete.
  if (!f) return glDeleteShader(v), 0;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Deleting an attached shader only marks it; GL frees it together with the program. That way no
  // one has to remember the shader names.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("program: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

// The buffers of one uploaded mesh. generation is the mesh's generation at its last upload, and a
// difference makes Upload fill the buffers again. boundsInvSize is one over the size per axis,
// with 0 for a flat axis.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  uint32_t generation = 0;
  vec3 boundsMin{0.0f}, boundsInvSize{0.0f};
  bool instanced = false;  // the VAO reads the instance attributes from the instance buffer
};

struct GpuTexture {
  GLuint id = 0;
  uint32_t generation = 0;
};

// One mesh's placement and material as the lit shader reads it (attributes
// 3 to 10).
struct Instance {
  // 32 floats, 128 bytes. Each group of four fills one attribute: the model matrix's columns take
  // 3 to 6, colour 7, lights 8 and ambient 9 and 10. BindInstances and the constant-attribute
  // paths rely on this layout.
  float model[16];
  float color[4];
  float lights[4];
  float ambient[8];
};
// Attributes 0 to 2 hold position, normal and texture coordinates, so instance data starts at 3
// and ends at 10.
constexpr GLuint kFirstInstanceAttribute = 3, kInstanceAttributes = 8;
// A per-vertex ambient term (merged meshes); meshes without one read the
// constant -1 and blend their corners instead.
constexpr GLuint kVertexAmbientAttribute = 11;

// A run of instances sharing one mesh and material.
struct Batch {
  uint32_t first = 0;  // into the instance buffer
  uint32_t count = 0;
  uint32_t item = 0;         // the first member, for the material
  bool localLights = false;  // some member is in reach of a lamp
};

// What a lit draw needs of the shader (bits); each combination is its own
// program.
constexpr uint32_t kLitAlphaClip = 1;
// Vertices of such meshes are already in world space.
constexpr uint32_t kLitWorldSpace = 2;  // merged chunks
constexpr uint32_t kLitTextured = 4;
constexpr uint32_t kLitUnlit = 8;
constexpr uint32_t kLitSunShadow = 16;
constexpr uint32_t kLitLocalLights = 32;
constexpr uint32_t kLitSpotShadow = 64;  // with local lights only
constexpr uint32_t kLitFog = 128;
constexpr uint32_t kLitShadowWide = 256;  // with the sun's shadow only
constexpr uint32_t kLitShadowHard = 512;  // the same
// One more than all the bits above added up, so a feature set can index the program table
// directly.
constexpr uint32_t kLitVariants = 1024;

struct LitProgram {
  GLuint id = 0;
  bool failed = false;         // it would not link: not tried again every draw
  // 0 means no pass yet. DrawItems raises cameraPass before it draws, so a freshly linked program
  // never looks up to date by accident.
  uint64_t frameUniforms = 0;  // the camera pass whose uniforms it holds
  GLint viewProj, lightViewProj, tiling, outline, boundsMin, boundsInvSize, tex, hasSun, sunDir, sunColor, ambient,
      bands, shadowMap, shadowStrength, shadowTexel, eye, fogMode, fogColor, fogParams, lightPos, lightColor, lightDir,
      spotShadow, spotViewProj, spotShadowMap, spotShadowTexel;
  // A uniform that a variant's defines leave out gets location -1, and GL ignores writes to -1.
  // The code that sets uniforms therefore need not ask which features a program has.
  void Locate() {
    auto u = [this](const char* n) { return glGetUniformLocation(id, n); };
    viewProj = u("uViewProj"), lightViewProj = u("uLightViewProj");
    tiling = u("uTiling"), outline = u("uOutline"), tex = u("uTex");
    boundsMin = u("uBoundsMin"), boundsInvSize = u("uBoundsInvSize");
    hasSun = u("uHasSun"), sunDir = u("uSunDir"), sunColor = u("uSunColor");
    ambient = u("uAmbient"), bands = u("uBands"), shadowMap = u("uShadowMap");
    shadowStrength = u("uShadowStrength"), shadowTexel = u("uShadowTexel"), eye = u("uEye");
    fogMode = u("uFogMode"), fogColor = u("uFogColor"), fogParams = u("uFogParams");
    lightPos = u("uLightPos"), lightColor = u("uLightColor"), lightDir = u("uLightDir");
    spotShadow = u("uSpotShadow"), spotViewProj = u("uSpotViewProj"), spotShadowMap = u("uSpotShadowMap");
    spotShadowTexel = u("uSpotShadowTexel");
  }
};

// Light slots are copied as they are; a first slot below 0 means no lamp reaches the item. With
// baked ambient off, the eight corner values are 1.
void FillInstance(const DrawItem& it, bool bakedAmbient, Instance& out) {
  std::memcpy(out.model, glm::value_ptr(it.model), sizeof out.model);
  std::memcpy(out.color, glm::value_ptr(it.color), sizeof out.color);
  for (int k = 0; k < kLightsPerItem; ++k) out.lights[k] = it.lights[k];
  for (int k = 0; k < 8; ++k) out.ambient[k] = bakedAmbient ? it.bakedAmbient[k] : 1.0f;
}

// A colour picture (and optionally a depth picture) to draw into.
struct Target {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0;

  // Makes the target at a new size, freeing what it held before. On failure everything is freed
  // again and the fbo stays 0, so a failed target cannot be taken for a usable one. The window's
  // framebuffer is bound afterwards either way.
  bool Make(int w, int h, GLenum colorFormat, bool withDepth) {
    Free();
    width = w, height = h;
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, colorFormat, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    // A texture and not a renderbuffer, because later passes sample the depth. Nearest filtering
    // avoids blending depths across edges.
    if (withDepth) {
      glGenTextures(1, &depth);
      glBindTexture(GL_TEXTURE_2D, depth);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) Free();
    return ok;
  }
  void Free() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (color) glDeleteTextures(1, &color);
    if (depth) glDeleteTextures(1, &depth);
    fbo = color = depth = 0;
    width = height = 0;
  }
};

// A screen pass's program; uniform locations are looked up once, keyed by
// the address of the name's literal.
struct ScreenProgram {
  GLuint id = 0;
  GLint Loc(const char* n) {
    // Compares pointers, not text. The same name at another address merely costs a second lookup
    // and slot, and once the table is full, further names are looked up on every call.
    for (int i = 0; i < used; ++i)
      if (names[i] == n) return locs[i];
    GLint l = glGetUniformLocation(id, n);
    if (used < kSlots) names[used] = n, locs[used++] = l;
    return l;
  }

 private:
  static constexpr int kSlots = 10;
  const char* names[kSlots] = {};
  GLint locs[kSlots] = {};
  int used = 0;
};

}  // namespace

struct GlRenderer::Impl {
  GlRendererOptions options;
  // By the kLit feature bits, linked on first use. Merged chunks have their own
  // (kLitWorldSpace): their vertices are in the world already, and a
  // software rasteriser shades vertices on the drawing thread.
  std::array<LitProgram, kLitVariants> lit{};
  uint64_t cameraPass = 0;  // counts camera passes, for LitProgram::frameUniforms
  GLuint shadowProgram = 0;
  GLint shadowLightViewProj = -1;
  GLuint spriteProgram = 0;
  GLint spriteViewProj = -1, spriteTex = -1, spriteHasTex = -1;
  GLuint shadowFbo = 0, shadowTex = 0;
  // Static casters' depth, kept while the sun, the shadow window and the
  // merged chunks stay as they were: the shadow map of frames with no
  // dynamic caster in the window, and copied under them when the chunks
  // are many.
  GLuint staticShadowFbo = 0, staticShadowTex = 0;
  // Cleared by SetShadowCache, so switching the cache makes the next use draw the depth afresh.
  bool staticShadowValid = false;
  mat4 staticShadowViewProj{0.0f};
  uint64_t staticShadowVersion = 0;
  GLuint shadowSampled = 0;  // the map the colour pass reads this frame
  // One spot light's shadow, from a perspective depth map.
  static constexpr int kSpotShadowSize = 1024;
  GLuint spotShadowFbo = 0, spotShadowTex = 0;
  mat4 spotViewProj{1.0f};
  int spotShadowLight = -1;  // into the frame's lights, -1: none this frame
  bool shadowCache = true;
  size_t staticShadowTriangles = 0;  // in this frame's window
  // In triangles: from this many static ones on, copying the kept depth is taken to be cheaper
  // than drawing them again.
  static constexpr size_t kCopyShadowAbove = 20000;
  GLuint spriteVao = 0, spriteVbo = 0;
  size_t spriteCapacity = 0;
  GLuint instanceVbo = 0;
  size_t instanceCapacity = 0;  // bytes
  GLuint screenVao = 0;
  ScreenProgram occlusionProgram, brightProgram, blurProgram, shaftProgram, compositeProgram;
  Target scene, occlusion, bloomA, bloomB, shafts;
  std::unordered_map<uint64_t, GpuMesh> meshes;
  std::unordered_map<uint64_t, GpuTexture> textures;
  GpuReleaseQueue releases;
  std::vector<uint64_t> released;
  int width = 0, height = 0;
  mat4 lightViewProj{1.0f};
  // Whether this frame's sun shadow map holds a caster; items are drawn with the shadow feature
  // only then.
  bool shadowsReady = false;
  bool instancing = true;
  bool facingRuns = true;
  ShadowFilter shadowFilter = ShadowFilter::Soft;

  // This frame's instances and batches, kept between frames for their room.
  std::vector<Instance> instances;
  std::vector<Batch> shadowBatches;        // dynamic casters (all of them with the cache off)
  std::vector<Batch> staticShadowBatches;  // merged chunks
  std::vector<std::vector<Batch>> cameraBatches;
  // Scratch list of item indices; BuildBatches refills it for the shadow window and again for each
  // camera.
  std::vector<uint32_t> order;
  std::vector<float> depth;  // per item, along the camera's view

  bool Init(std::string& error);
  ~Impl();
  void FreeReleased();
  GpuMesh& Upload(const Mesh& m);
  GLuint Texture(const Bitmap& img);
  // Two buffers for each mesh and one object for each texture; vertex arrays, programs and render
  // targets are not counted.
  int GpuObjectCount() const { return static_cast<int>(meshes.size() * 2 + textures.size()); }
  void BuildBatches(const RenderFrame& f, const vec3& shadowCenter, float shadowReach);
  void BindInstances(GpuMesh& g, uint32_t first, bool shadowOnly);
  void SetInstanceConstants(GpuMesh& g, const DrawItem& it, bool bakedAmbient, const Color* colorOverride);
  void ShadowPass(const RenderFrame& f, RenderStats& stats);
  void DrawShadowBatches(const RenderFrame& f, const std::vector<Batch>& batches, RenderStats& stats);
  void SpotShadowPass(const RenderFrame& f, RenderStats& stats);
  void KeepStaticShadow(const RenderFrame& f, RenderStats& stats);
  void DrawItems(const RenderFrame& f, size_t camera, RenderStats& stats);
  void SetFrameUniforms(LitProgram& p, const RenderFrame& f, const CameraView& v);
  LitProgram* LitVariant(uint32_t features, std::string& error);
  void DrawSprites(const CameraView& v);
  bool EnsureTargets();
  uint32_t PostChain(const RenderFrame& f, uint32_t passes);
};

// Returns the program for a feature set, linking it on first request. A set that failed once
// answers null from then on without compiling again. The returned pointer stays valid, as the
// table has a fixed size.
LitProgram* GlRenderer::Impl::LitVariant(uint32_t features, std::string& error) {
  LitProgram& p = lit[features];
  if (p.id) return &p;
  if (p.failed) return nullptr;
  std::string defines = "#version 330 core\n";
  if (features & kLitWorldSpace) defines += "#define WORLD_SPACE\n";
  // GLSL wants the version line before anything else, so the first line of the vertex text is cut
  // off and replaced by the defines. This text is built before the loop below, so the vertex
  // shader sees WORLD_SPACE alone.
  std::string vertex = defines + (std::strchr(gl_shaders::kLitVertex, '\n') + 1);
  static const struct {
    uint32_t bit;
    const char* name;
  } kDefines[] = {{kLitAlphaClip, "ALPHA_CLIP"},
                  {kLitTextured, "TEXTURED"},
                  {kLitUnlit, "UNLIT"},
                  {kLitSunShadow, "SUN_SHADOW"},
                  {kLitLocalLights, "LOCAL_LIGHTS"},
                  {kLitSpotShadow, "SPOT_SHADOW"},
                  {kLitFog, "FOG"},
                  {kLitShadowWide, "SHADOW_WIDE"},
                  {kLitShadowHard, "SHADOW_HARD"}};
  for (const auto& d : kDefines)
    if (features & d.bit) defines += std::string("#define ") + d.name + "\n";
  const std::string fragment = defines + gl_shaders::kLitFragment;
  p.id = Link(vertex.c_str(), fragment.c_str(), error);
  p.failed = !p.id;
  if (!p.id) return nullptr;
  p.Locate();
  p.frameUniforms = 0;
  return &p;
}

bool GlRenderer::Impl::Init(std::string& error) {
  // The variants with every feature on, so that a shader fault shows here
  // rather than on first use.
  const uint32_t all = kLitTextured | kLitSunShadow | kLitLocalLights | kLitSpotShadow | kLitFog;
  // These four are also what DrawItems falls back on, so starting up fails if one of them does not
  // link.
  for (uint32_t v : {all | kLitAlphaClip, all, all | kLitAlphaClip | kLitWorldSpace, all | kLitWorldSpace})
    if (!LitVariant(v, error)) return false;
  shadowProgram = Link(gl_shaders::kShadowVertex, gl_shaders::kShadowFragment, error);
  if (!shadowProgram) return false;
  shadowLightViewProj = glGetUniformLocation(shadowProgram, "uLightViewProj");
  spriteProgram = Link(gl_shaders::kSpriteVertex, gl_shaders::kSpriteFragment, error);
  if (!spriteProgram) return false;
  spriteViewProj = glGetUniformLocation(spriteProgram, "uViewProj");
  spriteTex = glGetUniformLocation(spriteProgram, "uTex");
  spriteHasTex = glGetUniformLocation(spriteProgram, "uHasTex");
  struct {
    ScreenProgram* program;
    const char* fragment;
  } screens[] = {{&occlusionProgram, gl_shaders::kAmbientOcclusionFragment},
                 {&brightProgram, gl_shaders::kBrightFragment},
                 {&blurProgram, gl_shaders::kBlurFragment},
                 {&shaftProgram, gl_shaders::kSunShaftFragment},
                 {&compositeProgram, gl_shaders::kCompositeFragment}};
  for (auto& s : screens) {
    s.program->id = Link(gl_shaders::kScreenVertex, s.fragment, error);
    if (!s.program->id) return false;
  }

  // Shadow maps: depth textures read with hardware comparison, so every tap
  // is already a 2 x 2 filtered test.
  auto depthMap = [&](GLuint& tex, GLuint& fbo, int size) {
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
    // There is no colour attachment, so colour drawing and reading are switched off; otherwise the
    // framebuffer may count as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
  };
  if (!depthMap(shadowTex, shadowFbo, options.shadowMapSize) ||
      !depthMap(staticShadowTex, staticShadowFbo, options.shadowMapSize) ||
      !depthMap(spotShadowTex, spotShadowFbo, kSpotShadowSize))
    return error = "shadow framebuffer incomplete", false;

  glGenVertexArrays(1, &spriteVao);
  glGenBuffers(1, &spriteVbo);
  glBindVertexArray(spriteVao);
  glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), (void*)offsetof(SpriteVertex, position));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), (void*)offsetof(SpriteVertex, uv));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), (void*)offsetof(SpriteVertex, color));
  glBindVertexArray(0);
  glGenBuffers(1, &instanceVbo);
  // Stays empty. Screen passes draw three vertices without vertex buffers, but a core profile
  // still wants a vertex array bound.
  glGenVertexArrays(1, &screenVao);
  // Constant attribute values belong to the context, not to a vertex array, so setting this once
  // covers every mesh that has the array disabled.
  glVertexAttrib4f(kVertexAmbientAttribute, -1.0f, 0.0f, 0.0f, 1.0f);
  return true;
}

// Also runs after a failed Init. GL ignores the name 0 in these deletes, so parts that were never
// created need no check.
GlRenderer::Impl::~Impl() {
  for (auto& [id, g] : meshes) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ebo);
  }
  for (auto& [id, t] : textures) glDeleteTextures(1, &t.id);
  for (Target* t : {&scene, &occlusion, &bloomA, &bloomB, &shafts}) t->Free();
  glDeleteVertexArrays(1, &spriteVao);
  glDeleteBuffers(1, &spriteVbo);
  glDeleteBuffers(1, &instanceVbo);
  glDeleteVertexArrays(1, &screenVao);
  glDeleteFramebuffers(1, &shadowFbo);
  glDeleteTextures(1, &shadowTex);
  glDeleteFramebuffers(1, &staticShadowFbo);
  glDeleteTextures(1, &staticShadowTex);
  glDeleteFramebuffers(1, &spotShadowFbo);
  glDeleteTextures(1, &spotShadowTex);
  for (LitProgram& p : lit)
    if (p.id) glDeleteProgram(p.id);
  glDeleteProgram(shadowProgram);
  glDeleteProgram(spriteProgram);
  for (ScreenProgram* p : {&occlusionProgram, &brightProgram, &blurProgram, &shaftProgram, &compositeProgram})
    glDeleteProgram(p->id);
}

// Frees the GL objects of resources that have been given up. An id is looked up among the meshes
// first and then the textures; one that was never uploaded is in neither map and is skipped.
// DrawScene calls this before it looks up anything for the new frame.
void GlRenderer::Impl::FreeReleased() {
  releases.Drain(released);
  for (uint64_t id : released) {
    if (auto it = meshes.find(id); it != meshes.end()) {
      glDeleteVertexArrays(1, &it->second.vao);
      glDeleteBuffers(1, &it->second.vbo);
      glDeleteBuffers(1, &it->second.ebo);
      meshes.erase(it);
    } else if (auto t = textures.find(id); t != textures.end()) {
      glDeleteTextures(1, &t->second.id);
      textures.erase(t);
    }
  }
}

// Returns the mesh's buffers, filling them if the mesh is new or its generation has moved on.
// References into the map survive later insertions, so callers may hold one while others are
// uploaded; erasing the entry in FreeReleased ends it. Leaves vertex array 0 bound when it
// uploads, which is why callers bind theirs afterwards.
GpuMesh& GlRenderer::Impl::Upload(const Mesh& m) {
  auto [it, added] = meshes.try_emplace(m.gpu.id());
  GpuMesh& g = it->second;
  if (!added && g.generation == m.gpu.generation()) return g;
  m.gpu.NoteUploaded();
  // Kept between calls for its room; the data is in GL's hands once glBufferData returns.
  thread_local std::vector<float> interleaved;
  interleaved.clear();
  const bool ambient = !m.ambient.empty();
  const int floats = ambient ? 9 : 8;
  interleaved.reserve(m.positions.size() * floats);
  for (size_t i = 0; i < m.positions.size(); ++i) {
    const vec3& p = m.positions[i];
    // Short attribute lists are padded: an up normal, texture coordinate 0 and, below, full
    // ambient. Positions alone decide the vertex count.
    vec3 n = i < m.normals.size() ? m.normals[i] : vec3(0, 1, 0);
    vec2 uv = i < m.uvs.size() ? m.uvs[i] : vec2(0);
    interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
    if (ambient) interleaved.push_back(i < m.ambient.size() ? m.ambient[i] : 1.0f);
  }
  if (added) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ebo);
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, interleaved.size() * sizeof(float), interleaved.data(), GL_STATIC_DRAW);
  // The index buffer binding is stored in the bound vertex array, so it has to follow
  // glBindVertexArray.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, m.indices.size() * 4, m.indices.data(), GL_STATIC_DRAW);
  // 36 bytes a vertex with the ambient term, 32 without.
  const GLsizei stride = floats * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)0);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)(6 * sizeof(float)));
  if (ambient) {
    glEnableVertexAttribArray(kVertexAmbientAttribute);
    glVertexAttribPointer(kVertexAmbientAttribute, 1, GL_FLOAT, GL_FALSE, stride, (void*)(8 * sizeof(float)));
  } else {
    // Needed when a mesh that had an ambient term is uploaded again without one; the shader then
    // reads the constant set in Init.
    glDisableVertexAttribArray(kVertexAmbientAttribute);
  }
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(m.indices.size());
  g.generation = m.gpu.generation();
  g.boundsMin = m.boundsMin;
  vec3 size = m.boundsMax - m.boundsMin;
  // A flat axis, such as the height of a ground plane, gets 0 instead of a division by zero, so
  // positions along it scale to 0.
  g.boundsInvSize = vec3(size.x > 1e-6f ? 1.0f / size.x : 0.0f, size.y > 1e-6f ? 1.0f / size.y : 0.0f,
                         size.z > 1e-6f ? 1.0f / size.z : 0.0f);
  return g;
}

// Returns the GL name for a picture and uploads it when new or changed. An unchanged picture is
// not bound, so callers bind the name themselves. An upload binds it on whichever texture unit is
// active. The GL name stays the same across edits.
GLuint GlRenderer::Impl::Texture(const Bitmap& img) {
  auto [it, added] = textures.try_emplace(img.gpu.id());
  GpuTexture& t = it->second;
  if (!added && t.generation == img.gpu.generation()) return t.id;
  img.gpu.NoteUploaded();
  if (added) glGenTextures(1, &t.id);
  t.generation = img.gpu.generation();
  glBindTexture(GL_TEXTURE_2D, t.id);
  // Rows are handed over without padding.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  return t.id;
}

namespace {

// Whether every triangle of a facing run has its back to the camera. A
// camera within a hair of a plane sees its faces edge on, and they are kept.
bool FacesAway(const FacingRun& r, const vec3& eye, const vec3& forward, bool orthographic) {
  // Axes 0 to 5 pair up as +x, -x, +y, -y, +z, -z. Axis 3 gives k = 1 and the negative side: faces
  // looking down from plane 2 are turned away from an eye at height 5. The plane is compared with
  // the eye in world space, so runs suit meshes whose vertices are already there.
  const int k = r.axis / 2;
  const bool positive = r.axis % 2 == 0;
  if (orthographic) return positive ? forward[k] > 1e-6f : forward[k] < -1e-6f;
  return positive ? eye[k] < r.plane - 1e-4f : eye[k] > r.plane + 1e-4f;
}

// Draws the index runs of a mesh that `keep` accepts, joined where they
// touch, in one call; returns the triangles drawn.
template <class Keep>
int DrawRuns(const Mesh& mesh, Keep keep) {
  GLsizei counts[16];
  const void* offsets[16];
  int runs = 0, triangles = 0;
  uint32_t end = 0;
  for (const FacingRun& r : mesh.facing) {
    if (!keep(r)) continue;
    // Runs of 36 indices at 0 and 12 at 36 touch, so they become one run of 48. A rejected run
    // leaves a gap and starts a new one.
    if (runs > 0 && end == r.first) {
      counts[runs - 1] += static_cast<GLsizei>(r.count);
    } else if (runs < 16) {
      counts[runs] = static_cast<GLsizei>(r.count);
      // GL takes the start as a byte offset into the index buffer, passed as a pointer.
      offsets[runs++] = reinterpret_cast<const void*>(static_cast<uintptr_t>(r.first) * sizeof(uint32_t));
    }
    end = r.first + r.count;
    triangles += static_cast<int>(r.count / 3);
  }
  if (runs == 1) glDrawElements(GL_TRIANGLES, counts[0], GL_UNSIGNED_INT, offsets[0]);
  if (runs > 1) glMultiDrawElements(GL_TRIANGLES, counts, GL_UNSIGNED_INT, offsets, runs);
  return triangles;
}

// Opaque meshes batch when everything but placement and colour matches.
bool SameMaterial(const DrawItem& a, const DrawItem& b) {
  return a.mesh == b.mesh && a.texture == b.texture && a.unlit == b.unlit && a.receiveShadows == b.receiveShadows &&
         a.tiling == b.tiling;
}
// Has to look at the same fields as SameMaterial: sorting by it puts equal materials next to each
// other, and a field missing here would scatter them over several batches. Comparing pointers
// gives no meaningful order, only a consistent one.
bool MaterialBefore(const DrawItem& a, const DrawItem& b) {
  if (a.mesh != b.mesh) return a.mesh < b.mesh;
  if (a.texture != b.texture) return a.texture < b.texture;
  if (a.unlit != b.unlit) return a.unlit < b.unlit;
  if (a.receiveShadows != b.receiveShadows) return a.receiveShadows < b.receiveShadows;
  if (a.tiling.x != b.tiling.x) return a.tiling.x < b.tiling.x;
  return a.tiling.y < b.tiling.y;
}

}  // namespace

// Fills the shared instance list for the whole frame, first the shadow casters and then each
// camera's opaque items, and uploads it once at the end. Batches refer to it by position, so
// nothing may be reordered after emit. An item seen by two cameras is stored twice. A shadowReach
// of 0 leaves the shadow batches empty.
void GlRenderer::Impl::BuildBatches(const RenderFrame& f, const vec3& shadowCenter, float shadowReach) {
  instances.clear();
  shadowBatches.clear();
  staticShadowBatches.clear();
  staticShadowTriangles = 0;
  cameraBatches.resize(f.cameras.size());
  const bool baked = f.effects.bakedAmbient;
  // Turns the sorted order into batches. Items with meshes A, A, B give one batch of 2 starting at
  // 0 and one of 1 starting at 2. Only neighbours are compared, so the list has to be sorted by
  // the same rule first.
  auto emit = [&](std::vector<Batch>& out, bool (*same)(const DrawItem&, const DrawItem&)) {
    for (uint32_t i : order) {
      const DrawItem& it = f.items[i];
      if (out.empty() || !same(f.items[out.back().item], it)) out.push_back({uint32_t(instances.size()), 0, i});
      ++out.back().count;
      // One lit member switches the whole batch to the program with local lights.
      out.back().localLights |= it.lights[0] >= 0;
      FillInstance(it, baked, instances.emplace_back());
    }
  };
  if (shadowReach > 0.0f) {
    order.clear();
    for (uint32_t i = 0; i < f.items.size(); ++i) {
      const DrawItem& it = f.items[i];
      // Items less than half opaque cast no shadow.
      if (!it.castShadows || it.color.w < 0.5f) continue;
      // Keeps items whose bounding sphere touches the sphere around the window's centre.
      if (glm::distance(it.boundsCenter, shadowCenter) > shadowReach + it.boundsRadius) continue;
      order.push_back(i);
    }
    // Shadows need no material, so items that differ in texture or tiling still share a batch when
    // the mesh is the same.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return f.items[a].mesh < f.items[b].mesh; });
    auto sameMesh = [](const DrawItem& a, const DrawItem& b) { return a.mesh == b.mesh; };
    if (shadowCache) {
      // Chunks apart: their depth is kept from frame to frame.
      const auto dynamicBegin =
          std::stable_partition(order.begin(), order.end(), [&](uint32_t i) { return f.items[i].mergedMembers > 0; });
      std::vector<uint32_t> dynamic(dynamicBegin, order.end());
      order.erase(dynamicBegin, order.end());
      emit(staticShadowBatches, sameMesh);
      for (uint32_t i : order) staticShadowTriangles += f.items[i].mesh->triangleCount();
      // order now holds the dynamic casters, which the emit below turns into the other list.
      order.swap(dynamic);
    }
    emit(shadowBatches, sameMesh);
  }
  for (size_t c = 0; c < f.cameras.size(); ++c) {
    cameraBatches[c].clear();
    order.clear();
    const CameraView& v = f.cameras[c];
    depth.resize(f.items.size());
    for (uint32_t i : v.items)
      if (f.items[i].color.w >= 0.999f) {
        order.push_back(i);
        depth[i] = glm::dot(f.items[i].boundsCenter - v.position, v.forward);
      }
    // Near first within a batch, so hidden fragments fail the depth test
    // before they are shaded.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      const DrawItem &x = f.items[a], &y = f.items[b];
      if (SameMaterial(x, y)) return depth[a] < depth[b];
      return MaterialBefore(x, y);
    });
    emit(cameraBatches[c], SameMaterial);
    // Batches nearest first too: chunks and lone meshes each make their own
    // batch, and what is drawn first hides the rest before it is shaded.
    std::stable_sort(cameraBatches[c].begin(), cameraBatches[c].end(),
                     [&](const Batch& a, const Batch& b) { return depth[a.item] < depth[b.item]; });
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  size_t bytes = instances.size() * sizeof(Instance);
  // Grows at least twofold: needing 150 bytes with room for 100 makes room for 200, so a slowly
  // growing scene does not resize every frame.
  if (bytes > instanceCapacity) instanceCapacity = std::max(bytes, instanceCapacity * 2);
  // A fresh store each frame: the driver need not wait for last frame's draws.
  glBufferData(GL_ARRAY_BUFFER, instanceCapacity, nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances.data());
}

// Points the instance attributes at the batch's first instance. Moving the base address stands in
// for a base-instance draw, which GL 3.3 lacks. The pointers live in the mesh's own vertex array
// and are set again for each batch.
void GlRenderer::Impl::BindInstances(GpuMesh& g, uint32_t first, bool shadowOnly) {
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
  const GLsizei stride = sizeof(Instance);
  const size_t base = static_cast<size_t>(first) * sizeof(Instance);
  struct Field {
    GLint size;
    size_t offset;
  };
  static const Field fields[kInstanceAttributes] = {
      {4, offsetof(Instance, model)},      {4, offsetof(Instance, model) + 16},  {4, offsetof(Instance, model) + 32},
      {4, offsetof(Instance, model) + 48}, {4, offsetof(Instance, color)},       {4, offsetof(Instance, lights)},
      {4, offsetof(Instance, ambient)},    {4, offsetof(Instance, ambient) + 16}};
  // The shadow program needs the model matrix alone, which is the first four attributes.
  const GLuint used = shadowOnly ? 4 : kInstanceAttributes;
  for (GLuint k = 0; k < used; ++k) {
    const GLuint loc = kFirstInstanceAttribute + k;
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, fields[k].size, GL_FLOAT, GL_FALSE, stride, (void*)(base + fields[k].offset));
    // Steps once per instance. A plain glDrawElements counts as instance 0 and so reads the
    // batch's first instance.
    glVertexAttribDivisor(loc, 1);
  }
  g.instanced = true;
}

// Sets up a single draw without the instance buffer. The attribute arrays are switched off so that
// the shader reads the constant values, which are context state and are written for every draw.
// The override colours outlines without touching the item.
void GlRenderer::Impl::SetInstanceConstants(GpuMesh& g, const DrawItem& it, bool bakedAmbient,
                                            const Color* colorOverride) {
  glBindVertexArray(g.vao);
  if (g.instanced) {
    for (GLuint k = 0; k < kInstanceAttributes; ++k) glDisableVertexAttribArray(kFirstInstanceAttribute + k);
    g.instanced = false;
  }
  Instance in;
  FillInstance(it, bakedAmbient, in);
  if (colorOverride) std::memcpy(in.color, glm::value_ptr(*colorOverride), sizeof in.color);
  for (int c = 0; c < 4; ++c) glVertexAttrib4fv(3 + c, in.model + 4 * c);
  glVertexAttrib4fv(7, in.color);
  glVertexAttrib4fv(8, in.lights);
  glVertexAttrib4fv(9, in.ambient);
  glVertexAttrib4fv(10, in.ambient + 4);
}

// Fills the sun's depth map in one of three ways and sets shadowSampled to the one the colour pass
// should read. Batches must have been built and lightViewProj set for this frame. With the cache
// off, all casters are in shadowBatches and the last branch draws them.
void GlRenderer::Impl::ShadowPass(const RenderFrame& f, RenderStats& stats) {
  const int size = options.shadowMapSize;
  glViewport(0, 0, size, size);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  // Both sides of a face cast, so open or thin meshes throw a shadow from either direction.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth away from the light a little, so that lit surfaces do not shadow
  // themselves.
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(shadowProgram);
  glUniformMatrix4fv(shadowLightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
  shadowSampled = shadowTex;
  if (shadowCache && shadowBatches.empty()) {
    // Only static casters in the window: their kept depth is the map.
    KeepStaticShadow(f, stats);
    shadowSampled = staticShadowTex;
  } else if (shadowCache && staticShadowTriangles >= kCopyShadowAbove && GLEW_ARB_copy_image) {
    // Dynamic casters over a copy of the kept depth: copying the map costs
    // the same whatever it holds, drawing the chunks again costs their
    // triangles, so a big map is copied and a small one drawn.
    KeepStaticShadow(f, stats);
    // Works because both maps are made with the same size and format. The copy replaces the whole
    // depth, so the map is not cleared before the dynamic casters are added.
    glCopyImageSubData(staticShadowTex, GL_TEXTURE_2D, 0, 0, 0, 0, shadowTex, GL_TEXTURE_2D, 0, 0, 0, 0, size, size, 1);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    DrawShadowBatches(f, shadowBatches, stats);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawShadowBatches(f, staticShadowBatches, stats);
    DrawShadowBatches(f, shadowBatches, stats);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // An empty map darkens nothing: skip its taps in the colour pass.
  shadowsReady = !shadowBatches.empty() || !staticShadowBatches.empty();
}

void GlRenderer::Impl::KeepStaticShadow(const RenderFrame& f, RenderStats& stats) {
  // The kept depth stays good while the light matrix and the frame's static version are the same.
  // The exact matrix comparison can succeed because DrawScene snaps the shadow window to steps.
  if (staticShadowValid && staticShadowViewProj == lightViewProj && staticShadowVersion == f.staticVersion) return;
  glBindFramebuffer(GL_FRAMEBUFFER, staticShadowFbo);
  glClear(GL_DEPTH_BUFFER_BIT);
  DrawShadowBatches(f, staticShadowBatches, stats);
  staticShadowValid = true;
  staticShadowViewProj = lightViewProj;
  staticShadowVersion = f.staticVersion;
  ++stats.staticShadowRedraws;
}

// Draws depth for a list of batches into whichever framebuffer is bound, with the shadow program
// and its matrix already set by the caller.
void GlRenderer::Impl::DrawShadowBatches(const RenderFrame& f, const std::vector<Batch>& batches, RenderStats& stats) {
  for (const Batch& b : batches) {
    const Mesh& mesh = *f.items[b.item].mesh;
    GpuMesh& g = Upload(mesh);
    if (instancing && b.count == 1 && facingRuns && !mesh.facing.empty()) {
      // A chunk: blocks' faces turned from the sun are left out.
      BindInstances(g, b.first, true);
      // The sun's rays are parallel, so the test uses the direction alone and the eye is a filler.
      // Runs not marked closed are kept whichever way they face.
      DrawRuns(mesh, [&](const FacingRun& r) { return !r.closed || !FacesAway(r, vec3(0.0f), f.sun.direction, true); });
      ++stats.shadowDrawCalls;
    } else if (instancing) {
      BindInstances(g, b.first, true);
      glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
      ++stats.shadowDrawCalls;
    } else {
      // One call per caster: what the batches save.
      for (uint32_t k = 0; k < b.count; ++k) {
        const Instance& in = instances[b.first + k];
        glBindVertexArray(g.vao);
        // The array may still be set up for instancing from an earlier draw; the constants below
        // take effect only once those attributes are off.
        if (g.instanced) {
          for (GLuint a = 0; a < kInstanceAttributes; ++a) glDisableVertexAttribArray(kFirstInstanceAttribute + a);
          g.instanced = false;
        }
        for (int c = 0; c < 4; ++c) glVertexAttrib4fv(3 + c, in.model + 4 * c);
        glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
        ++stats.shadowDrawCalls;
      }
    }
  }
}

// Draws depth as seen from the one lamp the frame chose. spotShadowLight stays -1 if there is
// none, and DrawItems then leaves the spot shadow feature out.
void GlRenderer::Impl::SpotShadowPass(const RenderFrame& f, RenderStats& stats) {
  spotShadowLight = -1;
  if (f.shadowedSpot < 0 || f.shadowedSpot >= static_cast<int>(f.lights.size())) return;
  const LocalLight& l = f.lights[static_cast<size_t>(f.shadowedSpot)];
  // A lamp pointing nearly straight up or down would be parallel to the usual up vector and give
  // no valid view, so z takes over.
  const vec3 up = std::fabs(l.direction.y) > 0.99f ? vec3(0, 0, 1) : vec3(0, 1, 0);
  const mat4 view = glm::lookAtLH(l.position, l.position + l.direction, up);
  // The cone's full width, a little wider so its soft edge is covered.
  const float fov = std::min(2.0f * std::acos(std::clamp(l.coneOuterCos, -1.0f, 1.0f)) * 1.05f, glm::radians(170.0f));
  // The near plane grows with the range to save depth precision: a range of 20 puts it at 0.1,
  // while ranges up to 10 use 0.05.
  spotViewProj = glm::perspectiveLH_NO(fov, 1.0f, std::max(0.05f, l.range * 0.005f), l.range) * view;
  glBindFramebuffer(GL_FRAMEBUFFER, spotShadowFbo);
  glViewport(0, 0, kSpotShadowSize, kSpotShadowSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(shadowProgram);
  // The program is the sun's; just the matrix differs. ShadowPass sets its own each time, so the
  // two do not disturb each other.
  glUniformMatrix4fv(shadowLightViewProj, 1, GL_FALSE, glm::value_ptr(spotViewProj));
  // Casters in reach, one call each: a lamp reaches few meshes (or chunks).
  for (const DrawItem& it : f.items) {
    if (!it.castShadows || it.color.w < 0.5f) continue;
    if (glm::distance(it.boundsCenter, l.position) > l.range + it.boundsRadius) continue;
    GpuMesh& g = Upload(*it.mesh);
    glBindVertexArray(g.vao);
    if (g.instanced) {
      for (GLuint a = 0; a < kInstanceAttributes; ++a) glDisableVertexAttribArray(kFirstInstanceAttribute + a);
      g.instanced = false;
    }
    for (int c = 0; c < 4; ++c) glVertexAttrib4fv(3 + c, glm::value_ptr(it.model) + 4 * c);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.shadowDrawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  spotShadowLight = f.shadowedSpot;
}

// Sets what stays the same for a whole camera pass and leaves the program bound. Storing the pass
// number first lets DrawItems skip all this the next time the same program comes up in the pass.
void GlRenderer::Impl::SetFrameUniforms(LitProgram& lit, const RenderFrame& f, const CameraView& v) {
  const mat4 viewProj = v.projection * v.view;
  lit.frameUniforms = cameraPass;
  glUseProgram(lit.id);
  glUniformMatrix4fv(lit.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniformMatrix4fv(lit.lightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
  glUniform1i(lit.hasSun, f.sun.present ? 1 : 0);
  glUniform3fv(lit.sunDir, 1, glm::value_ptr(f.sun.direction));
  vec3 sunColor = vec3(f.sun.color) * f.sun.intensity;
  glUniform3fv(lit.sunColor, 1, glm::value_ptr(sunColor));
  glUniform3fv(lit.ambient, 1, glm::value_ptr(vec3(f.settings.ambientLight)));
  glUniform1i(lit.bands, f.settings.toonBands);
  glUniform1f(lit.shadowStrength, f.sun.shadowStrength);
  glUniform1f(lit.shadowTexel, 1.0f / static_cast<float>(options.shadowMapSize));
  glUniform3fv(lit.eye, 1, glm::value_ptr(v.position));
  glUniform1i(lit.fogMode, static_cast<int>(f.settings.fogMode));
  glUniform3fv(lit.fogColor, 1, glm::value_ptr(vec3(f.settings.fogColor)));
  glUniform3f(lit.fogParams, f.settings.fogStart, f.settings.fogEnd, f.settings.fogDensity);
  if (!f.lights.empty()) {
    vec4 pos[kMaxFrameLights], col[kMaxFrameLights], dir[kMaxFrameLights];
    // Lights beyond the shader's array length are dropped. With no lights at all the old values
    // remain.
    const int n = std::min<int>(kMaxFrameLights, static_cast<int>(f.lights.size()));
    for (int i = 0; i < n; ++i) {
      const LocalLight& l = f.lights[i];
      // The spare fourth components carry the range and the cosines of the outer and inner cone
      // angles.
      pos[i] = vec4(l.position, std::max(l.range, 0.001f));
      col[i] = vec4(l.color, l.coneOuterCos);
      dir[i] = vec4(l.direction, l.coneInnerCos);
    }
    glUniform4fv(lit.lightPos, n, glm::value_ptr(pos[0]));
    glUniform4fv(lit.lightColor, n, glm::value_ptr(col[0]));
    glUniform4fv(lit.lightDir, n, glm::value_ptr(dir[0]));
  }
  // Fixed units: 0 for the item's texture, 1 for the sun's shadow map and 2 for the spot's.
  glUniform1i(lit.tex, 0);
  glUniform1i(lit.shadowMap, 1);
  glUniform1i(lit.spotShadowMap, 2);
  glUniform1i(lit.spotShadow, spotShadowLight);
  glUniformMatrix4fv(lit.spotViewProj, 1, GL_FALSE, glm::value_ptr(spotViewProj));
  glUniform1f(lit.spotShadowTexel, 1.0f / static_cast<float>(kSpotShadowSize));
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowSampled);
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, spotShadowTex);
  // Unit 0 has to be active again, as the material code binds textures without choosing a unit.
  glActiveTexture(GL_TEXTURE0);
}

// Draws one camera's meshes in three stages that rely on the batches from BuildBatches and on the
// shadow passes having run. Programs are chosen per batch from the features it needs, so plain
// meshes pay for no shadows, fog or lamps they do not show.
void GlRenderer::Impl::DrawItems(const RenderFrame& f, size_t camera, RenderStats& stats) {
  const CameraView& v = f.cameras[camera];
  // Makes the frame uniforms of all programs count as out of date, since the view has changed.
  ++cameraPass;
  const uint32_t shadowFilterFeature = shadowFilter == ShadowFilter::Hard   ? kLitShadowHard
                                       : shadowFilter == ShadowFilter::Wide ? kLitShadowWide
                                                                            : 0;

  const LitProgram* current = nullptr;
  std::string error;
  auto use = [&](uint32_t features) -> LitProgram& {
    LitProgram* p = LitVariant(features, error);
    // A variant that fails to link falls back on the one with every
    // feature, linked at start.
    if (!p)
      p = &lit[(features & (kLitAlphaClip | kLitWorldSpace)) | kLitTextured | kLitSunShadow | kLitLocalLights |
               kLitSpotShadow | kLitFog];
    if (p->frameUniforms != cameraPass)
      SetFrameUniforms(*p, f, v);  // binds it
    else if (current != p)
      glUseProgram(p->id);
    current = p;
    return *p;
  };

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Fronts wind clockwise in the game's left-handed axes.
  glFrontFace(GL_CW);

  const bool baked = f.effects.bakedAmbient;
  // Works out an item's feature bits, binds the matching program and sets the uniforms that differ
  // from item to item. An outline is unlit and untextured, and an unlit item takes neither shadows
  // nor lamps.
  auto material = [&](const DrawItem& it, const GpuMesh& g, bool outline, bool localLights) {
    uint32_t features = it.mergedMembers ? kLitWorldSpace : 0;
    if (f.settings.fog) features |= kLitFog;
    if (outline) {
      features |= kLitUnlit;
    } else {
      if (it.texture || it.color.w < 0.999f) features |= kLitAlphaClip;
      if (it.texture) features |= kLitTextured;
      if (it.unlit) {
        features |= kLitUnlit;
      } else {
        if (shadowsReady && it.receiveShadows) features |= kLitSunShadow | shadowFilterFeature;
        // Spot shadows are asked for only together with local lights and when SpotShadowPass has
        // drawn a map this frame.
        if (localLights) features |= kLitLocalLights | (spotShadowLight >= 0 ? kLitSpotShadow : 0);
      }
    }
    LitProgram& lit = use(features);
    glUniform3fv(lit.boundsMin, 1, glm::value_ptr(g.boundsMin));
    glUniform3fv(lit.boundsInvSize, 1, glm::value_ptr(g.boundsInvSize));
    glUniform1f(lit.outline, outline ? it.outlineWidth : 0.0f);
    if (!outline) glUniform2fv(lit.tiling, 1, glm::value_ptr(it.tiling));
    if (features & kLitTextured) glBindTexture(GL_TEXTURE_2D, Texture(*it.texture));
  };
  // Draws one item with constant attributes, for outlines and see-through surfaces, which come one
  // at a time.
  auto drawOne = [&](const DrawItem& it, bool outline) {
    GpuMesh& g = Upload(*it.mesh);
    material(it, g, outline, it.lights[0] >= 0);
    SetInstanceConstants(g, it, baked, outline ? &it.outlineColor : nullptr);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.meshes;
    ++stats.drawCalls;
    stats.triangles += g.indexCount / 3;
  };

  // A mesh's runs of indices that may face this camera (all of it if it has
  // no runs), in as few runs as they make; returns the triangles drawn.
  const bool orthographic = v.projection[3][3] == 1.0f;
  auto drawFacing = [&](const Mesh& mesh, GLsizei indexCount) -> int {
    if (mesh.facing.empty() || !facingRuns) {
      glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
      return indexCount / 3;
    }
    return DrawRuns(
        mesh, [&](const FacingRun& r) { return r.axis == 6 || !FacesAway(r, v.position, v.forward, orthographic); });
  };

  // Opaque first, then outlines (the back faces of a slightly inflated copy),
  // then see-through surfaces farthest first.
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  bool anyOutline = false;
  for (const Batch& b : cameraBatches[camera]) {
    const DrawItem& first = f.items[b.item];
    if (first.mergedMembers) {
      stats.mergedChunks += static_cast<int>(b.count);
      stats.mergedMembers += static_cast<int>(first.mergedMembers * b.count);
    }
    if (!instancing) {
      for (uint32_t k = 0; k < b.count; ++k) {
        // The batch's members, one call each, with their placement and
        // colour as constant attributes.
        GpuMesh& g = Upload(*first.mesh);
        // Once is enough, since the members share mesh and material; each draw then changes only
        // the constants.
        if (k == 0) material(first, g, false, b.localLights);
        glBindVertexArray(g.vao);
        if (g.instanced) {
          for (GLuint a = 0; a < kInstanceAttributes; ++a) glDisableVertexAttribArray(kFirstInstanceAttribute + a);
          g.instanced = false;
        }
        const Instance& in = instances[b.first + k];
        for (int c = 0; c < 4; ++c) glVertexAttrib4fv(3 + c, in.model + 4 * c);
        glVertexAttrib4fv(7, in.color);
        glVertexAttrib4fv(8, in.lights);
        glVertexAttrib4fv(9, in.ambient);
        glVertexAttrib4fv(10, in.ambient + 4);
        stats.triangles += drawFacing(*first.mesh, g.indexCount);
        ++stats.drawCalls;
      }
    } else {
      GpuMesh& g = Upload(*first.mesh);
      material(first, g, false, b.localLights);
      BindInstances(g, b.first, false);
      // Leaving out faces works for a lone member only, as an instanced draw uses the same index
      // range for all its members.
      if (b.count == 1) {
        stats.triangles += drawFacing(*first.mesh, g.indexCount);
      } else {
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
        stats.triangles += g.indexCount / 3 * static_cast<int>(b.count);
      }
      ++stats.drawCalls;
    }
    stats.meshes += static_cast<int>(b.count);
  }
  // The state change for outlines is skipped altogether when no opaque item in view has one.
  for (uint32_t i : v.items) anyOutline |= f.items[i].outlineWidth > 0.0f && f.items[i].color.w >= 0.999f;
  if (anyOutline) {
    // Only the back faces of the inflated copy are drawn. In front of the mesh itself they lose
    // the depth test, so just the rim remains visible.
    glCullFace(GL_FRONT);
    for (uint32_t i : v.items)
      if (f.items[i].outlineWidth > 0.0f && f.items[i].color.w >= 0.999f) {
        drawOne(f.items[i], true);
        --stats.meshes;  // the same mesh again
      }
    glCullFace(GL_BACK);
  }
  thread_local std::vector<std::pair<float, uint32_t>> clear;
  clear.clear();
  for (uint32_t i : v.items)
    if (f.items[i].color.w < 0.999f) clear.push_back({glm::distance(f.items[i].boundsCenter, v.position), i});
  if (!clear.empty()) {
    std::sort(clear.begin(), clear.end(), [](auto& a, auto& b) { return a.first > b.first; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // See-through surfaces still test against the opaque depth but write none, so one does not
    // hide another behind it.
    glDepthMask(GL_FALSE);
    for (auto& [d, i] : clear) drawOne(f.items[i], false);
    // Depth writes have to be back on, since a depth clear obeys the same mask.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
}

// Draws a camera's sprites from the buffer DrawScene has already filled, in the order of its
// batches. They come after the meshes so that the depth test can hide them, and they write no
// depth themselves.
void GlRenderer::Impl::DrawSprites(const CameraView& v) {
  if (v.sprites.empty()) return;
  glUseProgram(spriteProgram);
  mat4 viewProj = v.projection * v.view;
  glUniformMatrix4fv(spriteViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform1i(spriteTex, 0);
  glBindVertexArray(spriteVao);
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pulls sprites slightly towards the camera, the opposite of the shadow maps' offset.
  glPolygonOffset(-1.0f, -2.0f);  // blob shadows lie on the ground they darken
  for (const SpriteBatch& b : v.sprites) {
    if (b.additive)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (b.texture) {
      glBindTexture(GL_TEXTURE_2D, Texture(*b.texture));
      glUniform1i(spriteHasTex, 1);
    } else {
      glUniform1i(spriteHasTex, 0);
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

bool GlRenderer::Impl::EnsureTargets() {
  if (scene.fbo && scene.width == width && scene.height == height) return true;
  // The effect pictures are half the size each way: 1280 x 720 gives 640 x 360, a quarter of the
  // pixels. The floor of 1 covers tiny surfaces.
  const int hw = std::max(1, width / 2), hh = std::max(1, height / 2);
  return scene.Make(width, height, GL_RGBA8, true) && occlusion.Make(hw, hh, GL_RGBA8, false) &&
         bloomA.Make(hw, hh, GL_RGBA8, false) && bloomB.Make(hw, hh, GL_RGBA8, false) &&
         shafts.Make(hw, hh, GL_RGBA8, false);
}

// Runs the requested effects on the finished scene picture and composites the result into the
// window. Each pass draws one triangle with the empty vertex array. The return value is the set
// that really ran, which lacks the sun shafts when the sun is too far out of view.
uint32_t GlRenderer::Impl::PostChain(const RenderFrame& f, uint32_t passes) {
  const CameraView& cam = f.main();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glDepthMask(GL_FALSE);
  glBindVertexArray(screenVao);
  auto bindTex = [](int unit, GLuint tex) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, tex);
  };
  auto into = [](const Target& t) {
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glViewport(0, 0, t.width, t.height);
  };

  vec3 shaftColor(0.0f);
  vec2 sunUv(0.5f);
  if (passes & kPostSunShafts) {
    // The sun sits infinitely far, against its direction of travel.
    vec4 clip = cam.projection * cam.view * vec4(-f.sun.direction, 0.0f);
    float fade = 0.0f;
    // Behind the camera the division would mirror the sun to a false place on the screen, so fade
    // stays 0 there.
    if (clip.w > 1e-4f) {
      sunUv = vec2(clip) / clip.w * 0.5f + 0.5f;
      float outside = std::max({-sunUv.x, sunUv.x - 1.0f, -sunUv.y, sunUv.y - 1.0f, 0.0f});
      float facing = glm::dot(cam.forward, -f.sun.direction);
      // Shafts fade out as the sun leaves the picture. At sunUv (1.2, 0.5) it is 0.2 outside, the
      // smoothstep gives 0.5 and half the strength is left, provided the camera faces the sun well
      // enough.
      fade = (1.0f - glm::smoothstep(0.0f, 0.4f, outside)) * glm::smoothstep(0.0f, 0.3f, facing);
    }
    if (fade <= 0.001f) passes &= ~kPostSunShafts;
    shaftColor = vec3(f.sun.color) * (f.sun.intensity * fade);
  }

  if (passes & kPostAmbientOcclusion) {
    into(occlusion);
    glUseProgram(occlusionProgram.id);
    bindTex(0, scene.depth);
    glUniform1i(occlusionProgram.Loc("uDepth"), 0);
    // The depth picture holds projected depth; the inverse projection is what leads back to camera
    // space. It is the main camera's, whichever camera drew a pixel.
    mat4 inv = glm::inverse(cam.projection);
    glUniformMatrix4fv(occlusionProgram.Loc("uInvProj"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform2f(occlusionProgram.Loc("uScale"), cam.projection[0][0], cam.projection[1][1]);
    glUniform1f(occlusionProgram.Loc("uRadius"), 0.8f);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  if (passes & kPostBloom) {
    into(bloomA);
    glUseProgram(brightProgram.id);
    bindTex(0, scene.color);
    glUniform1i(brightProgram.Loc("uScene"), 0);
    glUniform1f(brightProgram.Loc("uThreshold"), 0.93f);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glUseProgram(blurProgram.id);
    glUniform1i(blurProgram.Loc("uSource"), 0);
    const GLint step = blurProgram.Loc("uStep");
    // The blur runs sideways from A to B and then upwards from B back to A. A picture cannot be
    // read while it is drawn into, hence the two targets, and the result ends up in bloomA, which
    // the composite reads.
    into(bloomB);
    bindTex(0, bloomA.color);
    // 1.5 texels of the half-size picture: for a width of 640 the step is 1.5 / 640.
    glUniform2f(step, 1.5f / static_cast<float>(bloomA.width), 0.0f);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    into(bloomA);
    bindTex(0, bloomB.color);
    glUniform2f(step, 0.0f, 1.5f / static_cast<float>(bloomA.height));
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
  if (passes & kPostSunShafts) {
    into(shafts);
    glUseProgram(shaftProgram.id);
    bindTex(0, scene.color);
    bindTex(1, scene.depth);
    glUniform1i(shaftProgram.Loc("uScene"), 0);
    glUniform1i(shaftProgram.Loc("uDepth"), 1);
    glUniform2fv(shaftProgram.Loc("uSun"), 1, glm::value_ptr(sunUv));
    glUniform1f(shaftProgram.Loc("uAspect"), static_cast<float>(width) / static_cast<float>(std::max(1, height)));
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  glUseProgram(compositeProgram.id);
  bindTex(0, scene.color);
  bindTex(1, occlusion.color);
  bindTex(2, bloomA.color);
  bindTex(3, shafts.color);
  glUniform1i(compositeProgram.Loc("uScene"), 0);
  glUniform1i(compositeProgram.Loc("uOcclusion"), 1);
  glUniform1i(compositeProgram.Loc("uBloom"), 2);
  glUniform1i(compositeProgram.Loc("uShafts"), 3);
  // Tells the composite which effects ran. The pictures of the others stay bound but may hold an
  // earlier frame or nothing.
  glUniform1i(compositeProgram.Loc("uPasses"), static_cast<GLint>(passes));
  glUniform2f(compositeProgram.Loc("uTexel"), 1.0f / static_cast<float>(occlusion.width),
              1.0f / static_cast<float>(occlusion.height));
  glUniform3fv(compositeProgram.Loc("uShaftColor"), 1, glm::value_ptr(shaftColor));
  glDrawArrays(GL_TRIANGLES, 0, 3);
  // Leaves unit 0 active with no texture bound, which the next frame's texture uploads and draws
  // count on.
  bindTex(0, 0);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  return passes;
}

namespace {

// Which interface contexts each live GL renderer gave its back end to, so the
// back end is shut down (its program, buffers and font texture freed) while
// the renderer's GL context still exists.
struct UiBackendUse {
  const GlRenderer* renderer;
  ImGuiContext* ui;
};
// Created on first use, so it is ready no matter in which order static objects are set up.
std::vector<UiBackendUse>& UiBackends() {
  static std::vector<UiBackendUse> uses;
  return uses;
}

}  // namespace

// Drops the record without shutting the back end down. It is for a context about to go away: the
// renderer's destructor would otherwise make a dead pointer current.
void ForgetUiContext(const void* imguiContext) {
  std::erase_if(UiBackends(), [&](const UiBackendUse& u) { return u.ui == imguiContext; });
}

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

// Shuts down the interface back ends this renderer started and afterwards lets impl_ free the
// rest. The caller's interface context is made current again at the end.
GlRenderer::~GlRenderer() {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  for (const UiBackendUse& u : UiBackends()) {
    if (u.renderer != this) continue;
    ImGui::SetCurrentContext(u.ui);
    // Empty when the back end has already been shut down; a second shutdown would be an error.
    if (ImGui::GetIO().BackendRendererUserData) ImGui_ImplOpenGL3_Shutdown();
  }
  ImGui::SetCurrentContext(previous);
  std::erase_if(UiBackends(), [this](const UiBackendUse& u) { return u.renderer == this; });
}

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string& error, const GlRendererOptions& options) {
  glewExperimental = GL_TRUE;  // core profiles need it with GLEW 2.x
  GLenum e = glewInit();
  // GLEW may report "no GLX display" under EGL-only set-ups although the
  // functions resolved; judge by what we need instead.
  if (e != GLEW_OK && !glCreateShader) {
    error = std::string("GLEW: ") + reinterpret_cast<const char*>(glewGetErrorString(e));
    return nullptr;
  }
  // Loading the functions can leave an error behind, which ReadPixels would later report as its
  // own.
  while (glGetError() != GL_NO_ERROR) {}
  std::unique_ptr<GlRenderer> r(new GlRenderer());
  r->impl_->options = options;
  // Dropping the half-built renderer frees whatever Init had already made.
  if (!r->impl_->Init(error)) return nullptr;
  return r;
}

// Just notes the size. The off-screen pictures are remade by EnsureTargets when a frame next needs
// them.
void GlRenderer::SetSurfaceSize(int width, int height) {
  impl_->width = width;
  impl_->height = height;
}

void GlRenderer::SetInstancing(bool on) { impl_->instancing = on; }
void GlRenderer::SetFacingRuns(bool on) { impl_->facingRuns = on; }
void GlRenderer::SetShadowFilter(ShadowFilter filter) { impl_->shadowFilter = filter; }
void GlRenderer::SetShadowCache(bool on) {
  impl_->shadowCache = on;
  impl_->staticShadowValid = false;
}

// Draws a whole frame. Shadow maps and the sprite upload come before the cameras because every
// camera uses them, and the post passes come last because they read the finished picture. Counters
// start again from 0 each call, apart from the frame count.
void GlRenderer::DrawScene(const RenderFrame& f) {
  Impl& m = *impl_;
  ++stats_.frames;
  stats_.cameras = static_cast<int>(f.cameras.size());
  stats_.meshes = stats_.triangles = stats_.drawCalls = stats_.shadowDrawCalls = 0;
  stats_.mergedChunks = stats_.mergedMembers = stats_.staticShadowRedraws = 0;
  stats_.postPasses = 0;
  stats_.spriteVertices = static_cast<int>(f.spriteVertices.size());
  // A size in the frame wins over the one from SetSurfaceSize.
  if (f.width > 0) m.width = f.width, m.height = f.height;
  m.FreeReleased();

  // One orthographic shadow map around the part of the main camera's view
  // within shadow distance.
  m.shadowsReady = false;
  // A default for frames that skip the shadow pass, so that unit 1 still gets a depth texture.
  m.shadowSampled = m.shadowTex;
  float shadowReach = 0.0f;
  vec3 shadowCenter(0.0f);
  if (f.sun.present && f.sun.shadows && !f.cameras.empty()) {
    const CameraView& cam = f.main();
    const float radius = std::max(1.0f, f.settings.shadowDistance * 0.5f);
    const vec3 dir = f.sun.direction;
    const vec3 up = std::fabs(dir.y) > 0.99f ? vec3(0, 0, 1) : vec3(0, 1, 0);
    // The window's centre snaps to steps of 64 shadow texels across the
    // light: its edges do not crawl as the camera moves, and the same
    // matrix comes back while the camera stays within a step, so the static
    // casters' depth can be kept (a step is a 16th of the radius).
    const float texel = 2.0f * radius / static_cast<float>(m.options.shadowMapSize);
    const float step = texel * 64.0f;
    const mat4 axes = glm::lookAtLH(vec3(0.0f), dir, up);
    // The window is centred one radius ahead of the camera, so it spans from the camera to the
    // shadow distance. Measuring in the light's axes lets the snapping work on whole texels.
    const vec3 wanted = vec3(axes * vec4(cam.position + cam.forward * radius, 1.0f));
    const vec3 snapped = glm::floor(wanted / step) * step;
    shadowCenter = vec3(glm::inverse(axes) * vec4(snapped, 1.0f));
    // The eye sits three radii back towards the sun and the depth range is six, so casters well
    // outside the view on either side of the centre are still caught.
    const mat4 view = glm::lookAtLH(shadowCenter - dir * (radius * 3.0f), shadowCenter, up);
    const mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.1f, radius * 6.0f);
    m.lightViewProj = proj * view;
    // The corners of the window lie about 1.41 radii from its centre, so 1.8 takes in casters just
    // beyond them as well.
    shadowReach = radius * 1.8f;
  }
  m.BuildBatches(f, shadowCenter, shadowReach);
  if (shadowReach > 0.0f) m.ShadowPass(f, stats_);
  // Called every frame, even without a lamp, because it also resets spotShadowLight.
  m.SpotShadowPass(f, stats_);
  stats_.drawCalls += stats_.shadowDrawCalls;

  // Every camera's sprites share one upload.
  glBindBuffer(GL_ARRAY_BUFFER, m.spriteVbo);
  size_t bytes = f.spriteVertices.size() * sizeof(SpriteVertex);
  // Storage is replaced only when it is too small; otherwise the data is written over last
  // frame's.
  if (bytes > m.spriteCapacity) {
    m.spriteCapacity = std::max(bytes, m.spriteCapacity * 2);
    glBufferData(GL_ARRAY_BUFFER, m.spriteCapacity, nullptr, GL_STREAM_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, f.spriteVertices.data());

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (f.cameras.empty()) {
    // Nothing looks at the scene: show black rather than old garbage.
    glViewport(0, 0, m.width, m.height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    stats_.gpuObjects = m.GpuObjectCount();
    return;
  }
  uint32_t passes = RequestedPostPasses(f);
  if (passes && !m.EnsureTargets()) passes = 0;  // no off-screen picture: draw plainly
  if (passes) {
    glBindFramebuffer(GL_FRAMEBUFFER, m.scene.fbo);
    // Parts no camera covers stay black, as on screen.
    glViewport(0, 0, m.width, m.height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (size_t c = 0; c < f.cameras.size(); ++c) {
    const CameraView& v = f.cameras[c];
    glViewport(v.viewport[0], v.viewport[1], v.viewport[2], v.viewport[3]);
    // glClear ignores the viewport but obeys the scissor, so without it one camera's clear would
    // wipe the pictures of the others.
    glEnable(GL_SCISSOR_TEST);
    glScissor(v.viewport[0], v.viewport[1], v.viewport[2], v.viewport[3]);
    glDepthMask(GL_TRUE);
    // For other clear modes nothing is cleared and the camera draws over colour and depth as they
    // stand.
    if (v.clear == CameraClearFlags::SolidColor) {
      glClearColor(v.background.x, v.background.y, v.background.z, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (v.clear == CameraClearFlags::DepthOnly) {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    m.DrawItems(f, c, stats_);
    m.DrawSprites(v);
  }
  if (passes) stats_.postPasses = m.PostChain(f, passes);
  glViewport(0, 0, m.width, m.height);
  stats_.gpuObjects = m.GpuObjectCount();
}

// Draws the interface lists over whatever framebuffer is bound, so it belongs after DrawScene,
// which ends on the window's. The interface context that made the lists must be current.
void GlRenderer::DrawUi(ImDrawData* data) {
  if (!data || !ImGui::GetCurrentContext()) return;
  stats_.uiCommandLists = data->CmdListsCount;
  ImGuiIO& io = ImGui::GetIO();
  // Each interface context gets the GL back end the first time it draws.
  if (!io.BackendRendererUserData) {
    ImGui_ImplOpenGL3_Init("#version 330 core");
    // Remembered so that the destructor can shut down exactly the back ends that this renderer
    // started.
    UiBackends().push_back({this, ImGui::GetCurrentContext()});
  }
  ImGui_ImplOpenGL3_NewFrame();  // makes the font texture on first use
  // Lists built before the font texture existed carry a null id: point them
  // at the atlas.
  for (int i = 0; i < data->CmdListsCount; ++i)
    for (ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer)
      if (!cmd.TextureId && !cmd.UserCallback) cmd.TextureId = io.Fonts->TexID;
  ImGui_ImplOpenGL3_RenderDrawData(data);
}

// Gives the interface a handle for a picture, uploading it if needed. The handle stays valid
// through edits, but the new pixels reach GL only when the picture is asked for again, here or by
// a draw.
void* GlRenderer::UiTextureId(const Bitmap* image) {
  if (!image || image->empty()) return nullptr;
  return reinterpret_cast<void*>(static_cast<intptr_t>(impl_->Texture(*image)));
}

// Copies the window's back buffer into a bitmap, so it has to be called before the buffers are
// swapped. A surface without size gives false and leaves the bitmap alone.
bool GlRenderer::ReadPixels(Bitmap& out) {
  Impl& m = *impl_;
  if (m.width <= 0 || m.height <= 0) return false;
  out.width = m.width;
  out.height = m.height;
  out.rgba.resize(static_cast<size_t>(m.width) * m.height * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  // Rows arrive without padding, which is the layout the bitmap expects.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, m.width, m.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  out.FlipRows();  // GL reads bottom row first
  // The window shows no alpha; sprites leave partial values behind.
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  return glGetError() == GL_NO_ERROR;
}

}  // namespace roost
