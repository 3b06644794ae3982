#include "platform/d3d8/gl/gl_device.h"

#include "platform/d3d8/common/dxt_decode.h"
#include "platform/d3d8/device_window.h"
#include "platform/d3d8/failure_cause.h"
#include "platform/d3d8/frame_pacing.h"
#include "platform/d3d8/gl/gl_gamma_pass.h"
#include "platform/d3d8/gl/gl_translate.h"
#include "platform/system/quit_signals.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace d3d8 {

namespace {

// Pixel centres: Direct3D puts them on integer coordinates, GL half a
// pixel further. Geometry moves by half a pixel less a little, so that an
// edge through a row or column of centres keeps Direct3D's top-left rule
// (those pixels belong to the shape on their right and below) whatever
// rule GL applies to exact ties.
constexpr float kCentreShift = 0.5f - 1.0f / 128.0f;

// The device's GL copy of a texture, with the sampling parameters it was
// last given (they live on the GL object, the stage states on the stage).
class GlTextureCopy final : public GpuCopy {
 public:
  GlTextureCopy(std::shared_ptr<GlContext> context, GLuint name) : context_(std::move(context)), name(name) {}
  ~GlTextureCopy() override { context_->DeleteTexture(name); }
  std::shared_ptr<GlContext> context_;
  bool ReadBack(MemoryTexture& texture) override {
    GlTextureFormat format;
    if (!GlFormatOf(texture.Format(), &format) || !context_->EnsureCurrent()) return false;
    context_->cache.BindTexture(0, name);
    context_->cache.ActiveTexture(0);
    for (UINT i = 0; i < texture.Levels().size(); ++i) {
      if (format.compressed) {
        glGetCompressedTexImage(GL_TEXTURE_2D, GLint(i), texture.MutableLevelData(i));
      } else {
        glGetTexImage(GL_TEXTURE_2D, GLint(i), format.format, format.type, texture.MutableLevelData(i));
      }
    }
    return glGetError() == GL_NO_ERROR;
  }
  GLuint name;
  GLint wrapS = -1, wrapT = -1, minFilter = -1, magFilter = -1;
};

class GlBufferCopy final : public GpuCopy {
 public:
  GlBufferCopy(std::shared_ptr<GlContext> context, GLuint name) : context_(std::move(context)), name(name) {}
  ~GlBufferCopy() override { context_->DeleteBuffer(name); }
  std::shared_ptr<GlContext> context_;
  bool ReadBack(MemoryBuffer& buffer) override {
    if (!context_->EnsureCurrent()) return false;
    context_->cache.BindArrayBuffer(name);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(buffer.Length()), buffer.MutableData());
    return glGetError() == GL_NO_ERROR;
  }
  GLuint name;
  int uploads = 0;
  // Whether every vertex's diffuse colour is opaque white, for the version
  // and the reading (format, stride) it was last asked for.
  std::uint32_t whiteVersion = 0;
  DWORD whiteFvf = 0;
  UINT whiteStride = 0;
  bool white = false;
};

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b) {
  D3DMATRIX r;
  const float* x = &a._11;
  const float* y = &b._11;
  float* out = &r._11;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      out[i * 4 + j] = x[i * 4] * y[j] + x[i * 4 + 1] * y[4 + j] + x[i * 4 + 2] * y[8 + j] + x[i * 4 + 3] * y[12 + j];
  return r;
}

void ToFloats(const D3DCOLORVALUE& c, float out[4]) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

void ToFloats(D3DCOLOR c, float out[4]) {
  out[0] = float((c >> 16) & 0xFF) / 255.0f;
  out[1] = float((c >> 8) & 0xFF) / 255.0f;
  out[2] = float(c & 0xFF) / 255.0f;
  out[3] = float(c >> 24) / 255.0f;
}

GLenum DepthFormatOf(D3DFORMAT format, GLenum* attachment) {
  *attachment = GL_DEPTH_ATTACHMENT;
  switch (format) {
    case D3DFMT_D16: return GL_DEPTH_COMPONENT16;
    case D3DFMT_D32: return GL_DEPTH_COMPONENT32;
    case D3DFMT_D24S8: *attachment = GL_DEPTH_STENCIL_ATTACHMENT; return GL_DEPTH24_STENCIL8;
    default: return GL_DEPTH_COMPONENT24;
  }
}

GLenum PrimitiveOf(D3DPRIMITIVETYPE type) {
  switch (type) {
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
  }
}

// Byte offsets of the parts of a vertex in a flexible vertex format.
struct VertexLayout {
  UINT normal = 0, diffuse = 0, texCoords = 0;
  bool hasNormal = false, hasDiffuse = false, screen = false;
  UINT sets = 0;
};

VertexLayout LayoutOf(DWORD fvf) {
  VertexLayout l;
  l.screen = (fvf & 0x00E) == D3DFVF_XYZRHW;
  UINT at = l.screen ? 16 : 12;
  if (fvf & D3DFVF_NORMAL) {
    l.hasNormal = true;
    l.normal = at;
    at += 12;
  }
  if (fvf & D3DFVF_DIFFUSE) {
    l.hasDiffuse = true;
    l.diffuse = at;
    at += 4;
  }
  if (fvf & D3DFVF_SPECULAR) at += 4;
  l.texCoords = at;
  l.sets = (fvf >> 8) & 0xF;
  return l;
}

}  // namespace

// >>lifetime

GlDevice* GlDevice::Create(std::shared_ptr<GlContext> context, HWND window, const D3DPRESENT_PARAMETERS& params,
                           const D3DCAPS8& caps, HRESULT* result) {
  auto* device = new GlDevice(std::move(context), window, params, caps);
  HRESULT hr = device->CheckParams(params);
  if (SUCCEEDED(hr)) hr = device->ApplyParams(params);
  *result = hr;
  if (FAILED(hr)) {
    device->Release();
    return nullptr;
  }
  return device;
}

