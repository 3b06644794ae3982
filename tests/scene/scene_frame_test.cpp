/*
 * Runs the aquarium scene against a device that records its calls as text, then checks the order
 * of those calls and the state the scene is left in. SceneRun builds the device, binds the global
 * vertex pool and texture manager to it, and loads the scene; Frame then advances and draws once
 * and returns that frame's calls. The last test does the same steps by hand with the real archive,
 * to compare two ways of loading. Pool and manager are globals, so they must be bound to the
 * current device before a scene loads.
 */
#include "graphics/vertex_buffer_pool.h"
#include "media/media_entry.h"
#include "media/texture_manager.h"
#include "scene/aquarium_scene.h"
#include "support/recording_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace {

// A scene loaded from an archive that holds only the bubble picture, on a
// recording device of 800 x 600, with a small grey desktop picture.
struct SceneRun {
  // Declared first, and so destroyed last: the device and the scene below are made while it
  // exists.
  d3d8::ScopedRecordingDirect3D scoped{d3d8::RecordingSetup{}};
  IDirect3DDevice8* device = nullptr;
  std::unique_ptr<AquariumScene> scene = std::make_unique<AquariumScene>();
  Overlay overlay;
  std::mutex askedMutex;
  std::set<std::string> asked;
  DesktopBitmap desktop;

  explicit SceneRun(SceneSwitches switches) {
    device = MakeRecordingDevice(scoped, 800, 600);
    g_vertexBufferPool.BindDevice(device, 0);
    g_textureManager.InitTextureDevice(scoped.object, device, D3DFMT_X8R8G8B8, 0);
    desktop.width = 8;
    desktop.height = 8;
    desktop.pixels.assign(8 * 8 * 4, 0x80);
    scene->switches = switches;
    // The callback below refers to this local buffer, so it may be called only until the
    // constructor returns.
    std::vector<BYTE> bubble = SolidTga(8, 8, 0xFF406080);
    scene->LoadScene(
        device,
        [&](const char* name, void** data, std::size_t* size) {
          const std::lock_guard<std::mutex> lock(askedMutex);  // asked from the prefetch's workers
          // The name is noted before it is refused, so the set also holds the pictures the scene
          // asked for and did not get.
          asked.insert(name);
          if (std::string(name) != "Texture/Bubbles.jpg") return false;
          *data = std::malloc(bubble.size());
          std::memcpy(*data, bubble.data(), bubble.size());
          *size = bubble.size();
          return true;
        },
        &desktop, 1);
  }
  ~SceneRun() { device->Release(); }
  d3d8::CallLog& Log() { return static_cast<d3d8::RecordingDevice*>(device)->Log(); }
  std::vector<std::string> Frame() {
    // Dropping the earlier calls keeps loading, and any frame before, out of the returned list.
    Log().Clear();
    OverlayFrame none;
    none.showTime = false;
    scene->AdvanceFrame(device, 250);
    scene->RenderFrame(device, overlay, none);
    return Log().Texts();
  }
};

// Matches the whole text of a call, arguments included, while IndexOf below is content with its
// beginning.
bool Has(const std::vector<std::string>& calls, const std::string& text) {
  return std::find(calls.begin(), calls.end(), text) != calls.end();
}

// The position of the first call that starts with `text`, or -1.
long IndexOf(const std::vector<std::string>& calls, const std::string& text) {
  for (std::size_t i = 0; i < calls.size(); ++i)
    if (calls[i].compare(0, text.size(), text) == 0) return static_cast<long>(i);
  return -1;
}

