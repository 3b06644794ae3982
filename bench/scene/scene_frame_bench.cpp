// The application's own CPU time for one frame of the full aquarium: the
// frame step (paths, animation times, emitters, bubbles) and the frame's
// drawing (skinning, state changes, buffer rewrites) on the recording
// device, so no rasterizer time is counted. Uses the media the executable
// carries.
#include "graphics/vertex_buffer_pool.h"
#include "media/media_entry.h"
#include "media/texture_manager.h"
#include "paths/camera.h"
#include "platform/d3d8/recording/recording_device.h"
#include "scene/aquarium_scene.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct LoadedScene {
  d3d8::ScopedRecordingDirect3D scoped{d3d8::RecordingSetup{}};
  IDirect3DDevice8* device = nullptr;
  std::unique_ptr<AquariumScene> scene = std::make_unique<AquariumScene>();
  Overlay overlay;
  ResourceBlob archive;

  explicit LoadedScene(SceneSwitches switches) {
    D3DPRESENT_PARAMETERS params = {};
    params.BackBufferWidth = 800;
    params.BackBufferHeight = 600;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D16;
    scoped.object->CreateDevice(0, D3DDEVTYPE_HAL, 0, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device);
    g_vertexBufferPool.BindDevice(device, 0);
    g_textureManager.InitTextureDevice(scoped.object, device, D3DFMT_X8R8G8B8, 0);
    g_vertexBufferPool.CreateBuffer(overlay.overlayQuad, kFvfScreenVertex, 4);
    LoadResourceBlob(archive, kSceneArchive);
    scene->switches = switches;
    scene->LoadScene(
        device,
        [this](const char* name, void** data, std::size_t* size) { return FetchMediaEntry(archive, name, data, size); },
        nullptr, 1);
  }
  ~LoadedScene() { device->Release(); }
};

void RunFrames(benchmark::State& state, SceneSwitches switches) {
  LoadedScene loaded(switches);
  if (loaded.scene->map.instanceCount == 0) {
    state.SkipWithError("no map in the embedded media");
    return;
  }
  auto* recording = static_cast<d3d8::RecordingDevice*>(loaded.device);
  OverlayFrame frame;
  frame.showFps = true;
  frame.framesPerSecond = 60;
  for (auto _ : state) {
    loaded.scene->AdvanceFrame(loaded.device, 33.0f);
    loaded.scene->RenderFrame(loaded.device, loaded.overlay, frame);
    // Keep the call log from growing without bound between frames.
    state.PauseTiming();
    recording->Log().Clear();
    state.ResumeTiming();
  }
  state.counters["instances"] = loaded.scene->map.instanceCount;
  state.counters["bubbles"] = loaded.scene->bubbles.aliveCount();
}

void BM_WholeSceneFrame(benchmark::State& state) { RunFrames(state, SceneSwitches{true, false, true}); }
void BM_DesktopWaterFrame(benchmark::State& state) { RunFrames(state, SceneSwitches{true, true, true}); }

}  // namespace

BENCHMARK(BM_WholeSceneFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DesktopWaterFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
