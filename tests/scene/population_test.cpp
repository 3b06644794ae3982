/*
 * Runs whole maps through loading, placing, moving and drawing on a recording device, then reads
 * the instances or the call log. The Population fixture builds mesh, animation, path and map as
 * bytes with the project's own writers and feeds them to the loaders, so tests vary only the
 * instance records and the path speed. The later tests skip the meshes and hand LoadMap a null
 * fetch, because they are about which path and segment a map may name. Tracks have to be set on
 * the map before LoadMap, which checks the instances against them.
 */
#include "core/vector_math.h"
#include "geometry/mesh_fixtures.h"
#include "graphics/vertex_buffer_pool.h"
#include "media/texture_manager.h"
#include "models/animation_writer.h"
#include "models/mesh_writer.h"
#include "paths/camera.h"
#include "paths/track_writer.h"
#include "scene/aquarium_map.h"
#include "support/recording_device.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

// A map of `instances` over one type: the sphere-like mesh with a
// 1000-tick animation, and one straight path of one segment along +X whose
// speed is `pathSpeed` everywhere.
struct Population {
  // Declared first and so destroyed last, after the objects that were built on it.
  d3d8::ScopedRecordingDirect3D scoped{d3d8::RecordingSetup{}};
  IDirect3DDevice8* device = nullptr;
  std::unique_ptr<TrackSet> tracks = std::make_unique<TrackSet>();
  std::unique_ptr<AquariumMap> map = std::make_unique<AquariumMap>();
  std::map<std::string, std::vector<std::uint8_t>> files;

  Population(const std::vector<MapInstanceRecord>& instances, float pathSpeed = 0.8f) {
    device = MakeRecordingDevice(scoped, 800, 600);
    // The buffer pool and the texture manager are globals, so each new fixture has to point them
    // at its own device before anything is loaded.
    g_vertexBufferPool.BindDevice(device, 0);
    g_textureManager.InitTextureDevice(scoped.object, device, D3DFMT_X8R8G8B8, 0);

    EmdModel model = fixtures::SphereModel();
    model.animLength = 1000;
    model.animStep = 500;
    for (EmdBone& bone : model.bones) {
      // Keys at 0, 500 and 1000 match animStep and animLength. They hold no offset and the
      // identity rotation, so only the animation time changes, not the pose.
      for (std::uint32_t t = 0; t <= 1000; t += 500) {
        bone.positionKeys.push_back({t, {0, 0, 0}});
        bone.rotationKeys.push_back({t, {0, 0, 0, 1}});
      }
    }
    // The map names just "ball.EMD"; the loader asks for it with the folder in front, which is why
    // the keys carry it.
    files["Meshes\\ball.EMD"] = WriteMesh(model);
    files["Meshes\\ball.ESA"] = WriteAnimation(model);

    std::vector<TrackPath> paths(1);
    // Four points at x = -300, -200, -100 and 0 make up the single segment.
    paths[0].pointCount = 4;
    for (int k = 0; k < 4; ++k)
      paths[0].points[k] = {{-300.0f + 100.0f * static_cast<float>(k), 0, 0}, 0, false, {}, pathSpeed};
    std::vector<std::uint8_t> evd = WriteTracks(paths);
    tracks->LoadTracks(nullptr, evd.data(), evd.size());

    MapFile file;
    file.types.push_back({"ball.EMD", "ball.ESA", 50});
    file.instances = instances;
    std::vector<std::uint8_t> emp = WriteMapFile(file);
    map->tracks = tracks.get();
    // A name that isn't in the table makes the fetch return false. Otherwise the caller gets its
    // own copy, and the table stays as it was.
    MediaFetch fetch = [this](const char* name, void** data, std::size_t* size) {
      auto found = files.find(name);
      if (found == files.end()) return false;
      *data = fixtures::MallocCopy(found->second);
      *size = found->second.size();
      return true;
    };
    EXPECT_TRUE(map->LoadMap(emp.data(), emp.size(), fetch));
    map->PlacePopulation();
  }
  // The destructor body runs before the members are destroyed, so the device is let go while the
  // recording Direct3D still exists.
  ~Population() { device->Release(); }