GlDevice::GlDevice(std::shared_ptr<GlContext> context, HWND window, const D3DPRESENT_PARAMETERS& params,
                   const D3DCAPS8& caps)
    : DeviceBase(params, caps),
      context_(std::move(context)),
      cache_(context_->cache),
      window_(window),
      gamma_(std::make_unique<GlGammaPass>()) {}

GlDevice::~GlDevice() {
  context_->EnsureCurrent();
  DropBackBuffer(&back_);
  gamma_.reset();
  if (context_->owner == this) context_->owner = nullptr;
}

bool GlDevice::Enter() {
  if (!context_->EnsureCurrent()) return false;
  if (context_->owner != this) {
    // Another device drew last: everything it left is someone else's state.
    context_->owner = this;
    dirty_ = kDirtyAll;
    space_ = Space::kUnknown;
    arrays_ = ArrayKey{};
    lastFvf_ = 0xFFFFFFFFu;
    colorMaterial_ = 0;
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, colorControl_ = GL_SEPARATE_SPECULAR_COLOR);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    cache_.Enable(Cap::kDither, false);
    cache_.Enable(Cap::kFog, false);
    cache_.FrontFace(GL_CW);
  }
  if (frameTarget_ == FrameTarget::kUndecided) frameTarget_ = ChooseFrameTarget();
  if (frameTarget_ == FrameTarget::kWindow && !context_->MakeCurrent(FindDeviceWindow(window_)))
    frameTarget_ = FrameTarget::kBackBuffer;
  if (frameTarget_ == FrameTarget::kBackBuffer) RemakeBackStorage();
  GLuint target = frameTarget_ == FrameTarget::kWindow ? 0 : back_.renderFbo;
  cache_.BindDrawFramebuffer(target);
  cache_.BindReadFramebuffer(target);
  cache_.Viewport(0, 0, GLsizei(back_.width), GLsizei(back_.height));
  return true;
}

// >>straight into the window

GlDevice::FrameTarget GlDevice::ChooseFrameTarget() {
  // The back buffer object costs a copy of every pixel at Present (and the
  // caller waits for it). The window's own framebuffer serves instead when
  // it is the back buffer's size, nothing is to be resolved and no ramp is
  // applied on the way out, and it has the depth buffer asked for.
  if (back_.samples != 0 || !(gammaIdentity_ || !gamma_->Ready())) return FrameTarget::kBackBuffer;
  SDL_Window* window = FindDeviceWindow(window_);
  if (!window) return FrameTarget::kBackBuffer;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  if (UINT(w) != back_.width || UINT(h) != back_.height) return FrameTarget::kBackBuffer;
  if (!context_->MakeCurrent(window)) return FrameTarget::kBackBuffer;
  WindowDepth& depth = windowDepth_;
  if (depth.window != window) {
    // What the window's surface carries does not change; asked once. A
    // surface with one buffer (an off-screen one) shows nothing anyway.
    cache_.BindDrawFramebuffer(0);
    GLboolean twoBuffers = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &twoBuffers);
    glGetIntegerv(GL_DEPTH_BITS, &depth.depthBits);
    glGetIntegerv(GL_STENCIL_BITS, &depth.stencilBits);
    depth.doubleBuffered = twoBuffers != GL_FALSE;
    depth.window = window;
  }
  if (!depth.doubleBuffered) return FrameTarget::kBackBuffer;
  if (params_.EnableAutoDepthStencil) {
    D3DFORMAT format = params_.AutoDepthStencilFormat;
    int bits = format == D3DFMT_D16 ? 16 : 24;  // 24 serves D32 too, as most hardware does
    if (depth.depthBits < bits) return FrameTarget::kBackBuffer;
    if (format == D3DFMT_D24S8 && depth.stencilBits < 8) return FrameTarget::kBackBuffer;
  }
  return FrameTarget::kWindow;
}

bool GlDevice::PresentWindowFrame(SDL_Window* window) {
  // Drawn where it is shown: only the swap is left, which may take the
  // window's back buffer away. A frame to be read later is kept first.
  if (shownTarget_ != FrameTarget::kWindow) return false;
  if (keepPresented_) {
    RemakeBackStorage();
    cache_.BindReadFramebuffer(0);
    cache_.BindDrawFramebuffer(back_.resolveFbo);
    cache_.Enable(Cap::kScissorTest, false);
    GLint w = GLint(back_.width), h = GLint(back_.height);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    shownTarget_ = FrameTarget::kBackBuffer;
  }
  SwapWhenDue(window);
  return true;
}

// A software renderer draws the frame at the swap (llvmpipe bins the draws
// and rasterizes them there, 10 to 40 ms on a busy machine): a frame whose
// turn came after a quit signal is not shown, the window is about to go.
void GlDevice::SwapWhenDue(SDL_Window* window) {
  pacer_->WaitForTurn(window);
  if (!QuitSignalReceived()) SDL_GL_SwapWindow(window);
}