TEST(SceneFrame, TheWholeSceneIsClearedDrawnAndPresentedInOrder) {
  // As the tests here use them, the switches stand for bubbles, desktop background and underwater,
  // in that order.
  SceneRun run(SceneSwitches{true, false, true});
  std::vector<std::string> calls = run.Frame();
  const long clear = IndexOf(calls, "Clear(");
  const long ambient = IndexOf(calls, "SetRenderState(D3DRS_AMBIENT");
  const long blend = IndexOf(calls, "SetRenderState(D3DRS_ALPHABLENDENABLE, 1)");
  const long bubbles = IndexOf(calls, "DrawPrimitive(D3DPT_TRIANGLELIST");
  const long present = IndexOf(calls, "Present");
  // This one check covers the whole chain: each later position must be greater than the one
  // before, so a missing call, which gives -1, fails its comparison.
  ASSERT_GE(clear, 0);
  EXPECT_LT(clear, IndexOf(calls, "BeginScene"));
  EXPECT_LT(IndexOf(calls, "BeginScene"), ambient);
  EXPECT_LT(ambient, blend);
  EXPECT_LT(blend, bubbles);  // the first frame fired every emitter
  EXPECT_LT(bubbles, IndexOf(calls, "EndScene"));
  EXPECT_LT(IndexOf(calls, "EndScene"), present);
  // No background over the clear colour, and no water grid.
  EXPECT_FALSE(Has(calls, "SetRenderState(D3DRS_LIGHTING, 0)") &&
               IndexOf(calls, "SetRenderState(D3DRS_LIGHTING, 0)") <
                   IndexOf(calls, "SetRenderState(D3DRS_LIGHTING, 1)"));
  // Underwater is switched on, but without a desktop picture to ripple the grid is not set up.
  EXPECT_FALSE(run.scene->water.ready());
  EXPECT_TRUE(run.asked.count("Texture/Bubbles.jpg"));
}

TEST(SceneFrame, WithoutBubblesTheirPictureIsNeverAskedFor) {
  SceneRun run(SceneSwitches{false, false, true});
  std::vector<std::string> calls = run.Frame();
  EXPECT_FALSE(run.asked.count("Texture/Bubbles.jpg"));
  EXPECT_EQ(run.scene->bubbles.aliveCount(), 0);
  EXPECT_EQ(IndexOf(calls, "DrawPrimitive(D3DPT_TRIANGLELIST"), -1);
}

TEST(SceneFrame, TheFlatDesktopCoversTheViewportInGrey) {
  SceneRun run(SceneSwitches{false, true, false});
  std::vector<std::string> calls = run.Frame();
  const long unlit = IndexOf(calls, "SetRenderState(D3DRS_LIGHTING, 0)");
  // Two triangles in a strip take four vertices, which is why the quad is read below from index 0
  // to 3.
  const long strip = IndexOf(calls, "DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2)");
  ASSERT_GE(unlit, 0);
  EXPECT_LT(unlit, strip);
  // Lighting has to come back on after the background, or what is drawn later would stay unlit.
  EXPECT_LT(strip, IndexOf(calls, "SetRenderState(D3DRS_LIGHTING, 1)"));
  const auto* quad = static_cast<const ScreenVertex*>(g_vertexBufferPool.LockBuffer(run.scene->backgroundQuad));
  ASSERT_NE(quad, nullptr);
  // Opaque grey, 0x77 in each colour channel. The positions below are in pixels of the 800 x 600
  // viewport, and a depth of 0.99 puts the quad just in front of the far end of the 0 to 1 range.
  EXPECT_EQ(quad[0].colour, 0xFF777777u);
  EXPECT_FLOAT_EQ(quad[0].y, 600);
  EXPECT_FLOAT_EQ(quad[3].x, 800);
  EXPECT_FLOAT_EQ(quad[0].z, 0.99f);
  g_vertexBufferPool.UnlockBuffer(run.scene->backgroundQuad);
  EXPECT_GE(run.scene->desktopTexture.index, 0);
}

