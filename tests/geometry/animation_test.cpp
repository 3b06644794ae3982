#include "core/vector_math.h"
#include "geometry/mesh_fixtures.h"
#include "models/animation_writer.h"
#include "models/emd_model.h"
#include "models/mesh_corners.h"
#include "models/mesh_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The key times of the fish animations: 83 keys about 32.5 ticks apart,
// ending 2600, 2633, 2666, 2666.
std::vector<std::uint32_t> FishKeyTimes() {
  std::vector<std::uint32_t> times;
  for (std::uint32_t k = 0; k <= 72; ++k) times.push_back((k * 2370 + 36) / 72);
  for (std::uint32_t k = 73; k <= 78; ++k) times.push_back(2402 + (k - 73) * 33);
  for (std::uint32_t t : {2600u, 2633u, 2666u, 2666u}) times.push_back(t);
  return times;
}

Quaternion AboutZ(float radians) { return {0, 0, std::sin(radians / 2), std::cos(radians / 2)}; }

// One bone whose key k stands at (time, k, 0) turned by 0.01 k radians
// about Z, so the pose shows which keys and which factor were used.
void AddTrack(EmdModel& model, const std::vector<std::uint32_t>& times) {
  EmdBone& bone = model.bones[0];
  for (std::size_t k = 0; k < times.size(); ++k) {
    bone.positionKeys.push_back({times[k], {static_cast<float>(times[k]), static_cast<float>(k), 0}});
    bone.rotationKeys.push_back({times[k], AboutZ(0.01f * static_cast<float>(k))});
  }
}

// A model read from the sphere-like mesh with the given animation.
EmdModel Animated(std::uint32_t length, std::uint32_t step, const std::vector<std::uint32_t>& times) {
  EmdModel source = fixtures::SphereModel();
  source.animLength = length;
  source.animStep = step;
  AddTrack(source, times);
  EmdModel model;
  const std::vector<std::uint8_t> mesh = WriteMesh(source), animation = WriteAnimation(source);
  EXPECT_EQ(model.ReadMesh(mesh.data(), mesh.size()), S_OK);
  EXPECT_EQ(model.ReadAnimation(animation.data(), animation.size()), S_OK);
  return model;
}

TEST(AnimationFile, WrittenTracksReadBackToTheSameBytes) {
  EmdModel source = fixtures::SphereModel();
  source.bones.push_back(fixtures::Bone("Fin", 0));
  source.animLength = 2666;
  source.animStep = 33;
  AddTrack(source, FishKeyTimes());
  source.bones[1].positionKeys = {{0, {1, 2, 3}}, {100, {4, 5, 6}}};
  source.bones[1].rotationKeys = {{0, AboutZ(0.5f)}, {100, AboutZ(0.7f)}};
  const std::vector<std::uint8_t> file = WriteAnimation(source);
  EmdModel model = source;
  model.animLoaded = false;
  model.animTime = 99;
  for (EmdBone& bone : model.bones) bone.positionKeys.clear(), bone.rotationKeys.clear();
  ASSERT_EQ(model.LoadAnimation(nullptr, fixtures::MallocCopy(file), file.size()), S_OK);
  EXPECT_TRUE(model.animLoaded);
  EXPECT_EQ(model.animTime, 0.0f);
  EXPECT_EQ(model.animLength, 2666u);
  EXPECT_EQ(WriteAnimation(model), file);
}

TEST(AnimationFile, RefusesDamagedFilesAndKeepsTheModelUnanimated) {
  EmdModel source = fixtures::SphereModel();
  source.animLength = 400;
  source.animStep = 100;
  AddTrack(source, {0, 100, 200, 300, 400});
  const std::vector<std::uint8_t> good = WriteAnimation(source);
  std::vector<std::vector<std::uint8_t>> bad;
  bad.push_back(good);
  bad.back()[4] = 0x01;  // version 0x0301
  bad.push_back(good);
  bad.back()[0] = 'E';
  bad.push_back(good);
  bad.back()[14 + 4 + 5 * 16] = 4;  // four rotation keys for five positions
  bad.push_back(good);
  bad.back()[14] = bad.back()[15] = bad.back()[16] = 0xFF;  // more keys than bytes
  for (std::size_t size = 0; size < good.size(); size += 7) bad.emplace_back(good.begin(), good.begin() + size);
  for (std::size_t i = 0; i < bad.size(); ++i) {
    EmdModel model = fixtures::SphereModel();
    EXPECT_EQ(model.LoadAnimation(nullptr, fixtures::MallocCopy(bad[i]), bad[i].size()), E_FAIL) << "case " << i;
    EXPECT_FALSE(model.animLoaded);
    EXPECT_TRUE(model.bones[0].positionKeys.empty());
  }
}

TEST(AnimationFile, AModelWithoutBonesTakesAnAnimationAndStaysStill) {
  EmdModel source = fixtures::SphereModel();
  source.animLength = 400;
  source.animStep = 100;
  AddTrack(source, {0, 100, 200, 300, 400});
  const std::vector<std::uint8_t> file = WriteAnimation(source);
  EmdModel empty;
  EXPECT_EQ(empty.ReadAnimation(file.data(), file.size()), S_OK);
  empty.AdvanceAnimation(50);
  EXPECT_EQ(empty.animTime, 0.0f);
}