  d3d8::CallLog& Log() { return static_cast<d3d8::RecordingDevice*>(device)->Log(); }
};

MapInstanceRecord Swimmer() {
  MapInstanceRecord r;
  r.orientation = IdentityMatrix();
  r.size = 10;
  r.cullDistance = -1;
  r.pathIndex = 0;
  r.swimmer = 1;
  r.writesDepth = 1;
  return r;
}

MapInstanceRecord Still() {
  MapInstanceRecord r = Swimmer();
  r.pathIndex = -1;
  r.swimmer = 0;
  return r;
}

TEST(Population, AnimationRateFollowsThePathSpeed) {
  struct Case {
    float speed, rate;
  };
  const Case cases[] = {{0.49f, 50}, {0.5f, 94.1176f}, {1.2f, 155.882f}, {1.21f, 244.118f}};
  for (const Case& c : cases) {
    Population p({Swimmer()}, c.speed);
    // One unit of time from animTime 0, so the time reached equals the rate; all four stay below
    // the length of 1000 and don't wrap.
    p.map->UpdatePopulation(1);
    EXPECT_NEAR(p.map->instances[0].animTime, c.rate, 0.01f) << "speed " << c.speed;
  }
}

TEST(Population, AStillInstanceAnimatesAtTheBaseRateAndWraps) {
  Population p({Still()});
  MapInstance& m = p.map->instances[0];
  m.animTime = 990;
  // The base rate is 100 per unit, so a quarter adds 25: 990 + 25 = 1015, which wraps to 15.
  p.map->UpdatePopulation(0.25f);
  EXPECT_FLOAT_EQ(m.animTime, 15);
  m.animTime = 975;
  p.map->UpdatePopulation(0.25f);  // lands exactly on the length: kept
  EXPECT_FLOAT_EQ(m.animTime, 1000);
  EXPECT_EQ(m.segmentIndex, 0);
  EXPECT_EQ(m.yaw, 0);
}

TEST(Population, ASwimmerMovesAlongItsPath) {
  Population p({Swimmer()}, 1.0f);
  // Speed 1 for 10 units covers a distance of 10, from x = -300 to -290.
  p.map->UpdatePopulation(10);
  const MapInstance& m = p.map->instances[0];
  EXPECT_NEAR(m.worldPosition.x, -290, 0.5f);
  EXPECT_NEAR(m.segmentDistance, 10, 0.01f);
}

// Whether the instance's model was drawn: its draws go through indexed triangles.
int ModelDraws(d3d8::CallLog& log) { return static_cast<int>(log.Only(d3d8::Call::kDrawIndexedPrimitive).size()); }

TEST(Population, CullingMeasuresTheStoredPositionNotThePath) {
  MapInstanceRecord far = Swimmer();
  far.cullDistance = 300;
  // 320 units ahead of the camera along its view direction, while the
  // path runs much closer.
  far.position = Vec3{kCameraEye.x + 320.0f / 0.99452f, kCameraEye.y, kCameraEye.z};
  Population p({far});
  p.map->UpdatePopulation(1);
  SetCameraView(p.device);
  p.map->DrawPopulation(p.device, true);
  EXPECT_EQ(ModelDraws(p.Log()), 0);

  // A cull distance of -1 switches culling off. The log isn't cleared in between, which is fine
  // because the first count was 0.
  p.map->instances[0].cullDistance = -1;
  p.map->DrawPopulation(p.device, true);
  EXPECT_GT(ModelDraws(p.Log()), 0);
}

