#include "engine/render/graphics.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/scratch.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/gl.h"
#include "engine/render/gl_context.h"
#include "engine/render/texture_codec.h"

namespace engine {

// ---- programs ----

namespace {

const char* const kStandardVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_MVP;
uniform vec4 u_MainTex_ST;
out vec2 v_uv;
out vec4 v_color;
void main() {
  gl_Position = u_MVP * vec4(a_position, 1.0);
  v_uv = a_uv * u_MainTex_ST.xy + u_MainTex_ST.zw;
  v_color = a_color;
}
)";

const char* const kFragmentPrefix = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
)";

struct Uniform {
  std::string name;  // without "[0]"
  GLenum type;
  GLint location;
  GLint size;
};

struct ProgramInfo {
  std::vector<Uniform> uniforms;
};

std::map<unsigned, ProgramInfo>& programInfos() {
  static auto* m = new std::map<unsigned, ProgramInfo>;
  return *m;
}

GLuint compile(GLenum stage, const std::string& source, const std::string& shaderName, std::string* log) {
  GLuint s = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[2048] = {0};
    glGetShaderInfoLog(s, sizeof buf - 1, nullptr, buf);
    *log = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " stage: " + buf;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

bool Shader::isSupported() const {
  if (!hasPass_ || compileFailed_) return false;
  if (!GlContext::get()) return false;
  return program() != 0;
}

unsigned Shader::program() const {
  if (program_ || compileFailed_ || !hasPass_) return program_;
  if (!GlContext::get()) return 0;
  std::string vs = pass_.vertex.empty() ? kStandardVertex : pass_.vertex;
  std::string fs = pass_.fragment.rfind("#version", 0) == 0 ? pass_.fragment : kFragmentPrefix + pass_.fragment;
  std::string log;
  GLuint v = compile(GL_VERTEX_SHADER, vs, name(), &log);
  GLuint f = v ? compile(GL_FRAGMENT_SHADER, fs, name(), &log) : 0;
  GLuint p = 0;
  if (v && f) {
    p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glBindAttribLocation(p, 0, "a_position");
    glBindAttribLocation(p, 1, "a_uv");
    glBindAttribLocation(p, 2, "a_color");
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
      char buf[2048] = {0};
      glGetProgramInfoLog(p, sizeof buf - 1, nullptr, buf);
      log = std::string("link: ") + buf;
      glDeleteProgram(p);
      p = 0;
    }
  }
  if (v) glDeleteShader(v);
  if (f) glDeleteShader(f);
  if (!p) {
    compileFailed_ = true;
    Log::error("Shader '" + name() + "' does not compile; objects using it are not drawn. " + log);
    return 0;
  }
  ProgramInfo info;
  GLint count = 0;
  glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char buf[256];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(p, static_cast<GLuint>(i), sizeof buf, &len, &size, &type, buf);
    std::string uname(buf, static_cast<size_t>(len));
    GLint loc = glGetUniformLocation(p, uname.c_str());
    if (auto br = uname.find('['); br != std::string::npos) uname.resize(br);
    info.uniforms.push_back({uname, type, loc, size});
  }
  programInfos()[p] = std::move(info);
  program_ = p;
  return p;
}