bool GlDevice::WindowUnavailable() {
  SDL_Window* window = FindDeviceWindow(window_);
  if (!window) return false;
  return (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void GlDevice::WaitWhileLost() {
  // As long as a frame at the display's pace; a quit signal ends it.
  if (FindDeviceWindow(window_)) SleepUnlessQuit(static_cast<long long>(1e6 / RefreshRateOf(nullptr)));
}

bool GlDevice::TextureFormatSupported(D3DFORMAT format) {
  if (!DeviceBase::TextureFormatSupported(format)) return false;
  return !IsDxtFormat(format) || context_->Limits().s3tc;
}

// >>back buffer

HRESULT GlDevice::CheckParams(const D3DPRESENT_PARAMETERS& params) {
  HRESULT hr = DeviceBase::CheckParams(params);
  if (FAILED(hr)) return hr;
  const GlLimits& limits = context_->Limits();
  if (params.BackBufferWidth > UINT(limits.maxTextureSize) || params.BackBufferHeight > UINT(limits.maxTextureSize)) {
    NoteFailureCause("CreateDevice: a " + std::to_string(params.BackBufferWidth) + "x" +
                     std::to_string(params.BackBufferHeight) + " back buffer is larger than GL_MAX_TEXTURE_SIZE (" +
                     std::to_string(limits.maxTextureSize) + ")");
    return D3DERR_NOTAVAILABLE;
  }
  return D3D_OK;
}

bool GlDevice::MakeBackBuffer(const D3DPRESENT_PARAMETERS& params, BackBuffer* made) {
  made->width = params.BackBufferWidth;
  made->height = params.BackBufferHeight;
  made->samples = UINT(params.MultiSampleType) >= 2 ? UINT(params.MultiSampleType) : 0;
  GLsizei w = GLsizei(made->width), h = GLsizei(made->height);

  glGenTextures(1, &made->colorTexture);
  cache_.BindTexture(0, made->colorTexture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glGenFramebuffers(1, &made->resolveFbo);
  cache_.BindDrawFramebuffer(made->resolveFbo);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, made->colorTexture, 0);

  if (made->samples) {
    glGenFramebuffers(1, &made->renderFbo);
    cache_.BindDrawFramebuffer(made->renderFbo);
    glGenRenderbuffers(1, &made->colorRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, made->colorRenderbuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, GLsizei(made->samples), GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, made->colorRenderbuffer);
  } else {
    made->renderFbo = made->resolveFbo;
  }
  if (params.EnableAutoDepthStencil) {
    GLenum attachment;
    GLenum format = DepthFormatOf(params.AutoDepthStencilFormat, &attachment);
    glGenRenderbuffers(1, &made->depthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, made->depthRenderbuffer);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, GLsizei(made->samples), format, w, h);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, attachment, GL_RENDERBUFFER, made->depthRenderbuffer);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
  cache_.BindDrawFramebuffer(made->resolveFbo);
  if (status == GL_FRAMEBUFFER_COMPLETE) status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
  GLenum error = GL_NO_ERROR;
  for (GLenum e; (e = glGetError()) != GL_NO_ERROR;)
    if (error == GL_NO_ERROR) error = e;
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    char cause[160];
    std::snprintf(cause, sizeof cause,
                  "glCheckFramebufferStatus: 0x%04X for a %ux%u back buffer with %u samples (first glGetError 0x%04X)",
                  status, made->width, made->height, made->samples, error);
    NoteFailureCause(cause);
  }
  return status == GL_FRAMEBUFFER_COMPLETE;
}

// While frames go straight into the window the back buffer object is not
// drawn into, and its colour and depth (8 bytes a pixel: 3.8 MB at
// 800x600) wait unused: they are let go after such a frame is shown and
// made again, black, when a frame needs them. Its size stays: the viewport
// and the projection's pixel centres are the back buffer's whichever
// surface is drawn.
void GlDevice::ReleaseBackStorage() {
  if (!back_.resolveFbo || keepPresented_) return;
  BackBuffer sizes;
  sizes.width = back_.width;
  sizes.height = back_.height;
  sizes.samples = back_.samples;
  DropBackBuffer(&back_);
  back_ = sizes;
}

void GlDevice::RemakeBackStorage() {
  if (back_.resolveFbo) return;
  BackBuffer made;
  if (!MakeBackBuffer(params_, &made)) {
    // Made at this size before, it fails only short of memory: the frame
    // then goes to the surface that is current.
    BackBuffer sizes = back_;
    DropBackBuffer(&made);
    back_ = sizes;
    return;
  }
  back_ = made;
  const float black[4] = {0, 0, 0, 1};
  cache_.BindDrawFramebuffer(back_.renderFbo);
  cache_.ClearColor(black);
  cache_.ColorMask(true);
  cache_.Enable(Cap::kScissorTest, false);
  glClear(GL_COLOR_BUFFER_BIT);
  dirty_ |= kDirtyRender;
}

void GlDevice::DropBackBuffer(BackBuffer* buffer) {
  if (buffer->renderFbo != buffer->resolveFbo) context_->DeleteFramebuffer(buffer->renderFbo);
  context_->DeleteFramebuffer(buffer->resolveFbo);
  context_->DeleteRenderbuffer(buffer->colorRenderbuffer);
  context_->DeleteRenderbuffer(buffer->depthRenderbuffer);
  context_->DeleteTexture(buffer->colorTexture);
  *buffer = BackBuffer{};
}

HRESULT GlDevice::ApplyParams(const D3DPRESENT_PARAMETERS& params) {
  if (!context_->EnsureCurrent()) return D3DERR_NOTAVAILABLE;
  BackBuffer made;
  if (!MakeBackBuffer(params, &made)) {
    DropBackBuffer(&made);
    return D3DERR_OUTOFVIDEOMEMORY;
  }
  DropBackBuffer(&back_);
  back_ = made;
  context_->owner = nullptr;  // everything is set again on the next call
  // A new back buffer starts black, like a fresh swap chain.
  Enter();
  const float black[4] = {0, 0, 0, 1};
  cache_.ClearColor(black);
  cache_.ColorMask(true);
  cache_.Enable(Cap::kScissorTest, false);
  glClear(GL_COLOR_BUFFER_BIT);
  swapInterval_ = -2;
  frameTarget_ = shownTarget_ = FrameTarget::kUndecided;
  return D3D_OK;
}

