// The Direct3D 8 device over OpenGL's fixed-function pipeline.
//
// The back buffer is a framebuffer object of the requested size (with
// multisample renderbuffers when asked); Present resolves it and shows it
// stretched over the window's client area, through the gamma ramp. A frame
// is drawn straight into the window instead whenever that gives the same
// picture: sizes equal, no multisampling, the identity ramp. The
// Direct3D state lives in DeviceBase's record and is turned into GL state
// at draw time, through the shadow in GlStateCache. Managed resources keep
// their system-memory contents and get a GL copy when first drawn with or
// when changed since; Reset rebuilds only the back buffer. While frames go
// straight into the window the back buffer object's storage is let go.
//
// Direct3D 8 rules reproduced here: row-vector matrices loaded as they
// are; clip depth 0..w remapped to GL's -w..w and pixel centres on integer
// coordinates (both folded into the projection); pre-transformed XYZRHW
// vertices converted to clip space on the CPU with the same centres;
// clockwise front faces; lighting with the vertex colour as diffuse source
// and specular added after texturing; stages through GL_COMBINE, a stage
// without texture reading opaque white.
#pragma once

#include "platform/d3d8/common/device_base.h"
#include "platform/d3d8/common/frame_source.h"
#include "platform/d3d8/gl/frame_pacer.h"
#include "platform/d3d8/gl/gl_context.h"

#include <memory>
#include <vector>

namespace d3d8 {

class GlGammaPass;

class GlDevice final : public DeviceBase, public FrameSource {
 public:
  // Null with the reason in `result` when the back buffer cannot be made.
  static GlDevice* Create(std::shared_ptr<GlContext> context, HWND window, const D3DPRESENT_PARAMETERS& params,
                          const D3DCAPS8& caps, HRESULT* result);

  bool ReadFrame(std::vector<std::uint8_t>* rgb, UINT* width, UINT* height) override;
  void KeepPresentedFrames() override { keepPresented_ = true; }

  // GL calls made through the state shadow so far (tests of redundancy).
  std::uint64_t GlStateCalls() const { return context_->cache.glCalls; }
  // Whether the back buffer object has its colour and depth now: not
  // after a frame drawn straight into the window, until a frame needs it.
  bool HoldsBackBufferStorage() const { return back_.resolveFbo != 0; }

 protected:
  ~GlDevice() override;
  bool WindowUnavailable() override;
  void WaitWhileLost() override;
  HRESULT CheckParams(const D3DPRESENT_PARAMETERS& params) override;
  HRESULT ApplyParams(const D3DPRESENT_PARAMETERS& params) override;
  void DoClear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) override;
  void DoDraw(const DrawRequest& request) override;
  HRESULT DoPresent() override;
  void DoGammaRamp() override;
  bool TextureFormatSupported(D3DFORMAT format) override;

 private:
  struct BackBuffer {
    GLuint renderFbo = 0, resolveFbo = 0, colorTexture = 0, colorRenderbuffer = 0, depthRenderbuffer = 0;
    UINT width = 0, height = 0, samples = 0;
  };
  // What the vertex arrays point at, to skip setting them again.
  struct ArrayKey {
    GLuint buffer = 0xFFFFFFFFu;
    std::uintptr_t base = 0;
    DWORD fvf = 0, stride = 0;
    DWORD texCoordSets[8] = {};
  };
  enum class Space { kUnknown, kWorld, kScreen };
  // Where a frame is drawn: the back buffer object, or the window's own
  // framebuffer when that shows the same picture (ChooseFrameTarget).
  enum class FrameTarget { kUndecided, kBackBuffer, kWindow };
  struct WindowDepth {
    SDL_Window* window = nullptr;
    GLint depthBits = 0, stencilBits = 0;
    bool doubleBuffered = false;
  };

  GlDevice(std::shared_ptr<GlContext> context, HWND window, const D3DPRESENT_PARAMETERS& params, const D3DCAPS8& caps);

  bool Enter();
  bool MakeBackBuffer(const D3DPRESENT_PARAMETERS& params, BackBuffer* made);
  void DropBackBuffer(BackBuffer* buffer);
  void ReleaseBackStorage();
  void RemakeBackStorage();
  void Resolve();
  void PrepareFramePacing();
  FrameTarget ChooseFrameTarget();
  bool PresentWindowFrame(SDL_Window* window);
  void SwapWhenDue(SDL_Window* window);

  void ApplyRenderStates();
  void ApplyTransforms(bool screenSpace);
  void ApplyLighting(bool lit, DWORD fvf);
  void ApplyStages(bool whiteDiffuse);
  // Whether every vertex of the buffer, read with this format and stride,
  // has the diffuse colour 0xFFFFFFFF (asked again after each change).
  bool DiffuseAllWhite(MemoryVertexBuffer* buffer, DWORD fvf, UINT stride);
  GLuint TextureName(IDirect3DBaseTexture8* texture, int unit);
  void UploadDecodedLevel(const MemoryTexture& texture, UINT level);
  GLuint BufferName(MemoryBuffer* buffer, bool elements);
  void SetArrays(DWORD fvf, UINT stride, const BYTE* base, GLuint buffer);
  const BYTE* ScreenVertices(const DrawRequest& request, UINT* stride);

  std::shared_ptr<GlContext> context_;
  GlStateCache& cache_;
  HWND window_;
  BackBuffer back_;
  Space space_ = Space::kUnknown;
  ArrayKey arrays_;
  DWORD lastFvf_ = 0xFFFFFFFFu;
  GLenum colorMaterial_ = 0;
  GLint colorControl_ = 0;  // GL_LIGHT_MODEL_COLOR_CONTROL as last set
  bool gammaIdentity_ = true;
  int swapInterval_ = -2;
  std::unique_ptr<FramePacer> pacer_;                  // made at the first present on a window
  FrameTarget frameTarget_ = FrameTarget::kUndecided;  // of the frame being drawn
  FrameTarget shownTarget_ = FrameTarget::kUndecided;  // of the frame shown last
  WindowDepth windowDepth_;
  bool keepPresented_ = false;
  std::unique_ptr<GlGammaPass> gamma_;
  std::vector<float> screenScratch_;
  std::vector<std::uint8_t> decodeScratch_;
};

}  // namespace d3d8
