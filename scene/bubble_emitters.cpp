/*
 * Feeds new bubbles into the pool from three countdowns, each lowered by the time step and
 * refilled by its period when it falls below zero. Each source draws its sizes, speeds and places
 * from the one random generator passed in. Lifetimes are a fixed distance divided by the speed, so
 * fast and slow bubbles of the same source travel about equally far.
 */
#include "scene/bubble_emitters.h"

#include "core/vector_math.h"

namespace {

constexpr float kColumnPeriod = 2;
constexpr float kFloorPeriod = 5;
constexpr float kBreathPeriod = 5;
constexpr float kPeakAlpha = 255;

// A mostly upward direction with a slight random lean.
Vec3 Upwards(SceneRandom& r) {
  // A Unit() of 0 gives a lean of -0.05 and a Unit() of 1 gives 0.05.
  float x = r.Unit() * 0.1f - 0.05f;
  float z = r.Unit() * 0.1f - 0.05f;
  return Vec3{x, 1, z};
}

void EmitColumn(SceneRandom& r, BubbleSystem& bubbles) {
  for (int k = 0; k < 10; ++k) {
    float size = r.Unit() * 1.5f + 1;
    float speed = r.Unit() * 2.5f + 2;
    // The upward part of the direction is 1, so each bubble climbs 130 units, from -60 to 70. At
    // speed 2 it lives 65 units and starts to fade at 55.25.
    float lifetime = 130 / speed;
    float angle = r.Unit() * 360 * kRadiansPerDegree;
    Vec3 direction = Upwards(r);
    Vec3 position{Cos(angle) * 2 - 71, -60, Sin(angle) * 2 - 247};
    bubbles.EmitBubble(position, direction, speed, size, size, lifetime, kPeakAlpha, lifetime * 0.85f);
  }
}

void EmitFloor(SceneRandom& r, BubbleSystem& bubbles) {
  float size = r.Unit() + 1;
  float speed = r.Unit() * 1.5f + 1;
  float lifetime = 150 / speed;
  Vec3 direction = Upwards(r);
  // Drawn in separate statements to fix the order of the random numbers; C++ leaves the order of
  // function arguments open.
  float x = r.Unit() * 73 - 154;
  float z = r.Unit() * 270 - 280;
  bubbles.EmitBubble(Vec3{x, -83, z}, direction, speed, size, size, lifetime, kPeakAlpha, lifetime * 0.85f);
}

// Over the desktop the floor is below the screen: five bubbles of one size
// and speed, rising further.
void EmitBelowScreen(SceneRandom& r, BubbleSystem& bubbles) {
  float size = r.Unit() + 1;
  float speed = r.Unit() * 1.5f + 1;
  float lifetime = 220 / speed;
  for (int k = 0; k < 5; ++k) {
    Vec3 direction = Upwards(r);
    float x = r.Unit() * 73 - 154;
    float z = r.Unit() * 280 - 280;
    bubbles.EmitBubble(Vec3{x, -133, z}, direction, speed, size, size, lifetime, kPeakAlpha, lifetime * 0.85f);
  }
}

void EmitBreath(const MapInstance& fish, SceneRandom& r, BubbleSystem& bubbles) {
  const float yaw = fish.yaw * kRadiansPerDegree;
  for (int k = 0; k < 5; ++k) {
    float size = r.Unit() * 1.5f + 1;
    float speed = r.Unit() * 2.5f + 2;
    // The upward part is far below 1 here, so 90 is not the climb: with 0.1 the bubble rises only
    // 9 units.
    float lifetime = 90 / speed;
    Vec3 direction;
    float k1 = 0.05f - r.Unit() * 0.1f;
    direction.z = Sin(yaw) * k1 * 3;
    direction.y = r.Unit() * 0.125f + 0.015f;
    float k2 = 0.05f - r.Unit() * 0.1f;
    direction.x = Cos(yaw) * k2 * 3;
    // Five units behind the fish along its heading, within three above or below.
    float x = fish.worldPosition.x - Cos(yaw) * 5;
    float y = fish.worldPosition.y + (r.Unit() - 0.5f) * 6;
    float z = fish.worldPosition.z - Sin(yaw) * 5;
    bubbles.EmitBubble(Vec3{x, y, z}, direction, speed, size, size, lifetime, kPeakAlpha, -1);
  }
}

}  // namespace

void BubbleEmitters::RunEmitters(float dt, bool useDesktop, const MapInstance* instances, int instanceCount,
                                 SceneRandom& random, BubbleSystem& bubbles) {
  timers[0] -= dt;
  if (timers[0] < 0 && !useDesktop) {
    // Adding the period instead of resetting the timer keeps the overshoot, so the average rate
    // holds. From 0, a step of 4.5 leaves -4.5, then -2.5, -0.5 and 1.5, which is three columns.
    while (timers[0] < 0) {
      timers[0] += kColumnPeriod;
      EmitColumn(random, bubbles);
    }
  }

  timers[1] -= dt;
  while (timers[1] < 0) {
    timers[1] += kFloorPeriod;
    if (useDesktop) EmitBelowScreen(random, bubbles);
    else EmitFloor(random, bubbles);
  }

  timers[2] -= dt;
  while (timers[2] < 0) {
    timers[2] += kBreathPeriod;
    for (int i = 0; i < instanceCount; ++i) {
      // Breath reads the heading and world position that UpdatePopulation writes, so the
      // population has to be moved first.
      if (instances[i].swimmer != 0) EmitBreath(instances[i], random, bubbles);
    }
  }
}