void GlDevice::Resolve() {
  if (!back_.samples) return;
  cache_.BindReadFramebuffer(back_.renderFbo);
  cache_.BindDrawFramebuffer(back_.resolveFbo);
  cache_.Enable(Cap::kScissorTest, false);
  GLint w = GLint(back_.width), h = GLint(back_.height);
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

// >>frame

void GlDevice::DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD) {
  if (!Enter()) return;
  GLbitfield bits = 0;
  if (flags & D3DCLEAR_TARGET) {
    float rgba[4];
    ToFloats(color, rgba);
    cache_.ClearColor(rgba);
    cache_.ColorMask(true);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & D3DCLEAR_ZBUFFER) {
    // Clearing depth ignores ZWRITEENABLE, as Direct3D's Clear does.
    cache_.ClearDepth(z);
    cache_.DepthMask(true);
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  if (!bits) return;
  dirty_ |= kDirtyRender;  // the masks above are the draw's business again
  if (count == 0) {
    cache_.Enable(Cap::kScissorTest, false);
    glClear(bits);
    return;
  }
  cache_.Enable(Cap::kScissorTest, true);
  LONG W = LONG(back_.width), H = LONG(back_.height);
  for (DWORD i = 0; i < count; ++i) {
    LONG x1 = rects[i].x1 < 0 ? 0 : rects[i].x1, y1 = rects[i].y1 < 0 ? 0 : rects[i].y1;
    LONG x2 = rects[i].x2 > W ? W : rects[i].x2, y2 = rects[i].y2 > H ? H : rects[i].y2;
    if (x2 <= x1 || y2 <= y1) continue;
    cache_.Scissor(x1, H - y2, x2 - x1, y2 - y1);  // GL counts rows from the bottom
    glClear(bits);
  }
  cache_.Enable(Cap::kScissorTest, false);
}

HRESULT GlDevice::DoPresent() {
  if (!Enter()) return D3DERR_DEVICELOST;
  shownTarget_ = frameTarget_;
  frameTarget_ = FrameTarget::kUndecided;  // the next frame chooses again
  SDL_Window* window = FindDeviceWindow(window_);
  if (!window || !context_->MakeCurrent(window)) return D3D_OK;  // nothing to show it on
  PrepareFramePacing();
  if (PresentWindowFrame(window)) {
    ReleaseBackStorage();
    return D3D_OK;
  }
  Resolve();
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  cache_.BindDrawFramebuffer(0);
  cache_.Enable(Cap::kScissorTest, false);
  if (gammaIdentity_ || !gamma_->Ready()) {
    cache_.BindReadFramebuffer(back_.resolveFbo);
    glBlitFramebuffer(0, 0, GLint(back_.width), GLint(back_.height), 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  } else {
    gamma_->Draw(cache_, back_.colorTexture, w, h);
    dirty_ |= kDirtyRender | kDirtyTextures;
  }
  SwapWhenDue(window);
  return D3D_OK;
}

// The swap interval the presentation interval asks for (none when pacing
// is off), and the pacer that sleeps where the swap does not wait.
void GlDevice::PrepareFramePacing() {
  const bool immediate = params_.FullScreen_PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE;
  const int interval = immediate || FrameRateLimit() == 0 ? 0 : 1;
  if (swapInterval_ == interval && pacer_) return;
  // Off-screen (EGL) surfaces take any interval and never wait.
  const bool x11 = SDL_strcasecmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
  const bool swapPaced = SDL_GL_SetSwapInterval(interval) == 0 && interval == 1 && x11;
  swapInterval_ = interval;
  // An immediate presentation interval asks for no display pace at all.
  pacer_ = std::make_unique<FramePacer>(swapPaced || immediate, context_->Limits().softwareRenderer && !immediate);
}

void GlDevice::DoGammaRamp() {
  std::uint8_t levels[256][3];
  gammaIdentity_ = RampToLevels(GammaRamp(), levels);
  if (!gammaIdentity_ && context_->EnsureCurrent()) gamma_->SetRamp(GammaRamp());
}

bool GlDevice::ReadFrame(std::vector<std::uint8_t>* rgb, UINT* width, UINT* height) {
  // The frame being drawn, or else the one shown last, wherever it was drawn.
  FrameTarget target = frameTarget_ != FrameTarget::kUndecided ? frameTarget_ : shownTarget_;
  FrameTarget pending = frameTarget_;
  frameTarget_ = target == FrameTarget::kUndecided ? FrameTarget::kBackBuffer : target;
  bool entered = Enter();
  frameTarget_ = pending;
  if (!entered) return false;
  if (target == FrameTarget::kWindow) {
    // The frame is in the window's back buffer (until a swap, unless kept).
    // The context took its read buffer from the first surface it was
    // current on: name the one drawn into.
    cache_.BindReadFramebuffer(0);
    GLint drawn = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawn);
    glReadBuffer(GLenum(drawn));
  } else {
    Resolve();
    cache_.BindReadFramebuffer(back_.resolveFbo);
  }
  UINT w = back_.width, h = back_.height;
  std::vector<std::uint8_t> rgba(std::size_t(w) * h * 4);
  glReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  rgb->resize(std::size_t(w) * h * 3);
  for (UINT y = 0; y < h; ++y) {
    const std::uint8_t* from = &rgba[std::size_t(h - 1 - y) * w * 4];  // GL's first row is the bottom one
    std::uint8_t* to = &(*rgb)[std::size_t(y) * w * 3];
    for (UINT x = 0; x < w; ++x) std::memcpy(to + 3 * x, from + 4 * x, 3);
  }
  *width = w;
  *height = h;
  return true;
}

// >>state translation

void GlDevice::ApplyRenderStates() {
  const DWORD* rs = state_.render;
  bool depth = params_.EnableAutoDepthStencil && rs[D3DRS_ZENABLE] != D3DZB_FALSE;
  cache_.Enable(Cap::kDepthTest, depth);
  cache_.DepthFunc(GlCompare(rs[D3DRS_ZFUNC]));
  cache_.DepthMask(rs[D3DRS_ZWRITEENABLE] != FALSE);
  cache_.ColorMask(true);
  cache_.Enable(Cap::kAlphaTest, rs[D3DRS_ALPHATESTENABLE] != FALSE);
  cache_.AlphaFunc(GlCompare(rs[D3DRS_ALPHAFUNC]), float(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
  cache_.Enable(Cap::kBlend, rs[D3DRS_ALPHABLENDENABLE] != FALSE);
  cache_.BlendFunc(GlBlend(rs[D3DRS_SRCBLEND], true),
                   GlBlend(rs[D3DRS_SRCBLEND] >= 12 ? rs[D3DRS_SRCBLEND] : rs[D3DRS_DESTBLEND], false));
  // Front faces are clockwise on screen; CCW culling removes the others.
  DWORD cull = rs[D3DRS_CULLMODE];
  cache_.Enable(Cap::kCullFace, cull == D3DCULL_CW || cull == D3DCULL_CCW);
  cache_.CullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
  cache_.ShadeModel(rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
  cache_.PolygonMode(rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                     : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                               : GL_FILL);
  float factor[4];
  ToFloats(D3DCOLOR(rs[D3DRS_TEXTUREFACTOR]), factor);
  for (int unit = 0; unit < kGlUnits; ++unit) cache_.TexEnvColor(unit, factor);
}

void GlDevice::ApplyTransforms(bool screenSpace) {
  if (screenSpace) {
    if (space_ != Space::kScreen) {
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      space_ = Space::kScreen;
    }
    return;
  }
  bool fresh = space_ != Space::kWorld;
  if (fresh || (dirty_ & kDirtyProjection)) {
    // Direct3D clips depth to 0..w and puts pixel centres on integers; GL
    // clips to -w..w with centres on halves. The difference is one more
    // matrix after the projection: x += 2s w/W, y -= 2s w/H, z = 2z - w,
    // with s the centre shift.
    D3DMATRIX adjust{};
    adjust._11 = 1.0f;
    adjust._22 = 1.0f;
    adjust._33 = 2.0f;
    adjust._44 = 1.0f;
    adjust._41 = 2.0f * kCentreShift / float(back_.width);
    adjust._42 = -2.0f * kCentreShift / float(back_.height);
    adjust._43 = -1.0f;
    D3DMATRIX projection = Multiply(state_.projection, adjust);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&projection._11);
  }
  if (fresh || (dirty_ & (kDirtyWorld | kDirtyView | kDirtyLights))) {
    glMatrixMode(GL_MODELVIEW);
    if (fresh || (dirty_ & (kDirtyView | kDirtyLights))) {
      // Lights are given in world space: set them while only the view is loaded.
      glLoadMatrixf(&state_.view._11);
      for (int i = 0; i < kGlLights && i < int(kLightCount); ++i) {
        const LightSlot& slot = state_.lights[i];
        if (!slot.enabled) continue;
        const D3DLIGHT8& l = slot.light;
        float position[4];
        if (l.Type == D3DLIGHT_DIRECTIONAL) {
          position[0] = -l.Direction.x;
          position[1] = -l.Direction.y;
          position[2] = -l.Direction.z;
          position[3] = 0.0f;
        } else {
          position[0] = l.Position.x;
          position[1] = l.Position.y;
          position[2] = l.Position.z;
          position[3] = 1.0f;
        }
        cache_.Light(i, GL_POSITION, position, 4);
        if (l.Type == D3DLIGHT_SPOT) {
          float direction[3] = {l.Direction.x, l.Direction.y, l.Direction.z};
          glLightfv(GL_LIGHT0 + i, GL_SPOT_DIRECTION, direction);
        }
      }
    }
    D3DMATRIX worldView = Multiply(state_.world, state_.view);
    glLoadMatrixf(&worldView._11);
  }
  space_ = Space::kWorld;
}

void GlDevice::ApplyLighting(bool lit, DWORD fvf) {
  const DWORD* rs = state_.render;
  cache_.Enable(Cap::kLighting, lit);
  if (!lit) {
    cache_.Enable(Cap::kColorMaterial, false);
    return;
  }
  cache_.Enable(Cap::kNormalize, rs[D3DRS_NORMALIZENORMALS] != FALSE);
  // The vertex colour is the diffuse (and, when asked, ambient) reflectance
  // whenever the format carries one and the colour sources say so.
  bool vertexDiffuse = (fvf & D3DFVF_DIFFUSE) && rs[D3DRS_COLORVERTEX] &&
                       rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
  bool vertexAmbient = (fvf & D3DFVF_DIFFUSE) && rs[D3DRS_COLORVERTEX] &&
                       rs[D3DRS_AMBIENTMATERIALSOURCE] == D3DMCS_COLOR1;
  GLenum tracked = vertexDiffuse   ? (vertexAmbient ? GL_AMBIENT_AND_DIFFUSE : GL_DIFFUSE)
                   : vertexAmbient ? GL_AMBIENT
                                   : 0;
  const D3DMATERIAL8& m = state_.material;
  float v[4];
  if (tracked != colorMaterial_) {
    cache_.Enable(Cap::kColorMaterial, false);
    if (tracked) glColorMaterial(GL_FRONT_AND_BACK, tracked);
    colorMaterial_ = tracked;
    dirty_ |= kDirtyMaterial;  // GL_COLOR_MATERIAL overwrote what it tracked
  }
  if (dirty_ & kDirtyMaterial) {
    if (!vertexAmbient) {
      ToFloats(m.Ambient, v);
      cache_.Material(GL_AMBIENT, v, 4);
    }
    if (!vertexDiffuse) {
      ToFloats(m.Diffuse, v);
      cache_.Material(GL_DIFFUSE, v, 4);
    }
    ToFloats(m.Emissive, v);
    cache_.Material(GL_EMISSION, v, 4);
    float power = m.Power < 0 ? 0 : m.Power > 128 ? 128 : m.Power;
    cache_.Material(GL_SHININESS, &power, 1);
  }
  // Specular off means no specular term at all. The separate colour would
  // then only add zero to every fragment, at the price of one more
  // interpolated colour and an add: one colour holds the same sum.
  if (rs[D3DRS_SPECULARENABLE]) {
    ToFloats(m.Specular, v);
  } else {
    v[0] = v[1] = v[2] = v[3] = 0.0f;
  }
  cache_.Material(GL_SPECULAR, v, 4);
  GLint control = rs[D3DRS_SPECULARENABLE] ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR;
  if (control != colorControl_) glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, colorControl_ = control);
  cache_.Enable(Cap::kColorMaterial, tracked != 0);
  float ambient[4];
  ToFloats(D3DCOLOR(rs[D3DRS_AMBIENT]), ambient);
  ambient[3] = 1.0f;
  cache_.LightModelAmbient(ambient);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, rs[D3DRS_LOCALVIEWER] ? GL_TRUE : GL_FALSE);
  if (dirty_ & kDirtyLights) {
    for (int i = 0; i < kGlLights && i < int(kLightCount); ++i) {
      const LightSlot& slot = state_.lights[i];
      cache_.Enable(Cap(int(Cap::kLight0) + i), slot.enabled);
      if (!slot.enabled) continue;
      const D3DLIGHT8& l = slot.light;
      ToFloats(l.Ambient, v);
      cache_.Light(i, GL_AMBIENT, v, 4);
      ToFloats(l.Diffuse, v);
      cache_.Light(i, GL_DIFFUSE, v, 4);
      ToFloats(l.Specular, v);
      cache_.Light(i, GL_SPECULAR, v, 4);
      bool directional = l.Type == D3DLIGHT_DIRECTIONAL;
      glLightf(GL_LIGHT0 + i, GL_CONSTANT_ATTENUATION, directional ? 1.0f : l.Attenuation0);
      glLightf(GL_LIGHT0 + i, GL_LINEAR_ATTENUATION, directional ? 0.0f : l.Attenuation1);
      glLightf(GL_LIGHT0 + i, GL_QUADRATIC_ATTENUATION, directional ? 0.0f : l.Attenuation2);
      glLightf(GL_LIGHT0 + i, GL_SPOT_CUTOFF, l.Type == D3DLIGHT_SPOT ? l.Phi * 28.6478898f : 180.0f);
      glLightf(GL_LIGHT0 + i, GL_SPOT_EXPONENT, l.Type == D3DLIGHT_SPOT ? l.Falloff : 0.0f);
    }
  }
}

GLuint GlDevice::TextureName(IDirect3DBaseTexture8* base, int unit) {
  auto* texture = static_cast<MemoryTexture*>(base);
  ResourceCommon& common = texture->common;
  auto* copy = static_cast<GlTextureCopy*>(common.gpu.get());
  GlTextureFormat format;
  if (!GlFormatOf(texture->Format(), &format)) return context_->WhiteTexture();
  if (!copy) {
    GLuint name = 0;
    glGenTextures(1, &name);
    common.gpu = std::make_unique<GlTextureCopy>(context_, name);
    copy = static_cast<GlTextureCopy*>(common.gpu.get());
    copy->version = common.version - 1;
    cache_.BindTexture(unit, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(texture->GetLevelCount()) - 1);
  }
  cache_.BindTexture(unit, copy->name);
  cache_.ActiveTexture(unit);  // uploads and parameters go to the active unit's texture
  if (copy->version != common.version) {
    const auto& levels = texture->Levels();
    for (UINT i = 0; i < levels.size(); ++i) {
      const auto& l = levels[i];
      if (format.compressed && context_->Limits().decodeDxt) {
        UploadDecodedLevel(*texture, i);
      } else if (format.compressed) {
        glCompressedTexImage2D(GL_TEXTURE_2D, GLint(i), format.internal, GLsizei(l.width), GLsizei(l.height), 0,
                               GLsizei(texture->LevelBytes(i)), texture->LevelData(i));
      } else {
        glTexImage2D(GL_TEXTURE_2D, GLint(i), GLint(format.internal), GLsizei(l.width), GLsizei(l.height), 0,
                     format.format, format.type, texture->LevelData(i));
      }
    }
    copy->version = common.version;
    // Where the GL copy holds these very bytes (A8R8G8B8 as RGBA8, blocks
    // kept as blocks), they need not be kept twice.
    bool exact = format.compressed ? !context_->Limits().decodeDxt : texture->Format() == D3DFMT_A8R8G8B8;
    if (texture->Pool() == D3DPOOL_MANAGED && exact) texture->DropContents();
  }
  const DWORD* ts = state_.stage[unit];
  GLint wrapS = GLint(GlAddress(ts[D3DTSS_ADDRESSU])), wrapT = GLint(GlAddress(ts[D3DTSS_ADDRESSV]));
  GLint minFilter = GLint(GlMinFilter(ts[D3DTSS_MINFILTER], ts[D3DTSS_MIPFILTER]));
  GLint magFilter = GLint(GlMagFilter(ts[D3DTSS_MAGFILTER]));
  if (copy->wrapS != wrapS) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, copy->wrapS = wrapS);
  if (copy->wrapT != wrapT) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, copy->wrapT = wrapT);
  if (copy->minFilter != minFilter) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, copy->minFilter = minFilter);
  if (copy->magFilter != magFilter) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, copy->magFilter = magFilter);
  return copy->name;
}

