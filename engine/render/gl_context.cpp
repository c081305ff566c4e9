#include "engine/render/gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/render/gl.h"

namespace engine {

namespace {

struct State {
  GlContext* context = nullptr;
  bool tried = false;
  std::string error;
};

State& state() {
  static auto* s = new State;
  return *s;
}

std::string eglError(const char* what) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04x)", what, static_cast<unsigned>(eglGetError()));
  return buf;
}

}  // namespace

bool GlContext::init(std::string* error) {
  EGLDisplay display = EGL_NO_DISPLAY;
  // A display when there is one to use, else Mesa's surfaceless platform.
  const char* platform = std::getenv("ORVEL_EGL_PLATFORM");
  bool surfaceless = !platform || std::string(platform) != "default";
  if (surfaceless) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
      display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
  }
  if (display == EGL_NO_DISPLAY) display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (display == EGL_NO_DISPLAY) {
    *error = "no EGL display (neither the surfaceless platform nor a default display)";
    return false;
  }
  EGLint major = 0, minor = 0;
  if (!eglInitialize(display, &major, &minor)) {
    *error = eglError("eglInitialize");
    return false;
  }
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    *error = eglError("eglBindAPI(OpenGL ES)");
    return false;
  }
  // A config with depth and stencil for whatever surface comes with it (UI masks draw into the
  // stencil); any ES 3 config when the driver has none such.
  const EGLint stencilAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8,
                                   EGL_NONE};
  const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(display, stencilAttribs, &config, 1, &count) || count < 1) {
    count = 0;
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) config = nullptr;
  }
  const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
  if (context == EGL_NO_CONTEXT) {
    *error = eglError("eglCreateContext(OpenGL ES 3)");
    return false;
  }
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    *error = eglError("eglMakeCurrent without a surface");
    eglDestroyContext(display, context);
    return false;
  }
  display_ = display;
  context_ = context;
  auto str = [](GLenum e) {
    const GLubyte* s = glGetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
  };
  renderer_ = str(GL_RENDERER);
  version_ = str(GL_VERSION);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  return true;
}

GlContext* GlContext::get() {
  State& s = state();
  if (s.context || s.tried) return s.context;
  s.tried = true;
  auto* context = new GlContext;
  std::string error;
  if (!context->init(&error)) {
    delete context;
    s.error = "no OpenGL ES 3 context: " + error;
    // Headless runs without a driver go on; what needs pixels reports the reason itself.
    Log::warning("Rendering is off: " + s.error);
    return nullptr;
  }
  s.context = context;
  Log::info("Rendering on " + context->renderer() + " (" + context->version() + ")");
  return s.context;
}

const std::string& GlContext::error() {
  get();
  return state().error;
}

bool glCheck(const char* where) {
  GLenum e = glGetError();
  if (e == GL_NO_ERROR) return true;
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%04x", e);
  Log::error(std::string("GL error ") + buf + " in " + where);
  while (glGetError() != GL_NO_ERROR) {
  }
  return false;
}

}  // namespace engine
