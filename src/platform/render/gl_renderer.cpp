#include "platform/render/gl_renderer.h"

#include <algorithm>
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
  if (!f) return glDeleteShader(v), 0;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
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

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  uint64_t revision = 0;
};

struct LitProgram {
  GLuint id = 0;
  GLint model, viewProj, lightViewProj, normalMat, tiling, outline, color, tex, hasTex, unlit, hasSun, sunDir, sunColor,
      ambient, bands, shadowMap, shadows, shadowStrength, shadowTexel, eye, fogMode, fogColor, fogParams;
  void Locate() {
    auto u = [this](const char* n) { return glGetUniformLocation(id, n); };
    model = u("uModel"), viewProj = u("uViewProj"), lightViewProj = u("uLightViewProj"), normalMat = u("uNormalMat");
    tiling = u("uTiling"), outline = u("uOutline"), color = u("uColor"), tex = u("uTex"), hasTex = u("uHasTex");
    unlit = u("uUnlit"), hasSun = u("uHasSun"), sunDir = u("uSunDir"), sunColor = u("uSunColor");
    ambient = u("uAmbient"), bands = u("uBands"), shadowMap = u("uShadowMap"), shadows = u("uShadows");
    shadowStrength = u("uShadowStrength"), shadowTexel = u("uShadowTexel"), eye = u("uEye");
    fogMode = u("uFogMode"), fogColor = u("uFogColor"), fogParams = u("uFogParams");
  }
};

}  // namespace

struct GlRenderer::Impl {
  GlRendererOptions options;
  LitProgram lit;
  GLuint shadowProgram = 0;
  GLint shadowModel = -1, shadowLightViewProj = -1;
  GLuint spriteProgram = 0;
  GLint spriteViewProj = -1, spriteTex = -1, spriteHasTex = -1;
  GLuint shadowFbo = 0, shadowTex = 0;
  GLuint spriteVao = 0, spriteVbo = 0;
  size_t spriteCapacity = 0;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Bitmap*, GLuint> textures;
  int width = 0, height = 0;
  mat4 lightViewProj{1.0f};
  bool shadowsReady = false;

  bool Init(std::string& error);
  ~Impl();
  const GpuMesh& Upload(const Mesh& m);
  GLuint Texture(const Bitmap& img);
  void ShadowPass(const RenderFrame& f);
  void DrawItems(const RenderFrame& f, const CameraView& v, RenderStats& stats);
  void DrawSprites(const CameraView& v);
};

bool GlRenderer::Impl::Init(std::string& error) {
  lit.id = Link(gl_shaders::kLitVertex, gl_shaders::kLitFragment, error);
  if (!lit.id) return false;
  lit.Locate();
  shadowProgram = Link(gl_shaders::kShadowVertex, gl_shaders::kShadowFragment, error);
  if (!shadowProgram) return false;
  shadowModel = glGetUniformLocation(shadowProgram, "uModel");
  shadowLightViewProj = glGetUniformLocation(shadowProgram, "uLightViewProj");
  spriteProgram = Link(gl_shaders::kSpriteVertex, gl_shaders::kSpriteFragment, error);
  if (!spriteProgram) return false;
  spriteViewProj = glGetUniformLocation(spriteProgram, "uViewProj");
  spriteTex = glGetUniformLocation(spriteProgram, "uTex");
  spriteHasTex = glGetUniformLocation(spriteProgram, "uHasTex");

  // Shadow map: a depth texture read with hardware comparison, so every tap
  // is already a 2 x 2 filtered test.
  glGenTextures(1, &shadowTex);
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, options.shadowMapSize, options.shadowMapSize, 0,
               GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) return error = "shadow framebuffer incomplete", false;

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
  return true;
}

GlRenderer::Impl::~Impl() {
  for (auto& [m, g] : meshes) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ebo);
  }
  for (auto& [i, t] : textures) glDeleteTextures(1, &t);
  glDeleteVertexArrays(1, &spriteVao);
  glDeleteBuffers(1, &spriteVbo);
  glDeleteFramebuffers(1, &shadowFbo);
  glDeleteTextures(1, &shadowTex);
  glDeleteProgram(lit.id);
  glDeleteProgram(shadowProgram);
  glDeleteProgram(spriteProgram);
}