TEST(Animation, SamplesTheKeyTheStepPointsAtEvenBeyondItsNeighbour) {
  struct Case {
    float time;
    float index;  // y of the pose: key index i plus the factor f
  } cases[] = {
      {0.0f, 0.0f},         // the first keys exactly
      {2666.0f, 81.0f},     // i = 80, f = 1: the pose of key 81
      {2600.0f, 79.0f},     // i = 78, f = 1 exactly at a key
      {2408.0f, 73.1875f},  // i = 72, keys 2370 and 2402: f = 38 / 32
  };
  EmdModel model = Animated(2666, 33, FishKeyTimes());
  for (const Case& c : cases) {
    model.SetAnimationTime(c.time);
    model.AdvanceAnimation(0.0f);
    EXPECT_EQ(model.animTime, c.time);
    const Matrix4& pose = model.bones[0].matrix;
    EXPECT_FLOAT_EQ(pose._42, c.index) << c.time;
    EXPECT_FLOAT_EQ(pose._41, c.time) << c.time;  // x of every key is its time
    const float angle = 0.01f * c.index;
    EXPECT_NEAR(pose._11, std::cos(angle), 1e-5f) << c.time;
    EXPECT_NEAR(pose._12, std::sin(angle), 1e-5f) << c.time;
  }
  model.SetAnimationTime(0.0f);
  model.AdvanceAnimation(0.0f);
  EXPECT_EQ(model.bones[0].matrix._11, 1.0f);
  EXPECT_EQ(model.bones[0].matrix._12, 0.0f);
}

TEST(Animation, TimeWrapsPastTheLengthButStaysOnIt) {
  EmdModel model = Animated(2666, 33, FishKeyTimes());
  model.SetAnimationTime(2690.0f);
  model.AdvanceAnimation(10.0f);
  EXPECT_EQ(model.animTime, 34.0f);
  model.SetAnimationTime(2660.0f);
  model.AdvanceAnimation(6.0f);
  EXPECT_EQ(model.animTime, 2666.0f);
  model.SetAnimationTime(1e30f);  // no end of subtractions, and no hang
  model.AdvanceAnimation(0.0f);
  EXPECT_LE(model.animTime, 2666.0f);
}

TEST(Animation, AtTheEndOfATrackBothKeysStayInside) {
  // Keys exactly one step apart: the time of the length points one key
  // beyond the last; the last two keys pose it.
  EmdModel model = Animated(400, 100, {0, 100, 200, 300, 400});
  model.SetAnimationTime(400.0f);
  model.AdvanceAnimation(0.0f);
  EXPECT_FLOAT_EQ(model.bones[0].matrix._42, 4.0f);
  model.SetAnimationTime(-250.0f);  // before the start: the first two keys
  model.AdvanceAnimation(0.0f);
  EXPECT_FLOAT_EQ(model.bones[0].matrix._42, -2.5f);
}

TEST(Animation, PosesThatCannotBeSampledAreSkipped) {
  struct Case {
    const char* what;
    std::uint32_t length, step;
    std::vector<std::uint32_t> times;
  } cases[] = {
      {"equal key times", 400, 100, {0, 0, 200}},
      {"one key", 400, 100, {0}},
      {"no step", 400, 0, {0, 100, 200}},
      {"no length", 0, 100, {0, 100, 200}},
  };
  for (const Case& c : cases) {
    EmdModel model = Animated(c.length, c.step, c.times);
    model.SetAnimationTime(c.length == 0 ? 50.0f : 0.0f);
    model.AdvanceAnimation(c.length == 0 ? 10.0f : 0.0f);
    if (c.length == 0) {
      EXPECT_EQ(model.animTime, 60.0f) << c.what;  // nothing to wrap at
    } else {
      EXPECT_EQ(model.bones[0].matrix, IdentityMatrix()) << c.what;
    }
  }
}

TEST(Animation, PositionsFollowOnlyTheirFirstInfluence) {
  EmdModel source = fixtures::SphereModel();
  source.bones.push_back(fixtures::Bone("Fin", 0));
  std::vector<EmdVertex>& v = source.objects[0].vertices;
  v[2].influences = {{1, 0.03f, {1, 0, 0}}, {0, 0.97f, {1, 0, 0}}};  // the seam: two GPU vertices
  v[4].influences.clear();                                           // never moves
  source.animLength = 100;
  source.animStep = 100;
  source.bones[0].positionKeys = {{0, {0, 0, 0}}, {100, {0, 0, 0}}};
  source.bones[0].rotationKeys = {{0, {0, 0, 0, 1}}, {100, {0, 0, 0, 1}}};
  source.bones[1].positionKeys = {{0, {0, 5, 0}}, {100, {0, 5, 0}}};
  source.bones[1].rotationKeys = {{0, AboutZ(M_PI / 2)}, {100, AboutZ(M_PI / 2)}};
  const std::vector<std::uint8_t> mesh = WriteMesh(source), animation = WriteAnimation(source);
  EmdModel model;
  ASSERT_EQ(model.ReadMesh(mesh.data(), mesh.size()), S_OK);
  ASSERT_EQ(model.ReadAnimation(animation.data(), animation.size()), S_OK);

  const EmdObject& ball = model.objects[0];
  std::vector<ModelVertex> vertices(ball.cornerCount);
  WriteObjectVertices(ball, vertices.data());
  model.AdvanceAnimation(0.0f);
  model.SkinObject(0, vertices.data());
  // (1, 0, 0) in the fin's space: turned a quarter about Z, raised by 5.
  for (std::uint32_t k = 0; k < 2; ++k) {
    const Vec3& p = vertices[ball.firstCorner[2] + k].position;
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 6.0f, 1e-6f);
  }
  EXPECT_EQ(vertices[ball.firstCorner[4]].position, (Vec3{-1, 0, 0}));
  EXPECT_EQ(vertices[ball.firstCorner[0]].position, (Vec3{0, 1, 0}));  // bone 0 at rest
  // Normals keep the bind pose.
  EXPECT_EQ(vertices[ball.firstCorner[2]].normal, (Vec3{1, 0, 0}));
}

}  // namespace
