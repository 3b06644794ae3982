// The per-frame geometry work: one follower step per fish and one pose per
// drawn model. Figures are nanoseconds per call; the frame total covers
// eleven fish and the tank. The reference writes as many vertex positions
// without posing anything, for scale.
#include "core/vector_math.h"
#include "models/animation_writer.h"
#include "models/emd_model.h"
#include "models/mesh_corners.h"
#include "models/mesh_writer.h"
#include "paths/track_set.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

// A path of one segment, about 100 units long, followed at fish speed.
std::unique_ptr<TrackSet> OneSegmentPath() {
  auto set = std::make_unique<TrackSet>();
  TrackPath& path = set->paths[0];
  const Vec3 points[4] = {{0, 0, 0}, {30, 20, 10}, {70, -20, 30}, {100, 0, 0}};
  for (int i = 0; i < 4; ++i) path.points[i] = {points[i], 0, false, {}, 0.8f};
  path.pointCount = 4;
  set->pathCount = 1;
  set->PreparePath();
  set->turnRate = 12.5f;
  set->StartPath(0, 0);
  return set;
}

void BM_AdvanceOneSegment(benchmark::State& state) {
  auto set = OneSegmentPath();
  for (auto _ : state) {
    set->Advance(0.33f);  // a 33 ms frame
    benchmark::DoNotOptimize(set->position);
  }
}
BENCHMARK(BM_AdvanceOneSegment);

// A skinned model like the shipped ones: `bones` bones with 83 keys each,
// `positions` positions with `corners` GPU vertices in all, each position
// following a bone of its own choosing.
struct SkinnedModel {
  EmdModel model;
  std::vector<std::vector<ModelVertex>> buffers;
};

std::unique_ptr<SkinnedModel> MakeSkinned(int bones, int objects, int positionsPerObject, int cornersPerObject) {
  auto skinned = std::make_unique<SkinnedModel>();
  EmdModel source;
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  for (int b = 0; b < bones; ++b) {
    EmdBone& bone = source.bones.emplace_back();
    for (std::uint32_t k = 0; k < 83; ++k) {
      const float a = 0.05f * static_cast<float>(k) + 0.1f * static_cast<float>(b);
      bone.positionKeys.push_back({k * 2666 / 82, {unit(random), unit(random), unit(random)}});
      bone.rotationKeys.push_back({k * 2666 / 82, {0, std::sin(a), 0, std::cos(a)}});
    }
  }
  source.animLength = 2666;
  source.animStep = 33;
  for (int o = 0; o < objects; ++o) {
    EmdObject& object = source.objects.emplace_back();
    for (int p = 0; p < positionsPerObject; ++p) {
      EmdVertex& v = object.vertices.emplace_back();
      v.position = {unit(random), unit(random), unit(random)};
      v.influences = {{static_cast<std::uint32_t>(p % bones), 1.0f, v.position}};
      v.normals = {{{0, 1, 0}, {}}, {{1, 0, 0}, {}}};
    }
    // Faces that use each position once or twice (two normals): as many
    // corners as asked for.
    EmdFaceGroup& group = object.faceGroups.emplace_back();
    int corner = 0;
    while (corner + 3 <= cornersPerObject) {
      IndexTriple positions, normals;
      for (int c = 0; c < 3; ++c, ++corner) {
        positions[c] = static_cast<std::uint32_t>(corner % positionsPerObject);
        normals[c] = corner >= positionsPerObject ? 1 : 0;
      }
      group.positions.push_back(positions);
      group.normals.push_back(normals);
    }
    group.faceCount = static_cast<std::uint32_t>(group.positions.size());
  }
  // Through the file, so that the model is what a loaded one looks like.
  const std::vector<std::uint8_t> mesh = WriteMesh(source), animation = WriteAnimation(source);
  skinned->model.ReadMesh(mesh.data(), mesh.size());
  skinned->model.ReadAnimation(animation.data(), animation.size());
  for (const EmdObject& object : skinned->model.objects) {
    skinned->buffers.emplace_back(object.cornerCount);
    WriteObjectVertices(object, skinned->buffers.back().data());
  }
  return skinned;
}

// AdvanceAnimation's work without the buffer locks: pose, then skin every
// object into its vertices.
void Pose(SkinnedModel& skinned, float time) {
  skinned.model.SetAnimationTime(time);
  skinned.model.AdvanceAnimation(0.0f);  // no device: poses, writes nothing
  for (std::size_t i = 0; i < skinned.buffers.size(); ++i) skinned.model.SkinObject(i, skinned.buffers[i].data());
}

std::unique_ptr<SkinnedModel> Fish() { return MakeSkinned(18, 1, 437, 651); }
std::unique_ptr<SkinnedModel> Tank() { return MakeSkinned(35, 42, 330, 476); }  // about 20,000 vertices

void BM_PoseFish(benchmark::State& state) {
  auto fish = Fish();
  float t = 0;
  for (auto _ : state) {
    Pose(*fish, t);
    t = std::fmod(t + 37.0f, 2666.0f);
    benchmark::ClobberMemory();
  }
  state.counters["vertices"] = static_cast<double>(fish->model.objects[0].cornerCount);
}
BENCHMARK(BM_PoseFish);

void BM_PoseTank(benchmark::State& state) {
  auto tank = Tank();
  float t = 0;
  for (auto _ : state) {
    Pose(*tank, t);
    t = std::fmod(t + 37.0f, 2666.0f);
    benchmark::ClobberMemory();
  }
  double vertices = 0;
  for (const EmdObject& object : tank->model.objects) vertices += object.cornerCount;
  state.counters["vertices"] = vertices;
}
BENCHMARK(BM_PoseTank);

// One frame of the aquarium: eleven fish each stepped along its path and
// posed (instances of a type share a model, so each pose is separate), and
// the tank posed once.
void BM_FrameElevenFishAndTank(benchmark::State& state) {
  auto fish = Fish();
  auto tank = Tank();
  auto path = OneSegmentPath();
  float t = 0;
  for (auto _ : state) {
    for (int i = 0; i < 11; ++i) {
      path->Advance(0.33f);
      Pose(*fish, std::fmod(t + 100.0f * static_cast<float>(i), 2666.0f));
    }
    Pose(*tank, t);
    t = std::fmod(t + 37.0f, 2666.0f);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameElevenFishAndTank)->Unit(benchmark::kMicrosecond);

// Reference: writing the same positions as one frame's poses, unposed.
void BM_ReferenceWriteFramePositions(benchmark::State& state) {
  auto fish = Fish();
  auto tank = Tank();
  for (auto _ : state) {
    for (int i = 0; i < 11; ++i) {
      for (ModelVertex& v : fish->buffers[0]) v.position = v.normal;
    }
    for (auto& buffer : tank->buffers) {
      for (ModelVertex& v : buffer) v.position = v.normal;
    }
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ReferenceWriteFramePositions)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