const GpuMesh& GlRenderer::Impl::Upload(const Mesh& m) {
  // A mesh is known by its address while its revision stays; a new revision
  // (geometry rebuilt in place, or a new mesh where a freed one was) replaces
  // the buffers.
  auto it = meshes.find(&m);
  if (it != meshes.end()) {
    if (it->second.revision == m.revision) return it->second;
    glDeleteVertexArrays(1, &it->second.vao);
    glDeleteBuffers(1, &it->second.vbo);
    glDeleteBuffers(1, &it->second.ebo);
    meshes.erase(it);
  }
  std::vector<float> interleaved;
  interleaved.reserve(m.positions.size() * 8);
  for (size_t i = 0; i < m.positions.size(); ++i) {
    const vec3& p = m.positions[i];
    vec3 n = i < m.normals.size() ? m.normals[i] : vec3(0, 1, 0);
    vec2 uv = i < m.uvs.size() ? m.uvs[i] : vec2(0);
    interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
  }
  GpuMesh g;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ebo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, interleaved.size() * sizeof(float), interleaved.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, m.indices.size() * 4, m.indices.data(), GL_STATIC_DRAW);
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, (void*)0);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, (void*)(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, (void*)(6 * sizeof(float)));
  glBindVertexArray(0);
  g.indexCount = static_cast<GLsizei>(m.indices.size());
  g.revision = m.revision;
  return meshes.emplace(&m, g).first->second;
}

GLuint GlRenderer::Impl::Texture(const Bitmap& img) {
  auto it = textures.find(&img);
  if (it != textures.end()) return it->second;
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  textures.emplace(&img, t);
  return t;
}

void GlRenderer::Impl::ShadowPass(const RenderFrame& f) {
  shadowsReady = false;
  if (!f.sun.present || !f.sun.shadows || f.cameras.empty()) return;
  // One orthographic map around the part of the first camera's view within
  // shadow distance.
  const CameraView& cam = f.cameras.front();
  const float radius = std::max(1.0f, f.settings.shadowDistance * 0.5f);
  vec3 center = cam.position + cam.forward * radius;
  vec3 dir = f.sun.direction;
  vec3 up = std::fabs(dir.y) > 0.99f ? vec3(0, 0, 1) : vec3(0, 1, 0);
  mat4 view = glm::lookAtLH(center - dir * (radius * 3.0f), center, up);
  // Snap the centre to whole shadow texels so the edges do not crawl as the
  // camera moves.
  const float texel = 2.0f * radius / static_cast<float>(options.shadowMapSize);
  vec4 c = view * vec4(center, 1.0f);
  vec2 snap = glm::floor(vec2(c) / texel) * texel - vec2(c);
  mat4 proj =
      glm::orthoLH_NO(-radius + snap.x, radius + snap.x, -radius + snap.y, radius + snap.y, 0.1f, radius * 6.0f);
  lightViewProj = proj * view;

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, options.shadowMapSize, options.shadowMapSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(shadowProgram);
  glUniformMatrix4fv(shadowLightViewProj, 1, GL_FALSE, glm::value_ptr(lightViewProj));
  for (const DrawItem& it : f.items) {
    if (!it.castShadows || it.color.w < 0.5f) continue;
    if (glm::distance(it.boundsCenter, center) > radius * 1.8f + it.boundsRadius) continue;
    const GpuMesh& g = Upload(*it.mesh);
    glUniformMatrix4fv(shadowModel, 1, GL_FALSE, glm::value_ptr(it.model));
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  shadowsReady = true;
}

void GlRenderer::Impl::DrawItems(const RenderFrame& f, const CameraView& v, RenderStats& stats) {
  const mat4 viewProj = v.projection * v.view;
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
  glUniform1i(lit.fogMode, f.settings.fog ? static_cast<int>(f.settings.fogMode) : -1);
  glUniform3fv(lit.fogColor, 1, glm::value_ptr(vec3(f.settings.fogColor)));
  glUniform3f(lit.fogParams, f.settings.fogStart, f.settings.fogEnd, f.settings.fogDensity);
  glUniform1i(lit.tex, 0);
  glUniform1i(lit.shadowMap, 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTex);
  glActiveTexture(GL_TEXTURE0);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Fronts wind clockwise in the game's left-handed axes.
  glFrontFace(GL_CW);

  auto draw = [&](const DrawItem& it, bool outline) {
    const GpuMesh& g = Upload(*it.mesh);
    glUniformMatrix4fv(lit.model, 1, GL_FALSE, glm::value_ptr(it.model));
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(it.model)));
    glUniformMatrix3fv(lit.normalMat, 1, GL_FALSE, glm::value_ptr(nm));
    if (outline) {
      glUniform1f(lit.outline, it.outlineWidth);
      glUniform4fv(lit.color, 1, glm::value_ptr(it.outlineColor));
      glUniform1i(lit.hasTex, 0);
      glUniform1i(lit.unlit, 1);
      glUniform1i(lit.shadows, 0);
    } else {
      glUniform1f(lit.outline, 0.0f);
      glUniform4fv(lit.color, 1, glm::value_ptr(it.color));
      glUniform2fv(lit.tiling, 1, glm::value_ptr(it.tiling));
      glUniform1i(lit.unlit, it.unlit ? 1 : 0);
      glUniform1i(lit.shadows, (shadowsReady && it.receiveShadows) ? 1 : 0);
      if (it.texture) {
        glBindTexture(GL_TEXTURE_2D, Texture(*it.texture));
        glUniform1i(lit.hasTex, 1);
      } else {
        glUniform1i(lit.hasTex, 0);
      }
    }
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.meshes;
    stats.triangles += g.indexCount / 3;
  };

  // Opaque first, then outlines (the back faces of a slightly inflated copy),
  // then see-through surfaces farthest first.
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  bool anyOutline = false;
  for (uint32_t i : v.items) {
    const DrawItem& it = f.items[i];
    if (it.color.w < 0.999f) continue;
    draw(it, false);
    anyOutline |= it.outlineWidth > 0.0f;
  }
  if (anyOutline) {
    glCullFace(GL_FRONT);
    for (uint32_t i : v.items)
      if (f.items[i].outlineWidth > 0.0f && f.items[i].color.w >= 0.999f) draw(f.items[i], true);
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
    glDepthMask(GL_FALSE);
    for (auto& [d, i] : clear) draw(f.items[i], false);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
}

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

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