namespace Graphics {

namespace {

std::shared_ptr<Texture2D> defaultTexture(const Shader& shader, const std::string& property) {
  const ShaderProperty* p = shader.findProperty(property);
  if (p && (p->defaultTexture == "black" || p->defaultTexture == "bump")) return Texture2D::blackTexture();
  return Texture2D::whiteTexture();
}

int targetW = 1, targetH = 1;

void applyState(const ShaderPass& pass, bool noDepth) {
  switch (pass.blend) {
    case BlendMode::Opaque: glDisable(GL_BLEND); break;
    case BlendMode::Alpha:
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      break;
    case BlendMode::Premultiplied:
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Erase:
      glEnable(GL_BLEND);
      glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
      break;
  }
  if (noDepth || pass.zTest == CompareFunction::Always) {
    glDisable(GL_DEPTH_TEST);
  } else {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(pass.zTest == CompareFunction::Less ? GL_LESS : GL_LEQUAL);
  }
  glDepthMask(!noDepth && pass.zWrite ? GL_TRUE : GL_FALSE);
  glDisable(GL_CULL_FACE);
}

const Texture* textureFor(const DrawArgs& a, const Shader& shader, const std::string& name,
                          std::shared_ptr<Texture2D>* keep) {
  if (name == "_MainTex" && a.mainTexture) return a.mainTexture;
  const auto& textures = a.material->textures();
  if (auto it = textures.find(name); it != textures.end() && it->second.texture && it->second.texture->alive()) {
    return it->second.texture.get();
  }
  *keep = defaultTexture(shader, name);
  return keep->get();
}

}  // namespace

bool draw(const DrawArgs& a) {
  if (!a.mesh || !a.material || !GlContext::get()) return false;
  const Shader* shader = a.shaderOverride ? a.shaderOverride : a.material->shader().get();
  if (!shader) return false;
  if (!shader->pass()) {
    static auto* warned = new std::set<std::string>;
    if (warned->insert(shader->name()).second) {
      Log::warning("Shader '" + shader->name() + "' has no program; objects using it are not drawn");
    }
    return false;
  }
  GLuint program = shader->program();
  if (!program) return false;
  if (a.mesh->bind() == 0) return false;
  const Mesh::SubMesh range = a.mesh->subMesh(a.subMesh);
  if (range.count == 0) {
    glBindVertexArray(0);
    return false;
  }
  glUseProgram(program);
  applyState(*shader->pass(), a.noDepth);
  const ProgramInfo& info = programInfos()[program];
  const Material& m = *a.material;
  int unit = 0;
  std::shared_ptr<Texture2D> keep;
  for (const Uniform& u : info.uniforms) {
    const std::string& n = u.name;
    if (n == "u_MVP") {
      Matrix4x4 mvp = a.viewProjection * a.model;
      glUniformMatrix4fv(u.location, 1, GL_FALSE, mvp.data());
    } else if (n == "u_Model") {
      glUniformMatrix4fv(u.location, 1, GL_FALSE, a.model.data());
    } else if (n == "u_Time") {
      World* w = World::currentOrNull();
      glUniform1f(u.location, w ? static_cast<float>(w->clock().realtimeSinceStartup) : 0.0f);
    } else if (n == "u_ScreenParams") {
      glUniform4f(u.location, static_cast<float>(targetW), static_cast<float>(targetH), 1.0f + 1.0f / targetW,
                  1.0f + 1.0f / targetH);
    } else if (n == "u_MainTex_ST") {
      Vector4 st(1, 1, 0, 0);
      if (!a.identityST) {
        if (auto it = m.textures().find("_MainTex"); it != m.textures().end()) {
          st = Vector4(it->second.scale.x, it->second.scale.y, it->second.offset.x, it->second.offset.y);
        }
      }
      glUniform4f(u.location, st.x, st.y, st.z, st.w);
    } else if (u.type == GL_SAMPLER_2D) {
      const Texture* t = textureFor(a, *shader, n, &keep);
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
      GLuint name = t->glTexture();
      if (!name) name = Texture2D::whiteTexture()->glTexture();
      glBindTexture(GL_TEXTURE_2D, name);
      t->applySampling();
      glUniform1i(u.location, unit);
      ++unit;
    } else if (n.size() > 10 && n.ends_with("_TexelSize")) {
      std::string tex = n.substr(0, n.size() - 10);
      const Texture* t = textureFor(a, *shader, tex, &keep);
      float w = static_cast<float>(std::max(1, t->width())), h = static_cast<float>(std::max(1, t->height()));
      glUniform4f(u.location, 1.0f / w, 1.0f / h, w, h);
    } else if (n.size() > 3 && n.ends_with("_ST") && m.textures().count(n.substr(0, n.size() - 3))) {
      const auto& slot = m.textures().find(n.substr(0, n.size() - 3))->second;
      glUniform4f(u.location, slot.scale.x, slot.scale.y, slot.offset.x, slot.offset.y);
    } else {
      Vector4 v;
      float f = 0;
      // The renderer's block first, then the material.
      bool fromBlock = false;
      if (a.block) {
        if (auto bt = a.block->vectors().find(n); bt != a.block->vectors().end()) {
          v = bt->second;
          f = v.x;
          fromBlock = true;
        } else if (auto bf = a.block->floats().find(n); bf != a.block->floats().end()) {
          f = bf->second;
          v = Vector4(f, f, f, f);
          fromBlock = true;
        }
      }
      if (!fromBlock) {
        if (auto it = m.vectors().find(n); it != m.vectors().end()) {
          v = it->second;
          f = v.x;
        } else if (auto jt = m.floats().find(n); jt != m.floats().end()) {
          f = jt->second;
          v = Vector4(f, f, f, f);
        }
      }
      switch (u.type) {
        case GL_FLOAT: glUniform1f(u.location, f); break;
        case GL_INT: glUniform1i(u.location, static_cast<int>(f)); break;
        case GL_FLOAT_VEC2: glUniform2f(u.location, v.x, v.y); break;
        case GL_FLOAT_VEC3: glUniform3f(u.location, v.x, v.y, v.z); break;
        case GL_FLOAT_VEC4: glUniform4f(u.location, v.x, v.y, v.z, v.w); break;
        default: break;
      }
    }
  }
  glDrawElements(GL_TRIANGLES, range.count, GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(static_cast<uintptr_t>(range.start) * sizeof(uint32_t)));
  glBindVertexArray(0);
  return true;
}

void DrawMeshNow(const Mesh& mesh, const Matrix4x4& model, const Matrix4x4& viewProjection, const Material& material,
                 const Shader* shaderOverride) {
  DrawArgs a;
  a.mesh = &mesh;
  a.model = model;
  a.viewProjection = viewProjection;
  a.material = &material;
  a.shaderOverride = shaderOverride;
  draw(a);
}

// ---- targets ----

namespace {
std::shared_ptr<RenderTexture>& screenTexture() {
  static auto* s = new std::shared_ptr<RenderTexture>;
  return *s;
}
}  // namespace

std::shared_ptr<RenderTexture> screen() {
  if (!GlContext::get()) return nullptr;
  auto& s = screenTexture();
  int w = std::max(1, Application::screenWidth()), h = std::max(1, Application::screenHeight());
  if (!s || s->width() != w || s->height() != h) {
    s = std::make_shared<RenderTexture>(w, h, 24);
    s->setName("Screen");
  }
  return s;
}

int targetWidth(const std::shared_ptr<RenderTexture>& target) {
  return target ? target->width() : std::max(1, Application::screenWidth());
}

int targetHeight(const std::shared_ptr<RenderTexture>& target) {
  return target ? target->height() : std::max(1, Application::screenHeight());
}

bool bindTarget(const std::shared_ptr<RenderTexture>& target) {
  return bindTarget(target, 0, 0, targetWidth(target), targetHeight(target));
}

bool bindTarget(const std::shared_ptr<RenderTexture>& target, int x, int y, int width, int height) {
  if (!GlContext::get()) return false;
  auto t = target ? target : screen();
  if (!t) return false;
  GLuint fbo = t->framebuffer();
  if (!fbo) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(x, y, width, height);
  glScissor(x, y, width, height);
  targetW = t->width();
  targetH = t->height();
  return true;
}

void clear(bool color, bool depth, const Color& background) {
  if (!GlContext::get() || (!color && !depth)) return;
  glEnable(GL_SCISSOR_TEST);
  GLbitfield bits = 0;
  if (color) {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(background.r, background.g, background.b, background.a);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (depth) {
    glDepthMask(GL_TRUE);
    glClearDepthf(1.0f);
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  glClear(bits);
  glDisable(GL_SCISSOR_TEST);
}

void setClip(bool enabled, int x, int y, int width, int height) {
  if (!GlContext::get()) return;
  if (!enabled) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, width < 0 ? 0 : width, height < 0 ? 0 : height);
}

// ---- blits ----

namespace {
Material& copyMaterial() {
  static auto* m = new Material(Shader::Find("Hidden/BlitCopy"));
  return *m;
}

Matrix4x4 fullScreen() { return Matrix4x4::Scale({2, 2, 1}); }
}  // namespace

void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& destination) {
  Blit(source, destination, nullptr);
}

void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& destination,
          Material* material, int) {
  if (!bindTarget(destination)) return;
  Material* m = material ? material : &copyMaterial();
  if (source) m->SetTexture("_MainTex", source);
  DrawArgs a;
  a.mesh = Mesh::quad().get();
  a.model = fullScreen();
  a.material = m;
  a.mainTexture = source.get();
  a.identityST = true;
  a.noDepth = true;
  draw(a);
}