void GlDevice::ApplyStages(bool whiteDiffuse) {
  int active = 0;
  while (active < int(kStageCount) && active < context_->Limits().textureUnits &&
         state_.stage[active][D3DTSS_COLOROP] != D3DTOP_DISABLE)
    ++active;
  for (int unit = 0; unit < kGlUnits; ++unit) {
    if (unit >= active) {
      if (unit < context_->Limits().textureUnits) cache_.EnableTexture2D(unit, false);
      continue;
    }
    const DWORD* ts = state_.stage[unit];
    IDirect3DBaseTexture8* texture = state_.texture[unit];
    if (texture) {
      TextureName(texture, unit);
    } else {
      cache_.BindTexture(unit, context_->WhiteTexture());
    }
    cache_.EnableTexture2D(unit, true);
    cache_.TexEnv(unit, EnvParam::kMode, GL_COMBINE);
    // Without a texture the stage's texture reads white, and so does an
    // unlit all-white vertex colour: factors the combiner can leave out, and
    // with them a fetch or an interpolated colour for every fragment.
    WhiteArguments white;
    white.texture = texture == nullptr;
    white.diffuse = whiteDiffuse;
    white.current = whiteDiffuse && unit == 0;
    GlCombine rgb = GlCombineOf(ts[D3DTSS_COLOROP], ts[D3DTSS_COLORARG1], ts[D3DTSS_COLORARG2], false, white);
    GlCombine alpha = GlCombineOf(ts[D3DTSS_ALPHAOP], ts[D3DTSS_ALPHAARG1], ts[D3DTSS_ALPHAARG2], true, white);
    cache_.TexEnv(unit, EnvParam::kCombineRgb, rgb.mode);
    cache_.TexEnv(unit, EnvParam::kSource0Rgb, rgb.source0);
    cache_.TexEnv(unit, EnvParam::kOperand0Rgb, rgb.operand0);
    cache_.TexEnv(unit, EnvParam::kSource1Rgb, rgb.source1);
    cache_.TexEnv(unit, EnvParam::kOperand1Rgb, rgb.operand1);
    cache_.TexEnv(unit, EnvParam::kRgbScale, rgb.scale);
    cache_.TexEnv(unit, EnvParam::kCombineAlpha, alpha.mode);
    cache_.TexEnv(unit, EnvParam::kSource0Alpha, alpha.source0);
    cache_.TexEnv(unit, EnvParam::kOperand0Alpha, alpha.operand0);
    cache_.TexEnv(unit, EnvParam::kSource1Alpha, alpha.source1);
    cache_.TexEnv(unit, EnvParam::kOperand1Alpha, alpha.operand1);
    cache_.TexEnv(unit, EnvParam::kAlphaScale, alpha.scale);
  }
}