std::unique_ptr<GlRenderer> GlRenderer::Create(std::string& error, const GlRendererOptions& options) {
  glewExperimental = GL_TRUE;  // core profiles need it with GLEW 2.x
  GLenum e = glewInit();
  // GLEW may report "no GLX display" under EGL-only set-ups although the
  // functions resolved; judge by what we need instead.
  if (e != GLEW_OK && !glCreateShader) {
    error = std::string("GLEW: ") + reinterpret_cast<const char*>(glewGetErrorString(e));
    return nullptr;
  }
  while (glGetError() != GL_NO_ERROR) {}
  std::unique_ptr<GlRenderer> r(new GlRenderer());
  r->impl_->options = options;
  if (!r->impl_->Init(error)) return nullptr;
  return r;
}

void GlRenderer::SetSurfaceSize(int width, int height) {
  impl_->width = width;
  impl_->height = height;
}

void GlRenderer::DrawScene(const RenderFrame& f) {
  Impl& m = *impl_;
  ++stats_.frames;
  stats_.cameras = static_cast<int>(f.cameras.size());
  stats_.meshes = stats_.triangles = 0;
  stats_.spriteVertices = static_cast<int>(f.spriteVertices.size());
  if (f.width > 0) m.width = f.width, m.height = f.height;

  m.ShadowPass(f);

  // Every camera's sprites share one upload.
  glBindBuffer(GL_ARRAY_BUFFER, m.spriteVbo);
  size_t bytes = f.spriteVertices.size() * sizeof(SpriteVertex);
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
    return;
  }
  for (const CameraView& v : f.cameras) {
    glViewport(v.viewport[0], v.viewport[1], v.viewport[2], v.viewport[3]);
    glEnable(GL_SCISSOR_TEST);
    glScissor(v.viewport[0], v.viewport[1], v.viewport[2], v.viewport[3]);
    glDepthMask(GL_TRUE);
    if (v.clear == CameraClearFlags::SolidColor) {
      glClearColor(v.background.x, v.background.y, v.background.z, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (v.clear == CameraClearFlags::DepthOnly) {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    m.DrawItems(f, v, stats_);
    m.DrawSprites(v);
  }
  glViewport(0, 0, m.width, m.height);
}

void GlRenderer::DrawUi(ImDrawData* data) {
  if (!data || !ImGui::GetCurrentContext()) return;
  stats_.uiCommandLists = data->CmdListsCount;
  ImGuiIO& io = ImGui::GetIO();
  // Each interface context gets the GL back end the first time it draws.
  if (!io.BackendRendererUserData) ImGui_ImplOpenGL3_Init("#version 330 core");
  ImGui_ImplOpenGL3_NewFrame();  // makes the font texture on first use
  // Lists built before the font texture existed carry a null id: point them
  // at the atlas.
  for (int i = 0; i < data->CmdListsCount; ++i)
    for (ImDrawCmd& cmd : data->CmdLists[i]->CmdBuffer)
      if (!cmd.TextureId && !cmd.UserCallback) cmd.TextureId = io.Fonts->TexID;
  ImGui_ImplOpenGL3_RenderDrawData(data);
}

void* GlRenderer::UiTextureId(const Bitmap* image) {
  if (!image || image->empty()) return nullptr;
  return reinterpret_cast<void*>(static_cast<intptr_t>(impl_->Texture(*image)));
}

bool GlRenderer::ReadPixels(Bitmap& out) {
  Impl& m = *impl_;
  if (m.width <= 0 || m.height <= 0) return false;
  out.width = m.width;
  out.height = m.height;
  out.rgba.resize(static_cast<size_t>(m.width) * m.height * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, m.width, m.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
  out.FlipRows();  // GL reads bottom row first
  // The window shows no alpha; sprites leave partial values behind.
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
  return glGetError() == GL_NO_ERROR;
}

}  // namespace roost
