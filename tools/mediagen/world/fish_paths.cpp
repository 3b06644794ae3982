#include "tools/mediagen/world/fish_paths.h"

#include <algorithm>
#include <cmath>

#include "tools/mediagen/core/rng.h"
#include "tools/mediagen/core/vec.h"
#include "tools/mediagen/tank/tank_layout.h"

namespace mediagen {

namespace {

// A loop drawn by a parameter theta running over `laps` turns.
struct LoopShape {
  float xc, yc, zc;  // centre
  float a, b;        // half spans across the view (z) and in depth (x)
  float wobbleX, wobbleZ, phaseX, phaseZ;
  float rise, riseTurns, risePhase;  // up and down as it goes round
  int laps;
  float direction;  // +1 or -1: which way round
  float start;      // where on the loop the path (and its fish) begins
  float Period() const { return kTwoPi * laps; }
  V3 At(float t) const {
    t = (t + start) * direction;
    float lapMix = laps > 1 ? 1 + 0.22f * std::sin(t / laps + phaseX) : 1;
    float x = xc + b * lapMix * std::cos(t) + wobbleX * std::sin(2 * t + phaseX);
    float z = zc + a * lapMix * std::sin(t) + wobbleZ * std::sin(3 * t + phaseZ);
    float y = yc + rise * std::sin(riseTurns * t / laps + risePhase) + 6 * std::sin(2 * t + phaseZ);
    return {x, y, z};
  }
};

V3 ToV3(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 ToVec3(V3 v) { return {v.x, v.y, v.z}; }

float DistanceToSegment(V3 p, V3 a, V3 b) {
  V3 ab = b - a;
  float l2 = Dot(ab, ab);
  float t = l2 > 0 ? Clamp(Dot(p - a, ab) / l2, 0, 1) : 0;
  return Length(p - (a + ab * t));
}

float ClearanceAt(V3 p) {
  const TankLayout& tank = Tank();
  const TankBox& box = tank.box;
  // The walls' rock relief reaches up to 22 units into the water.
  float c = std::min({box.xMax - 22 - p.x, p.x - box.xMin, box.zMax - 22 - p.z, p.z - (box.zMin + 22),
                      p.y - (box.floorY + 5), box.waterY - p.y});
  for (const Obstacle& o : tank.Obstacles()) c = std::min(c, DistanceToSegment(p, o.a, o.b) - o.radius);
  return c;
}

TrackPath BuildPath(const LoopShape& shape, Rng& rng) {
  // Measure the loop to choose a segment count of about 60 units each.
  float length = 0;
  V3 prev = shape.At(0);
  for (int i = 1; i <= 600; ++i) {
    V3 cur = shape.At(shape.Period() * i / 600);
    length += Length(cur - prev);
    prev = cur;
  }
  int segments = std::clamp(static_cast<int>(std::lround(length / 62)), 10, 40);
  TrackPath path{};
  path.closed = true;
  path.auxFlagA = true;
  path.pointCount = static_cast<std::uint16_t>(3 * segments + 1);
  float dt = shape.Period() / segments;
  float base = rng.Range(0.6f, 0.9f);
  float swing = rng.Range(0.15f, 0.25f);
  int surges = 1 + rng.Below(3);
  float surgePhase = rng.Range(0, kTwoPi);
  for (int s = 0; s <= segments; ++s) {
    float t = dt * (s % segments);
    V3 p = shape.At(t);
    // Derivative by a central difference; the inner control points lie a
    // third of the parameter step along it (a Catmull-Rom-like Bezier, so
    // neighbouring segments join smoothly).
    float e = dt * 0.01f;
    V3 d = (shape.At(t + e) - shape.At(t - e)) / (2 * e) * (dt / 3);
    float speed = Clamp(base + swing * std::sin(surges * kTwoPi * (s % segments) / segments + surgePhase), 0.45f,
                        1.15f);
    TrackPoint& on = path.points[3 * s];
    on = {ToVec3(p), 0, false, {}, speed};
    if (s < segments) {
      path.points[3 * s + 1] = {ToVec3(p + d), 0, false, {}, 0};
      V3 nextP = shape.At(t + dt), nextD = (shape.At(t + dt + e) - shape.At(t + dt - e)) / (2 * e) * (dt / 3);
      path.points[3 * s + 2] = {ToVec3(nextP - nextD), 0, false, {}, 0};
    }
  }
  // The last point repeats the first exactly.
  path.points[3 * segments] = path.points[0];
  return path;
}

}  // namespace

float PathLength(const TrackPath& path) {
  float total = 0;
  for (int s = 0; s < (path.pointCount - 1) / 3; ++s) {
    const TrackPoint* q = &path.points[3 * s];
    V3 prev = ToV3(q[0].position);
    for (int k = 1; k <= 50; ++k) {
      V3 cur = ToV3(BezierPoint(1 - k / 50.0f, q[0].position, q[1].position, q[2].position, q[3].position));
      total += Length(cur - prev);
      prev = cur;
    }
  }
  return total;
}

float PathClearance(const TrackPath& path) {
  float c = 1e9f;
  int segments = (path.pointCount - 1) / 3;
  for (int s = 0; s < segments; ++s) {
    const TrackPoint* q = &path.points[3 * s];
    for (int k = 0; k <= 20; ++k) {
      float t = k / 20.0f;
      V3 p = ToV3(BezierPoint(t, q[0].position, q[1].position, q[2].position, q[3].position));
      c = std::min(c, ClearanceAt(p));
    }
  }
  return c;
}

std::vector<TrackPath> MakeFishPaths() {
  // Heights spread the fish through the water column; the rest is drawn at
  // random until the loop keeps its distance from everything.
  const float heights[kFishPathCount] = {-12, 25, 55, -26, 5, 40, -2, 62, 15, -30, 32};
  std::vector<TrackPath> paths;
  Rng rng(2718);
  for (int i = 0; i < kFishPathCount; ++i) {
    TrackPath best{};
    float bestClearance = -1e9f;
    for (int attempt = 0; attempt < 400; ++attempt) {
      LoopShape s;
      // Two turns, the second wider or narrower and at another height:
      // one turn of an ellipse that fits the open water is too short.
      s.laps = 2;
      s.xc = rng.Range(-138, -102);
      s.yc = heights[i] + rng.Range(-6, 6);
      s.zc = rng.Range(-170, -140);
      s.a = rng.Range(70, 100);
      s.b = rng.Range(24, 42);
      s.wobbleX = rng.Range(2, 8);
      s.wobbleZ = rng.Range(6, 16);
      s.phaseX = rng.Range(0, kTwoPi);
      s.phaseZ = rng.Range(0, kTwoPi);
      s.rise = rng.Range(6, 22);
      s.riseTurns = static_cast<float>(1 + rng.Below(2));
      s.risePhase = rng.Range(0, kTwoPi);
      s.direction = i % 2 == 0 ? 1.0f : -1.0f;
      // Spread the fish's starting places round the tank.
      s.start = kTwoPi * std::fmod(0.37f * i + 0.1f, 1.0f);
      TrackPath p = BuildPath(s, rng);
      float length = PathLength(p);
      float clearance = PathClearance(p) - (length < 610 || length > 1190 ? 100.0f : 0.0f);
      if (clearance > bestClearance) {
        bestClearance = clearance;
        best = p;
      }
      // Room for the largest fish turned any way (about 15 units).
      if (clearance >= 20) break;
    }
    paths.push_back(best);
  }
  return paths;
}

}  // namespace mediagen