// >>geometry

GLuint GlDevice::BufferName(MemoryBuffer* buffer, bool elements) {
  ResourceCommon& common = buffer->common;
  auto* copy = static_cast<GlBufferCopy*>(common.gpu.get());
  if (!copy) {
    GLuint name = 0;
    glGenBuffers(1, &name);
    common.gpu = std::make_unique<GlBufferCopy>(context_, name);
    copy = static_cast<GlBufferCopy*>(common.gpu.get());
    copy->version = common.version - 1;
  }
  elements ? cache_.BindElementBuffer(copy->name) : cache_.BindArrayBuffer(copy->name);
  if (copy->version != common.version) {
    GLenum target = elements ? GL_ELEMENT_ARRAY_BUFFER : GL_ARRAY_BUFFER;
    // A buffer filled more than once is rewritten every frame; say so.
    GLenum usage = copy->uploads++ > 0 ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    glBufferData(target, GLsizeiptr(buffer->Length()), buffer->Data(), usage);
    copy->version = common.version;
  }
  return copy->name;
}

bool GlDevice::DiffuseAllWhite(MemoryVertexBuffer* buffer, DWORD fvf, UINT stride) {
  const VertexLayout layout = LayoutOf(fvf);
  if (!layout.hasDiffuse || stride < layout.diffuse + 4) return false;
  BufferName(buffer, false);  // made (or brought up to date) here if this is its first draw
  auto* copy = static_cast<GlBufferCopy*>(buffer->common.gpu.get());
  if (copy->whiteVersion != buffer->common.version || copy->whiteFvf != fvf || copy->whiteStride != stride) {
    bool white = true;
    const BYTE* bytes = buffer->Data();
    for (std::size_t at = layout.diffuse; white && at + 4 <= buffer->Length(); at += stride) {
      DWORD colour;
      std::memcpy(&colour, bytes + at, 4);
      white = colour == 0xFFFFFFFFu;
    }
    copy->whiteVersion = buffer->common.version;
    copy->whiteFvf = fvf;
    copy->whiteStride = stride;
    copy->white = white;
  }
  return copy->white;
}

