// One frame of the aquarium's size through the GL device and through the
// recording device, side by side: about 60 draws, 40,000 vertices
// rewritten through Lock, about 30 state calls per draw (most of them
// setting what is already set, as the saver's drawing code does). The
// figure is the calling thread's CPU time for building the frame, Clear
// to EndScene; the GL figure includes the driver's own work on this
// thread (llvmpipe transforms vertices here), the rasterizer threads and
// the read-back that keeps the queue short are outside it.
#include "platform/d3d8/frame_capture.h"
#include "platform/d3d8/gl/gl_direct3d.h"
#include "platform/d3d8/recording/recording_device.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// Draws walk the buffers in turn, so each of the 20 is drawn 60 / 20 = 3 times a frame.
constexpr int kDraws = 60;
constexpr int kRewrittenBuffers = 20;
constexpr UINT kVerticesPerBuffer = 2000;  // 20 x 2000 = 40,000 rewritten per frame
constexpr UINT kTrianglesPerDraw = 600;
constexpr UINT kStride = 56;  // vertex format 0x352

// Only the difference of two readings on the same thread means anything; time spent asleep is not
// in it.
double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Holds raw references and has no destructor: Create runs once, and Release once, before the
// device is released. phase carries on from frame to frame.
struct Scene {
  std::vector<IDirect3DVertexBuffer8*> buffers;
  std::vector<IDirect3DIndexBuffer8*> indices;
  std::vector<IDirect3DTexture8*> textures;
  float phase = 0;

  void Create(IDirect3DDevice8* device) {
    for (int i = 0; i < kRewrittenBuffers; ++i) {
      IDirect3DVertexBuffer8* vb = nullptr;
      device->CreateVertexBuffer(kVerticesPerBuffer * kStride, 0, 0x352, D3DPOOL_MANAGED, &vb);
      buffers.push_back(vb);
      IDirect3DIndexBuffer8* ib = nullptr;
      device->CreateIndexBuffer(kTrianglesPerDraw * 3 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib);
      BYTE* data = nullptr;
      ib->Lock(0, 0, &data, 0);
      auto* index = reinterpret_cast<WORD*>(data);
      // Steps of 7 through 2,000 vertices: 0, 7, 14 make the first triangle, and t = 286 wraps to
      // 2002 - 2000 = 2. As 7 and 2,000 share no factor, the 1,800 indices are all different.
      for (UINT t = 0; t < kTrianglesPerDraw * 3; ++t) index[t] = WORD((t * 7) % kVerticesPerBuffer);
      ib->Unlock();
      indices.push_back(ib);
    }
    for (int i = 0; i < 8; ++i) {
      IDirect3DTexture8* texture = nullptr;
      // Zero levels asks for the whole mipmap chain, 64 down to 1.
      device->CreateTexture(64, 64, 0, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture);
      textures.push_back(texture);
    }
  }

  void Release() {
    for (auto* b : buffers) b->Release();
    for (auto* i : indices) i->Release();
    for (auto* t : textures) t->Release();
  }

  void Frame(IDirect3DDevice8* device) {
    // Shifts every x, so each frame writes vertex data that differs from the last one's.
    phase += 0.01f;
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF003700, 1.0f, 0);
    device->BeginScene();
    for (int b = 0; b < kRewrittenBuffers; ++b) {
      BYTE* data = nullptr;
      buffers[b]->Lock(0, 0, &data, 0);
      for (UINT v = 0; v < kVerticesPerBuffer; ++v) {
        float* f = reinterpret_cast<float*>(data + v * kStride);
        // A grid of 50 columns by 40 rows: v = 1234 is column 34, row 24, so x = 9 + phase and y =
        // 4. The casts come before the subtraction because v is unsigned and would wrap below
        // zero.
        f[0] = float(v % 50) - 25.0f + phase;
        f[1] = float(v / 50) - 20.0f;
        f[2] = 100.0f + float(b);
        f[3] = 0.0f, f[4] = 0.0f, f[5] = -1.0f;
        // The diffuse colour, opaque white, is four bytes and not a number; copied as bytes it
        // goes through no float conversion.
        std::memcpy(&f[6], "\xFF\xFF\xFF\xFF", 4);
        f[7] = f[8] = f[9] = f[10] = f[11] = f[12] = float(v) / kVerticesPerBuffer;
      }
      buffers[b]->Unlock();
    }
    D3DMATRIX world{};
    world._11 = world._22 = world._33 = world._44 = 1;
    for (int d = 0; d < kDraws; ++d) {
      int b = d % kRewrittenBuffers;
      world._41 = float(d);
      D3DMATRIX saved;
      // Read back so that the last call of the pass can restore it; each draw leaves the world
      // matrix as it found it.
      device->GetTransform(D3DTS_WORLD, &saved);
      device->SetTransform(D3DTS_WORLD, &world);
      // Every third draw is a transparent one, blended by alpha and alpha tested; the others have
      // both switched off.
      device->SetRenderState(D3DRS_ALPHABLENDENABLE, d % 3 == 0);
      device->SetRenderState(D3DRS_ALPHATESTENABLE, d % 3 == 0);
      device->SetRenderState(D3DRS_ALPHAREF, 50);
      device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
      device->SetRenderState(D3DRS_DESTBLEND, d % 3 == 0 ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
      device->SetRenderState(D3DRS_LIGHTING, d % 4 != 0);
      device->SetRenderState(D3DRS_SPECULARENABLE, d % 5 == 0);
      device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
      device->SetRenderState(D3DRS_AMBIENT, 0xFFC3C3C3);
      device->SetVertexShader(0x352);
      device->SetStreamSource(0, buffers[b], kStride);
      device->SetTexture(0, textures[d % 8]);
      // Odd draws use two textures: draw 7 has textures[7] and textures[0], draw 8 has textures[0]
      // alone.
      device->SetTexture(1, d % 2 ? textures[(d + 1) % 8] : nullptr);
      device->SetTextureStageState(0, D3DTSS_ADDRESSU, d % 2 ? D3DTADDRESS_WRAP : D3DTADDRESS_MIRROR);
      device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
      device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
      device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
      device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
      device->SetTextureStageState(1, D3DTSS_COLOROP, d == 11 ? D3DTOP_MODULATE2X : D3DTOP_MODULATE);
      device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
      device->SetIndices(indices[b], 0);
      device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, kVerticesPerBuffer, 0, kTrianglesPerDraw);
      // Back to the values between draws. Draw 1 then turns blending off although it is off
      // already, which is the kind of repeated setting the figure includes.
      device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
      device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
      device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
      device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
      device->SetTexture(1, nullptr);
      device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
      device->SetTransform(D3DTS_WORLD, &saved);
    }
    device->EndScene();
  }
};

