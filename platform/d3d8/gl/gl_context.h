// The one OpenGL context of the process, shared by the GL object and every
// GL device, with what the driver can do and the shadow of its state.
// It lives on a small hidden window of its own; a device with a window of
// the shell makes it current there to present.
#pragma once

#include "platform/d3d8/d3d8.h"
#include "platform/d3d8/gl/gl_headers.h"
#include "platform/d3d8/gl/gl_state_cache.h"

#include <memory>
#include <vector>

struct SDL_Window;

namespace d3d8 {

struct GlLimits {
  int maxTextureSize = 0;
  int textureUnits = 0;
  int lights = 0;
  bool s3tc = false;
  // A software rasterizer (llvmpipe, softpipe) decodes a DXT block at every
  // sample: the device then hands it the blocks decoded, as RGBA8.
  bool decodeDxt = false;
  bool softwareRenderer = false;        // such a rasterizer: Present keeps to 30 frames a second
  std::vector<D3DFORMAT> depthFormats;  // those an FBO takes
  std::vector<UINT> sampleCounts;       // multisample counts an FBO takes exactly
};

// True for the GL_RENDERER text of a rasterizer that runs on the CPU.
bool IsSoftwareRenderer(const char* renderer);

class GlContext {
 public:
  // The context, made on first use; null when SDL or GL cannot give one
  // (no display, no EGL, GL below 2.1 or without framebuffer objects).
  static std::shared_ptr<GlContext> Acquire();

  // Makes the context current on `window`, or on its own hidden window for null.
  bool MakeCurrent(SDL_Window* window);
  // Makes sure the context is current on some surface.
  bool EnsureCurrent();

  void DeleteTexture(GLuint name);
  void DeleteBuffer(GLuint name);
  void DeleteFramebuffer(GLuint name);
  void DeleteRenderbuffer(GLuint name);

  const GlLimits& Limits() const { return limits_; }
  // Tests draw DXT textures both ways on the same renderer.
  void SetDecodeDxt(bool decode) { limits_.decodeDxt = decode; }
  // A 1x1 opaque white texture: what a stage without texture reads.
  GLuint WhiteTexture() const { return white_; }

  GlStateCache cache;
  const void* owner = nullptr;  // the device whose state GL holds now

 private:
  GlContext() = default;
  bool Create();
  bool CreateOnce();
  void Destroy();  // after a failed Create only
  void ProbeLimits();

  SDL_Window* holder_ = nullptr;
  void* context_ = nullptr;
  GLuint white_ = 0;
  GlLimits limits_;
};

}  // namespace d3d8