// An attribute's address: a pointer into client memory, or with a vertex
// buffer bound (base null) an offset into it, made without adding to a null
// pointer, which C++ leaves undefined.
static const void* AttributeAt(const BYTE* base, std::size_t offset) {
  return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(base) + offset);
}

void GlDevice::SetArrays(DWORD fvf, UINT stride, const BYTE* base, GLuint buffer) {
  ArrayKey key;
  key.buffer = buffer;
  key.base = reinterpret_cast<std::uintptr_t>(base);
  key.fvf = fvf;
  key.stride = stride;
  for (UINT s = 0; s < kStageCount; ++s) key.texCoordSets[s] = state_.stage[s][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
  if (std::memcmp(&key, &arrays_, sizeof key) == 0) return;
  arrays_ = key;
  VertexLayout layout = LayoutOf(fvf);
  GLsizei s = GLsizei(stride);
  cache_.EnableArray(ClientArray::kVertex, true);
  glVertexPointer(layout.screen ? 4 : 3, GL_FLOAT, s, base);
  cache_.EnableArray(ClientArray::kNormal, layout.hasNormal);
  if (layout.hasNormal) {
    glNormalPointer(GL_FLOAT, s, AttributeAt(base, layout.normal));
  } else {
    glNormal3f(0.0f, 0.0f, 0.0f);  // no normal: no direction-dependent light
  }
  cache_.EnableArray(ClientArray::kColor, layout.hasDiffuse);
  if (layout.hasDiffuse) {
    // A D3DCOLOR lies in memory as B, G, R, A.
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, s, AttributeAt(base, layout.diffuse));
  } else {
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  }
  for (int unit = 0; unit < kGlUnits && unit < context_->Limits().textureUnits; ++unit) {
    UINT set = key.texCoordSets[unit];
    auto array = ClientArray(int(ClientArray::kTexCoord0) + unit);
    bool present = set < layout.sets;
    cache_.EnableArray(array, present);
    if (present) {
      cache_.ClientActiveTexture(unit);
      glTexCoordPointer(2, GL_FLOAT, s, AttributeAt(base, layout.texCoords + 8 * set));
    } else {
      glMultiTexCoord2f(GL_TEXTURE0 + unit, 0.0f, 0.0f);  // a missing set reads (0, 0)
    }
  }
}