void BlitMultiTap(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& destination,
                  Material* material, const std::vector<Vector2>& offsets) {
  if (!material) return;
  Vector2 texel = source ? source->texelSize() : Vector2(0, 0);
  for (int i = 0; i < 4; ++i) {
    Vector2 o = i < static_cast<int>(offsets.size()) ? offsets[static_cast<size_t>(i)] : Vector2();
    material->SetVector("_Tap" + std::to_string(i), Vector4(o.x * texel.x, o.y * texel.y, 0, 0));
  }
  Blit(source, destination, material);
}

// ---- read-back ----

std::shared_ptr<Texture2D> readPixels(const std::shared_ptr<RenderTexture>& target, std::string* error) {
  if (!GlContext::get()) {
    if (error) *error = GlContext::error();
    return nullptr;
  }
  auto t = target ? target : screen();
  if (!t || !t->framebuffer()) {
    if (error) *error = "the render target cannot be made";
    return nullptr;
  }
  auto out = std::make_shared<Texture2D>(t->width(), t->height(), TextureFormat::RGBA32, false);
  glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer());
  glReadPixels(0, 0, t->width(), t->height(), GL_RGBA, GL_UNSIGNED_BYTE, out->rawData().data());
  out->Apply(false);
  return out;
}

bool saveScreenPNG(const std::filesystem::path& file, std::string* error) {
  auto pixels = readPixels(nullptr, error);
  if (!pixels) return false;
  auto bytes = encodeToPNG(*pixels, error);
  if (bytes.empty()) return false;
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok && error) *error = "cannot write " + file.string();
  return ok;
}