D3DPRESENT_PARAMETERS Params() {
  D3DPRESENT_PARAMETERS p{};
  p.BackBufferWidth = 800;
  p.BackBufferHeight = 600;
  p.BackBufferFormat = D3DFMT_X8R8G8B8;
  p.EnableAutoDepthStencil = TRUE;
  p.AutoDepthStencilFormat = D3DFMT_D24X8;
  return p;
}

// Set once, outside the timed frames; light 0 acts in the draws that turn lighting on, three of
// every four.
void SetUpDevice(IDirect3DDevice8* device) {
  D3DMATRIX projection{};
  projection._11 = 1.9626106f;
  projection._22 = 2.4750869f;
  projection._33 = 1.0001667f;
  projection._34 = 1.0f;
  projection._43 = -0.0500083f;
  projection._44 = 1.0f;
  device->SetTransform(D3DTS_PROJECTION, &projection);
  D3DLIGHT8 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {0.95f, 0.95f, 0.95f, 0};
  light.Direction = {0.55f, -0.65f, 0.05f};
  device->SetLight(0, &light);
  device->LightEnable(0, TRUE);
}

// d3d stays the caller's to release; the device made from it is released here.
void Run(benchmark::State& state, IDirect3D8* d3d, bool readBack) {
  if (!d3d) {
    state.SkipWithError("no Direct3D object");
    return;
  }
  D3DPRESENT_PARAMETERS p = Params();
  IDirect3DDevice8* device = nullptr;
  if (FAILED(d3d->CreateDevice(0, D3DDEVTYPE_HAL, 0, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device))) {
    state.SkipWithError("no device");
    return;
  }
  SetUpDevice(device);
  Scene scene;
  scene.Create(device);
  std::vector<std::uint8_t> rgb;
  UINT w, h;
  for (auto _ : state) {
    double start = ThreadSeconds();
    scene.Frame(device);
    // Only Frame lies between the two readings; Present, the read-back and the clearing of the log
    // are not in the figure.
    state.SetIterationTime(ThreadSeconds() - start);
    device->Present(nullptr, nullptr, 0, nullptr);
    if (readBack) d3d8::ReadBackBuffer(device, &rgb, &w, &h);  // waits for the rasterizer
    // The log would otherwise gain a frame's calls with each iteration.
    if (auto* recording = d3d8::AsRecording(device)) recording->Log().Clear();
  }
  scene.Release();
  device->Release();
}

void BM_FrameRecordingDevice(benchmark::State& state) {
  auto* d3d = new d3d8::RecordingDirect3D(d3d8::RecordingSetup());
  Run(state, d3d, false);
  d3d->Release();
}

void BM_FrameGlDevice(benchmark::State& state) {
  // Must come before the device is made, since SDL reads the variable when its video starts. A
  // driver or display already named in the environment is left alone.
  if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  IDirect3D8* d3d = d3d8::CreateGlDirect3D();
  Run(state, d3d, true);
  if (d3d) d3d->Release();
}

// Manual time makes the library report the seconds given to SetIterationTime instead of its own
// clock's.
BENCHMARK(BM_FrameRecordingDevice)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameGlDevice)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
