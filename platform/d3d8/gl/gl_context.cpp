#include "platform/d3d8/gl/gl_context.h"

#include <SDL2/SDL.h>

#include "platform/d3d8/device_window.h"
#include "platform/d3d8/failure_cause.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace d3d8 {

bool IsSoftwareRenderer(const char* renderer) {
  if (!renderer) return false;
  for (const char* name : {"llvmpipe", "softpipe", "swrast"})
    if (std::strstr(renderer, name)) return true;
  return false;
}

std::shared_ptr<GlContext> GlContext::Acquire() {
  // Made once and kept to the end of the process: the driver stays loaded
  // (SDL unloads it with the last GL window), so a second Direct3D object
  // costs nothing and whatever the driver keeps for itself stays its own.
  static GlContext* made = nullptr;
  static bool tried = false;
  if (!tried) {
    tried = true;
    made = new GlContext();
    if (!made->Create()) {
      made->Destroy();
      delete made;
      made = nullptr;
    }
  }
  if (!made) return nullptr;
  return std::shared_ptr<GlContext>(made, [](GlContext*) {});
}

bool GlContext::Create() {
  if (!StartVideo()) return false;
  if (CreateOnce()) return true;
  // Through EGL on X (StartVideo) there may be no context where GLX has one
  // (drivers without EGL for X); then the windows take GLX's visuals.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* forced = SDL_GetHint(SDL_HINT_VIDEO_X11_FORCE_EGL);
  if (driver == nullptr || std::strcmp(driver, "x11") != 0 || forced == nullptr || std::strcmp(forced, "1") != 0)
    return false;
  Destroy();
  SDL_GL_UnloadLibrary();
  if (!SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0")) return false;  // asked for by the environment
  return CreateOnce();
}

bool GlContext::CreateOnce() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Windows made from here on get a depth buffer, so that a device can
  // draw straight into its window (GlDevice::ChooseFrameTarget).
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  holder_ = SDL_CreateWindow("oceloft-gl", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!holder_) {
    NoteSdlFailure(std::string("SDL_CreateWindow (an OpenGL window on the \"") + SDL_GetCurrentVideoDriver() +
                   "\" video driver)");
    return false;
  }
  context_ = SDL_GL_CreateContext(holder_);
  if (!context_) {
    NoteSdlFailure("SDL_GL_CreateContext (OpenGL 2.1, compatibility profile)");
    return false;
  }

  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  int major = 0, minor = 0;
  if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2) {
    NoteFailureCause(std::string("glGetString(GL_VERSION) gave ") +
                     (version ? "\"" + std::string(version) + "\"" : "nothing"));
    return false;
  }
  bool fbo = major >= 3 || SDL_GL_ExtensionSupported("GL_ARB_framebuffer_object");
  if (major * 10 + minor < 21 || !fbo) {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    NoteFailureCause(std::string("OpenGL ") + version + " on " + (renderer ? renderer : "an unnamed renderer") +
                     (fbo ? " is older than 2.1" : " has no framebuffer objects (GL_ARB_framebuffer_object)"));
    return false;
  }

  ProbeLimits();
  const GLubyte white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  cache.Invalidate();
  return true;
}

void GlContext::ProbeLimits() {
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &limits_.maxTextureSize);
  glGetIntegerv(GL_MAX_TEXTURE_UNITS, &limits_.textureUnits);
  glGetIntegerv(GL_MAX_LIGHTS, &limits_.lights);
  limits_.s3tc = SDL_GL_ExtensionSupported("GL_EXT_texture_compression_s3tc");
  limits_.decodeDxt = IsSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  limits_.softwareRenderer = limits_.decodeDxt;  // SetDecodeDxt may change the one, never the other
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);

  // Ask an FBO rather than trust the tables: each depth format and sample
  // count is offered only when a small framebuffer with it is complete.
  GLuint fbo = 0, color = 0, depth = 0;
  glGenFramebuffers(1, &fbo);
  glGenRenderbuffers(1, &color);
  glGenRenderbuffers(1, &depth);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  auto complete = [&](GLsizei samples, GLenum depthFormat) {
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, 8, 8);
    GLint got = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &got);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, depthFormat, 8, 8);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE && got == samples;
    while (glGetError() != GL_NO_ERROR) {
    }
    return ok;
  };
  struct {
    D3DFORMAT format;
    GLenum gl;
  } depths[] = {
      {D3DFMT_D16, GL_DEPTH_COMPONENT16}, {D3DFMT_D24X8, GL_DEPTH_COMPONENT24}, {D3DFMT_D32, GL_DEPTH_COMPONENT32}};
  for (auto& d : depths)
    if (complete(0, d.gl)) limits_.depthFormats.push_back(d.format);
  for (GLsizei samples = 2; samples <= 16 && samples <= maxSamples; ++samples)
    if (complete(samples, GL_DEPTH_COMPONENT24)) limits_.sampleCounts.push_back(UINT(samples));
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glDeleteRenderbuffers(1, &depth);
  glDeleteRenderbuffers(1, &color);
  glDeleteFramebuffers(1, &fbo);
}

void GlContext::Destroy() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (holder_) SDL_DestroyWindow(holder_);
  context_ = nullptr;
  holder_ = nullptr;
}

bool GlContext::MakeCurrent(SDL_Window* window) {
  if (!window) window = holder_;
  if (SDL_GL_GetCurrentContext() == context_ && SDL_GL_GetCurrentWindow() == window) return true;
  if (SDL_GL_MakeCurrent(window, context_) == 0) return true;
  NoteSdlFailure("SDL_GL_MakeCurrent");
  return false;
}

bool GlContext::EnsureCurrent() {
  // Any surface will do for drawing into framebuffer objects; a window the
  // shell destroyed took the context off, and then our own window serves.
  if (SDL_GL_GetCurrentContext() == context_ && SDL_GL_GetCurrentWindow()) return true;
  return MakeCurrent(nullptr);
}

void GlContext::DeleteTexture(GLuint name) {
  if (!name) return;
  EnsureCurrent();
  cache.Forget(name, 0, 0);
  glDeleteTextures(1, &name);
}

void GlContext::DeleteBuffer(GLuint name) {
  if (!name) return;
  EnsureCurrent();
  cache.Forget(0, name, 0);
  glDeleteBuffers(1, &name);
}

void GlContext::DeleteFramebuffer(GLuint name) {
  if (!name) return;
  EnsureCurrent();
  cache.Forget(0, 0, name);
  glDeleteFramebuffers(1, &name);
}

void GlContext::DeleteRenderbuffer(GLuint name) {
  if (!name) return;
  EnsureCurrent();
  glDeleteRenderbuffers(1, &name);
}

}  // namespace d3d8