void GlDevice::UploadDecodedLevel(const MemoryTexture& texture, UINT level) {
  // The same pixels the blocks hold, so sampling reads them straight.
  const MemoryTexture::Level& l = texture.Levels()[level];
  decodeScratch_.resize(std::size_t(l.width) * l.height * 4);
  DecodeDxtLevel(texture.Format(), texture.LevelData(level), l.pitch, l.width, l.height, decodeScratch_.data());
  glTexImage2D(GL_TEXTURE_2D, GLint(level), GL_RGBA8, GLsizei(l.width), GLsizei(l.height), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               decodeScratch_.data());
}

const BYTE* GlDevice::ScreenVertices(const DrawRequest& request, UINT* stride) {
  // Pre-transformed vertices: (x, y) in pixels with centres on integers,
  // z in 0..1, rhw = 1/w. Turned into GL clip coordinates (x, y, z, 1) * w
  // so that GL's divide gives back the same pixels and perspective-correct
  // colours and texture coordinates.
  UINT srcStride = state_.streamStride;
  UINT first = request.firstVertex;
  UINT count = request.indexed ? request.indices->MaxIndexIn(request.firstIndex, request.vertexCount) + 1
                               : request.vertexCount;
  UINT used = FvfSize(state_.vertexShader);  // the stride may hold unused bytes past the last vertex
  UINT floatsPerVertex = (used + 3) / 4;
  screenScratch_.resize(std::size_t(count) * floatsPerVertex);
  const BYTE* src = request.stream->Data() + std::size_t(first) * srcStride;
  float W = float(back_.width), H = float(back_.height);
  for (UINT i = 0; i < count; ++i) {
    float* out = &screenScratch_[std::size_t(i) * floatsPerVertex];
    const BYTE* in = src + std::size_t(i) * srcStride;
    std::memcpy(out, in, used);
    float x = out[0], y = out[1], z = out[2], rhw = out[3];
    float w = rhw != 0.0f ? 1.0f / rhw : 1.0f;
    out[0] = (2.0f * (x + kCentreShift) / W - 1.0f) * w;
    out[1] = (1.0f - 2.0f * (y + kCentreShift) / H) * w;
    out[2] = (2.0f * z - 1.0f) * w;
    out[3] = w;
  }
  *stride = floatsPerVertex * 4;
  return reinterpret_cast<const BYTE*>(screenScratch_.data());
}

void GlDevice::DoDraw(const DrawRequest& request) {
  if (!Enter()) return;
  DWORD fvf = state_.vertexShader;
  bool screen = (fvf & 0x00E) == D3DFVF_XYZRHW;
  bool lit = !screen && state_.render[D3DRS_LIGHTING] != FALSE;
  if (fvf != lastFvf_) dirty_ |= kDirtyRender | kDirtyMaterial | kDirtyLights;
  if (dirty_ & kDirtyRender) ApplyRenderStates();
  ApplyTransforms(screen);
  if (dirty_ & (kDirtyRender | kDirtyMaterial | kDirtyLights)) ApplyLighting(lit, fvf);
  // Cheap through the shadow, and it also notices textures changed under
  // the same binding.
  ApplyStages(!lit && !screen && DiffuseAllWhite(request.stream, fvf, state_.streamStride));
  // Material and lights set while lighting was off still wait for GL.
  dirty_ = lit ? 0 : dirty_ & (kDirtyMaterial | kDirtyLights);
  lastFvf_ = fvf;

  GLenum mode = PrimitiveOf(request.type);
  UINT stride = state_.streamStride;
  if (screen) {
    const BYTE* vertices = ScreenVertices(request, &stride);
    cache_.BindArrayBuffer(0);
    arrays_ = ArrayKey{};
    SetArrays(fvf, stride, vertices, 0);
    arrays_ = ArrayKey{};  // the scratch array is rewritten every draw
    if (request.indexed) {
      BufferName(request.indices, true);
      GLenum type = request.indices->IndexSize() == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
      glDrawElements(mode, GLsizei(request.vertexCount), type,
                     reinterpret_cast<const void*>(std::uintptr_t(request.firstIndex) * request.indices->IndexSize()));
    } else {
      glDrawArrays(mode, 0, GLsizei(request.vertexCount));
    }
    return;
  }
  GLuint vb = BufferName(request.stream, false);
  if (request.indexed) {
    // The base vertex moves the arrays' start instead of every index.
    const BYTE* base = reinterpret_cast<const BYTE*>(std::uintptr_t(request.firstVertex) * stride);
    SetArrays(fvf, stride, base, vb);
    BufferName(request.indices, true);
    GLenum type = request.indices->IndexSize() == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    glDrawElements(mode, GLsizei(request.vertexCount), type,
                   reinterpret_cast<const void*>(std::uintptr_t(request.firstIndex) * request.indices->IndexSize()));
    request.indices->DropContents();
  } else {
    SetArrays(fvf, stride, nullptr, vb);
    glDrawArrays(mode, GLint(request.firstVertex), GLsizei(request.vertexCount));
  }
  // GL draws these from its own copy of the very bytes (pre-transformed
  // vertices above are converted from the system copy at every draw, and
  // their indices counted: those stay).
  request.stream->DropContents();
}

}  // namespace d3d8
