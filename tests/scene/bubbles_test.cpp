/*
 * Checks bubbles, their emitters and the water surface through plain numbers, with no graphics
 * device. The bubble tests age bubbles by hand and look at alpha, position and the alive count.
 * The emitter tests share a fixture that owns a pool of 800, the emitters with their timers, a
 * seeded random source and three map instances; its Run helper reports how many bubbles one step
 * added. The water tests compare grid nodes, phase and matrices with values worked out in the
 * test.
 */
#include "scene/bubble_emitters.h"
#include "scene/bubble_system.h"
#include "scene/water_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

Bubble Aged(float age, float lifetime, float fadeStart) {
  Bubble b;
  b.age = age;
  b.lifetime = lifetime;
  b.fadeStart = fadeStart;
  b.peakAlpha = 255;
  return b;
}

TEST(Bubbles, AlphaRamps) {
  struct Case {
    float age, lifetime, fadeStart, alpha;
  };
  // With fadeStart -1 the alpha climbs to the peak at half the lifetime and falls again: at age 15
  // of 20 it is 255 * 5 / 10 = 127.5. With fadeStart 34 it starts at the peak and only fades over
  // the last 6 units: at 37 it is 255 * 3 / 6 = 127.5.
  const Case cases[] = {
      {0, 20, -1, 0},   {10, 20, -1, 255}, {15, 20, -1, 127.5f}, {20, 20, -1, 0},
      {0, 40, 34, 255}, {34, 40, 34, 255}, {37, 40, 34, 127.5f}, {40, 40, 34, 0},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(BubbleSystem::AlphaOf(Aged(c.age, c.lifetime, c.fadeStart)), c.alpha)
        << c.age << " of " << c.lifetime << ", fade from " << c.fadeStart;
}

TEST(Bubbles, ABubbleDiesOnlyOnceItsAgeExceedsItsLifetime) {
  auto bubbles = std::make_unique<BubbleSystem>();
  bubbles->InitBubbles(800);
  // Direction +Y, speed 2 and lifetime 4, so two steps of 2 carry it to y = 2 * 4 = 8.
  bubbles->EmitBubble(Vec3{0, 0, 0}, Vec3{0, 1, 0}, 2, 1, 1, 4, 255, -1);
  bubbles->UpdateBubbles(2);
  bubbles->UpdateBubbles(2);  // age 4 == lifetime: still alive
  EXPECT_EQ(bubbles->aliveCount(), 1);
  EXPECT_FLOAT_EQ(bubbles->bubble(0).position.y, 8);
  bubbles->UpdateBubbles(0.5f);
  EXPECT_EQ(bubbles->aliveCount(), 0);
  EXPECT_FALSE(bubbles->bubble(0).alive);
}

struct Emitting : ::testing::Test {
  std::unique_ptr<BubbleSystem> bubbles = std::make_unique<BubbleSystem>();
  BubbleEmitters emitters;
  SceneRandom random;
  MapInstance fish[3];
  void SetUp() override {
    bubbles->InitBubbles(800);
    random.Seed(7);
    fish[0].swimmer = 1;
    fish[1].swimmer = 0;
    fish[2].swimmer = 1;
  }
  int Run(float dt, bool useDesktop, int fishCount = 3) {
    int before = bubbles->aliveCount();
    // Nothing is aged here, so the difference in the count is just what the emitters added.
    emitters.RunEmitters(dt, useDesktop, fish, fishCount, random, *bubbles);
    return bubbles->aliveCount() - before;
  }
};

TEST_F(Emitting, TheFirstStepFiresEveryEmitter) {
  // column 10, floor 1, breath 5 for each of the two swimmers
  EXPECT_EQ(Run(0.1f, false), 10 + 1 + 10);
}

TEST_F(Emitting, AOneSecondStepFiresTheColumnFiveTimes) {
  EXPECT_EQ(Run(10, false), 5 * 10 + 2 * 1 + 2 * 10);
  EXPECT_FLOAT_EQ(emitters.timers[0], 0);
}

TEST_F(Emitting, OverTheDesktopTheFloorSendsFiveFromBelowTheScreen) {
  EXPECT_EQ(Run(0.1f, true, 0), 5);
  for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(bubbles->bubble(i).position.y, -133);
}

TEST_F(Emitting, NoSwimmersNoBreath) {
  fish[0].swimmer = fish[2].swimmer = 0;
  EXPECT_EQ(Run(0.1f, false), 11);
}

TEST_F(Emitting, AStillSwimmerBreathesBehindTheOrigin) {
  Run(0.1f, true, 1);  // five from below the screen, then the breath
  for (int i = 5; i < 10; ++i) {
    const Bubble& b = bubbles->bubble(i);
    EXPECT_FLOAT_EQ(b.position.x, -5);
    EXPECT_LE(std::fabs(b.position.y), 3);
    EXPECT_FLOAT_EQ(b.position.z, 0);
    EXPECT_EQ(b.fadeStart, -1);
  }
}

TEST_F(Emitting, AFullPoolDropsNewBubbles) {
  // The lifetime of 1000 is beside the point here, as Run doesn't age the pool; all 800 slots are
  // taken.
  for (int i = 0; i < 800; ++i) bubbles->EmitBubble(Vec3{}, Vec3{0, 1, 0}, 1, 1, 1, 1000, 255, -1);
  EXPECT_EQ(Run(0.1f, false), 0);
  EXPECT_EQ(bubbles->aliveCount(), 800);
}

TEST(Water, HeightsFollowTheTravellingWave) {
  auto water = std::make_unique<WaterGrid>();
  water->InitWater(41, 41, 20, 20, TextureRef{});
  water->UpdateWater(0);
  for (int j = 0; j < 41; ++j) {
    // Columns run along x from -10 to 10; row 2 shifts the wave by pi/2 units of x.
    float x = water->node(0, j).x;
    EXPECT_NEAR(water->node(0, j).y, 0.4f * std::sin(0.35f * x), 1e-5f);
    EXPECT_NEAR(water->node(2, j).y, 0.4f * std::sin(0.35f * (x + 1.5707964f)), 1e-5f);
  }
  EXPECT_FLOAT_EQ(water->node(0, 0).z, 10);
  EXPECT_FLOAT_EQ(water->node(40, 40).x, 10);
  water->UpdateWater(10);
  EXPECT_FLOAT_EQ(water->phase(), 3);
}

TEST(Water, AGridNeverBuiltDoesNothing) {
  auto water = std::make_unique<WaterGrid>();
  water->UpdateWater(5);
  water->DrawWater(nullptr);  // must not touch the device
  EXPECT_EQ(water->phase(), 0);
  EXPECT_FALSE(water->ready());
}

TEST(Water, TheGridCameraLooksDownWithPlusXUp) {
  // Direct3D multiplies row vectors, so in _12 the first index is the world axis and the second
  // the view axis.
  Matrix4 view = WaterGrid::View();
  // World +X comes out as view +Y (up on the screen), world -Z as view +X (right).
  EXPECT_NEAR(view._12, 1, 1e-4f);
  EXPECT_NEAR(view._31, -1, 1e-4f);
  auto water = std::make_unique<WaterGrid>();
  water->InitWater(41, 41, 20, 20, TextureRef{});
  EXPECT_NEAR(water->Projection()._11, 2.6595745f, 1e-6f);
}

}  // namespace