TEST(SceneFrame, UnderwaterTheDesktopRipplesAndTheCameraComesBack) {
  SceneRun run(SceneSwitches{false, true, true});
  ASSERT_TRUE(run.scene->water.ready());
  run.Frame();
  // The phase thus moves 0.3 for each unit of time: 2.5 x 0.3 = 0.75.
  EXPECT_FLOAT_EQ(run.scene->water.phase(), 0.75f);  // 250 ms are 2.5 units
  // 40 x 40 cells of two triangles each. With three vertices to a triangle that makes the 9600
  // vertices indexed below.
  EXPECT_EQ(run.scene->water.triangleCount(), 3200);
  D3DMATRIX view, projection;
  run.device->GetTransform(D3DTS_VIEW, &view);
  run.device->GetTransform(D3DTS_PROJECTION, &projection);
  const Matrix4 gridView = WaterGrid::View();
  // The grid is drawn with its own view and projection; if either were left set, the bubbles and
  // the rest of the scene would be seen through the wrong camera.
  EXPECT_NE(view._12, gridView._12);  // the scene's camera again
  EXPECT_NE(projection._11, run.scene->water.Projection()._11);

  const auto* v = static_cast<const BubbleVertex*>(g_vertexBufferPool.LockBuffer(run.scene->water.vertexBuffer()));
  ASSERT_NE(v, nullptr);
  // Across the grid u runs from 0 to 1 with the columns, while v runs from 1 down to 0 with the
  // rows, so the first and last corners have opposite texture coordinates.
  EXPECT_FLOAT_EQ(v[1].u, 0);  // row 0, column 0
  EXPECT_FLOAT_EQ(v[1].v, 1);
  const BubbleVertex& last = v[9600 - 1];  // row 40, column 40
  EXPECT_FLOAT_EQ(last.u, 1);
  EXPECT_FLOAT_EQ(last.v, 0);
  EXPECT_EQ(last.colour, 0xFF777777u);
  g_vertexBufferPool.UnlockBuffer(run.scene->water.vertexBuffer());
}

// Begun ahead of its device work (as the saver does while the loading
// picture shows), the load of the real scene makes the very device calls,
// in the same order, that it makes in one go, and the first frame after it
// is the same.
TEST(SceneLoad, BegunAheadItMakesTheSameDeviceCallsAsInOneGo) {
  ResourceBlob archive;
  LoadResourceBlob(archive, kSceneArchive);
  ASSERT_NE(archive.data, nullptr);
  // Each call reads through its own copy of the blob, since the prefetch may call from several
  // workers and must not share a reader's state.
  const MediaFetch fetch = [archive](const char* name, void** data, std::size_t* size) {
    ResourceBlob reader = archive;
    return FetchMediaEntry(reader, name, data, size);
  };
  const auto load = [&](bool begunAhead) {
    g_textureManager = TextureManager{};  // only this device's textures
    d3d8::ScopedRecordingDirect3D scoped{d3d8::RecordingSetup{}};
    IDirect3DDevice8* device = MakeRecordingDevice(scoped, 800, 600);
    g_vertexBufferPool.BindDevice(device, 0);
    g_textureManager.InitTextureDevice(scoped.object, device, D3DFMT_X8R8G8B8, 0);
    auto scene = std::make_unique<AquariumScene>();
    d3d8::CallLog& log = static_cast<d3d8::RecordingDevice*>(device)->Log();
    // Setting up the device and the managers is not part of the comparison, so the log starts
    // empty here.
    log.Clear();
    if (begunAhead) {
      scene->BeginLoadScene(fetch);
      EXPECT_TRUE(log.Texts().empty());  // no device call yet
    }
    // Called in both cases: after BeginLoadScene it completes the load already begun, otherwise it
    // does all of it.
    scene->LoadScene(device, fetch, nullptr, 1);
    Overlay overlay;
    OverlayFrame none;
    none.showTime = false;
    scene->AdvanceFrame(device, 250);
    scene->RenderFrame(device, overlay, none);
    // The calls are copied before the clean-up, which keeps the releases out of the comparison and
    // leaves nothing referring to the log once the device is gone.
    std::vector<std::string> calls = log.Texts();
    // Textures and scene go while the device they were made on still exists.
    g_textureManager.ReleaseAllTextures();
    scene.reset();
    device->Release();
    return calls;
  };
  // Requiring more than 20 textures makes sure the real archive was loaded; two nearly empty logs
  // would also be equal.
  const std::vector<std::string> inOneGo = load(false);
  EXPECT_GT(std::count_if(inOneGo.begin(), inOneGo.end(),
                          [](const std::string& call) { return call.rfind("CreateTexture(", 0) == 0; }),
            20);
  EXPECT_EQ(load(true), inOneGo);
}

}  // namespace