// ---- the frame's render step ----

namespace {

struct Overlay {
  int id;
  int order;
  std::function<void()> pass;
  bool removed = false;
};

// Kept in drawing order (by order, then by when added) and called in place: held by pointer,
// so a pass that runs is never moved or destroyed under itself. Passes added while the passes
// run wait for the next frame; removed ones stop at once and are dropped after the run.
struct Overlays {
  std::vector<std::unique_ptr<Overlay>> list;
  std::vector<std::unique_ptr<Overlay>> added;
  int running = 0;

  void insert(std::unique_ptr<Overlay> o) {
    auto at = std::upper_bound(list.begin(), list.end(), o->order,
                               [](int order, const std::unique_ptr<Overlay>& x) { return order < x->order; });
    list.insert(at, std::move(o));
  }
  void settle() {
    std::erase_if(list, [](const std::unique_ptr<Overlay>& o) { return o->removed; });
    for (auto& o : added) {
      if (!o->removed) insert(std::move(o));
    }
    added.clear();
  }
};

Overlays& overlays() {
  static auto* v = new Overlays;
  return *v;
}

int nextOverlayId = 1;
int framesRendered = 0;
bool drawingEnabled = true;

std::vector<World*>& hookedWorlds() {
  static auto* v = new std::vector<World*>;
  return *v;
}

// Destroyed with the world's hooks.
struct HookToken {
  explicit HookToken(World* w) : world(w) {}
  HookToken(const HookToken&) = delete;
  HookToken& operator=(const HookToken&) = delete;
  ~HookToken() { std::erase(hookedWorlds(), world); }
  World* world;
};

}  // namespace

void renderFrame() {
  if (!drawingEnabled) return;
  if (!GlContext::get()) return;  // the reason was logged once
  if (!bindTarget(nullptr)) return;
  clear(true, true, Color::clear());
  {
    // A camera's effects may destroy another camera: each is checked before it draws.
    ScratchVector<Camera*> found;
    Camera::collectCameras(*found);
    ScratchVector<Ref<Camera>> cameras;
    for (Camera* c : *found) cameras->emplace_back(c);
    for (const Ref<Camera>& camera : *cameras) {
      if (camera) camera->Render();
    }
  }
  Overlays& passes = overlays();
  ++passes.running;
  for (size_t i = 0; i < passes.list.size(); ++i) {
    Overlay& o = *passes.list[i];
    if (!o.removed && o.pass) o.pass();
  }
  if (--passes.running == 0) passes.settle();
  World* w = World::currentOrNull();
  RenderTexture::collectTemporaries(w ? w->frameCount() : 0);
  glFlush();
  ++framesRendered;
}

void ensureRenderStep(World& world) {
  auto& hooked = hookedWorlds();
  if (std::find(hooked.begin(), hooked.end(), &world) != hooked.end()) return;
  hooked.push_back(&world);
  world.addPhaseHook(FramePhase::Render, [token = std::make_shared<HookToken>(&world)] { renderFrame(); });
}

int renderedFrames() { return framesRendered; }

void setDrawing(bool enabled) { drawingEnabled = enabled; }
bool drawing() { return drawingEnabled; }

int addOverlayPass(int order, std::function<void()> pass) {
  int id = nextOverlayId++;
  Overlays& passes = overlays();
  auto o = std::make_unique<Overlay>(Overlay{id, order, std::move(pass)});
  if (passes.running) {
    passes.added.push_back(std::move(o));
  } else {
    passes.insert(std::move(o));
  }
  return id;
}

void removeOverlayPass(int id) {
  Overlays& passes = overlays();
  for (auto* list : {&passes.list, &passes.added}) {
    for (auto& o : *list) {
      if (o->id == id) o->removed = true;
    }
  }
  if (!passes.running) passes.settle();
}

}  // namespace Graphics

}  // namespace engine