TEST(Population, DrawStatesAroundEachInstance) {
  std::vector<MapInstanceRecord> instances(12, Still());
  instances[0] = Swimmer();
  // The one instance that must not write depth, and so the single ZWRITEENABLE 0 expected below.
  instances[0].writesDepth = 0;
  Population p(instances);
  SetCameraView(p.device);
  p.map->DrawPopulation(p.device, true);
  std::vector<std::string> calls = CallsFrom(p.Log(), "GetTransform");
  // Captures `calls` by reference, so after the reassignment further down it counts in the new
  // log.
  auto count = [&](const std::string& text) { return std::count(calls.begin(), calls.end(), text); };
  // Stage 1's colour operation: 5 is MODULATE2X, 4 MODULATE.
  EXPECT_EQ(count("SetTextureStageState(1, D3DTSS_COLOROP, 5)"), 1);  // the tank's index only
  EXPECT_EQ(count("SetTextureStageState(1, D3DTSS_COLOROP, 4)"), 12);
  EXPECT_EQ(count("SetRenderState(D3DRS_SPECULARENABLE, 1)"), 1);
  EXPECT_EQ(count("SetRenderState(D3DRS_ZWRITEENABLE, 0)"), 1);

  // Over the desktop only the swimmer is drawn, and index 11 is skipped
  // before it could brighten anything.
  p.Log().Clear();
  p.map->DrawPopulation(p.device, false);
  calls = p.Log().Texts();
  EXPECT_EQ(count("SetTextureStageState(1, D3DTSS_COLOROP, 5)"), 0);
  EXPECT_EQ(count("SetTextureStageState(1, D3DTSS_COLOROP, 4)"), 1);
}

TEST(Population, AMapNamingAPathThatDoesNotExistIsRefused) {
  Population p({Still()});
  MapFile file;
  file.types.push_back({"ball.EMD", "ball.ESA", 50});
  MapInstanceRecord lost = Swimmer();
  // The fixture's track set holds path 0 only.
  lost.pathIndex = 3;
  file.instances = {lost};
  std::vector<std::uint8_t> emp = WriteMapFile(file);
  auto fresh = std::make_unique<AquariumMap>();
  fresh->tracks = p.tracks.get();
  EXPECT_FALSE(fresh->LoadMap(emp.data(), emp.size(), nullptr));
  // A refusal has to leave no half-loaded instances or types behind.
  EXPECT_EQ(fresh->instanceCount, 0);
  EXPECT_EQ(fresh->typeCount, 0);
}

// A map names a path and the segment its instance starts on; either one
// missing is refused whole. Path 0 has one segment, path 1 none at all.
TEST(Population, AMapWhoseStartSegmentIsNotOnItsPathIsRefused) {
  std::vector<TrackPath> paths(2);
  paths[0].pointCount = 4;
  for (int k = 0; k < 4; ++k) paths[0].points[k] = {{100.0f * static_cast<float>(k), 0, 0}, 0, false, {}, 1};
  // A single point spans no segment; the assertion below makes sure the case really is what the
  // table relies on.
  paths[1].pointCount = 1;
  paths[1].points[0] = {{0, 0, 0}, 0, false, {}, 1};
  std::vector<std::uint8_t> evd = WriteTracks(paths);
  auto tracks = std::make_unique<TrackSet>();
  ASSERT_EQ(tracks->LoadTracks(nullptr, evd.data(), evd.size()), S_OK);
  ASSERT_EQ(tracks->paths[1].segmentCount, 0);

  struct Case {
    std::int32_t pathIndex, startSegment;
    bool accepted;
  };
  const Case cases[] = {
      {0, 0, true},  {-1, 7, true},   // a static instance has no segment to check
      {0, 1, false}, {0, -1, false},  // past either end of a path's segments
      {1, 0, false},                  // a path with no segments at all
      {2, 0, false}, {-2, 0, false},  // no such path
  };
  for (const Case& c : cases) {
    MapFile file;
    file.types.push_back({"ball.EMD", "ball.ESA", 50});
    MapInstanceRecord record = Swimmer();
    record.pathIndex = c.pathIndex;
    record.startSegment = c.startSegment;
    file.instances = {record};
    std::vector<std::uint8_t> emp = WriteMapFile(file);
    auto map = std::make_unique<AquariumMap>();
    map->tracks = tracks.get();
    EXPECT_EQ(map->LoadMap(emp.data(), emp.size(), nullptr), c.accepted)
        << "path " << c.pathIndex << ", segment " << c.startSegment;
    EXPECT_EQ(map->instanceCount, c.accepted ? 1 : 0);
  }
}

}  // namespace
