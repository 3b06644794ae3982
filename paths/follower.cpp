// The path follower: one cursor that the fish motion swaps each fish into,
// advances by a time step and swaps out again.
//
// Distances along a segment are measured over the same chords PreparePath
// used for the segment's length; a distance becomes a curve parameter by
// walking those chords from the segment's start, every call (no cached
// parameter, so swapping objects in and out needs no extra state).
#include "paths/track_set.h"

#include "core/vector_math.h"

#include <cmath>

namespace {

constexpr float kMinimumSpeed = 0.01f;
constexpr float kZeroStep = 0.0001f;
constexpr float kStartLookAhead = 0.965f;    // the curve parameter StartPath looks at
constexpr float kAdvanceLookAhead = 0.035f;  // chords beyond the cursor Advance looks at

struct Segment {
  const Vec3& p0;
  const Vec3& p1;
  const Vec3& p2;
  const Vec3& p3;
  Vec3 At(float t) const { return BezierPoint(t, p0, p1, p2, p3); }
};

Segment SegmentOf(const TrackPath& path, int s) {
  return Segment{path.points[3 * s].position, path.points[3 * s + 1].position, path.points[3 * s + 2].position,
                 path.points[3 * s + 3].position};
}

// Pitch and yaw in degrees of a direction. Yaw is measured from +X towards
// +Z in [0, 360), except that a direction exactly along -Z gives -90. A
// direction without a horizontal part has no yaw, one of length 0 neither.
struct Angles {
  bool hasPitch = false, hasYaw = false;
  float pitch = 0.0f, yaw = 0.0f;
};

Angles AnglesOf(Vec3 d) {
  Angles angles;
  const float len = Length(d);
  if (!(len > 0.0f)) return angles;
  d = Vec3{d.x / len, d.y / len, d.z / len};
  const float sine = d.y > 1.0f ? 1.0f : (d.y < -1.0f ? -1.0f : d.y);
  angles.pitch = Asin(sine) / kRadiansPerDegree;
  angles.hasPitch = true;
  if (d.x == 0.0f && d.z == 0.0f) return angles;
  float yaw = Atan(d.z / d.x) / kRadiansPerDegree;
  if (d.x < 0.0f) yaw += 180.0f;
  if (d.x > 0.0f && d.z < 0.0f) yaw += 360.0f;
  angles.yaw = yaw;
  angles.hasYaw = true;
  return angles;
}

}  // namespace

// The path, when it exists and has segments whose control points it
// holds (a path cut short by a later load may keep an older count).
const TrackPath* TrackSet::FollowablePath(int path) const {
  if (path < 0 || path >= pathCount || path >= kMaxTrackPaths) return nullptr;
  const TrackPath& p = paths[path];
  if (p.segmentCount < 1 || p.segmentCount > (p.pointCount - 1) / 3) return nullptr;
  return &p;
}

void TrackSet::StartPath(int path, int segment) {
  const TrackPath* followable = FollowablePath(path);
  if (followable == nullptr || segment < 0 || segment >= followable->segmentCount) return;
  const TrackPath& p = *followable;

  pathIndex = path;
  wrapped = 0;
  segmentDistance = 0.0f;
  segmentIndex = segment;
  const TrackPoint& first = p.points[3 * segment];
  pauseRemaining = first.pause;

  const Segment curve = SegmentOf(p, segment);
  Vec3 from, to;
  if (first.hasTarget && useStoredTargets) {
    from = first.position;
    to = first.target;
  } else {
    from = curve.At(1.0f);
    to = curve.At(kStartLookAhead);
  }
  position = from;
  const Angles angles = AnglesOf(SubtractVec3(to, from));
  if (angles.hasPitch) pitch = angles.pitch;
  if (angles.hasYaw) yaw = angles.yaw;
}

int TrackSet::Advance(float dt) {
  wrapped = 0;
  const TrackPath* path = FollowablePath(pathIndex);
  if (path == nullptr || !std::isfinite(dt)) return 0;
  const int s = segmentIndex;
  if (s < 0 || s >= path->segmentCount || !(path->segmentLengths[s] > 0.0f)) return 0;

  if (dt == 0.0f) dt = kZeroStep;
  dt = SpendPause(dt);
  if (pauseRemaining == 0.0f) WalkSegments(*path, dt);
  float chords = 0.0f;
  if (WalkChords(*path, chords)) TurnTowardTarget(*path, chords, dt);
  return 0;
}

// The pause at the start of a segment takes the step first; answers the
// time left over for travelling once it runs out (the whole step when the
// cursor is not pausing, or when the pause ends exactly with the step).
float TrackSet::SpendPause(float dt) {
  if (pauseRemaining > 0.0f) {
    pauseRemaining -= dt;
    if (pauseRemaining < 0.0f) {
      dt = -pauseRemaining;
      pauseRemaining = 0.0f;
    }
  }
  return dt;
}

// Moves segmentDistance on by dt at the speed interpolated between the
// segment's end points, crossing into the following segments (and their
// pauses) as far as the distance reaches.
void TrackSet::WalkSegments(const TrackPath& path, float dt) {
  int s = segmentIndex;
  const float a0 = path.points[3 * s].speed;
  const float a3 = path.points[3 * s + 3].speed;
  speed = a0 + (a3 - a0) * (segmentDistance / path.segmentLengths[s]);
  if (speed < kMinimumSpeed) speed = kMinimumSpeed;
  segmentDistance += dt * speed;

  int crossed = 0, loops = 0;
  while (segmentDistance > path.segmentLengths[s]) {
    if (++crossed > path.segmentCount) {
      // A whole loop in one step (a very long step): drop the whole loops
      // at once instead of walking them. Should rounding keep the walk
      // going, the cursor stops at the end of the segment it reached.
      if (++loops > 2) {
        segmentDistance = path.segmentLengths[s];
        break;
      }
      float total = 0.0f;
      for (int i = 0; i < path.segmentCount; ++i) total += path.segmentLengths[i];
      segmentDistance = std::fmod(segmentDistance, total);
      crossed = 0;
      if (!(segmentDistance > path.segmentLengths[s])) break;
    }
    segmentDistance -= path.segmentLengths[s];
    s += 1;
    if (s >= path.segmentCount) {
      s = 0;
      wrapped = 1;
    }
    pauseRemaining = path.points[3 * s].pause;
  }
  segmentIndex = s;
}

// Places the cursor segmentDistance along its segment by walking the
// chords. The first pass measures a chord of length 0 at t = 1; chord k
// then ends at t = 1 - k / 150. Rounding can leave the walk just short at
// k = 150, so it may go a little further, but never far beyond the curve's
// end. Answers whether the cursor should turn, and in `chords` how many
// chords from the segment's start it stands.
bool TrackSet::WalkChords(const TrackPath& path, float& chords) {
  const Segment curve = SegmentOf(path, segmentIndex);
  float walked = 0.0f, chord = 0.0f;
  Vec3 prev = curve.At(1.0f);
  int k = -1;
  while (walked < segmentDistance && k < 2 * SamplesPerSegment) {
    k += 1;
    const Vec3 cur = curve.At(1.0f - static_cast<float>(k) / SamplesPerSegment);
    chord = Distance(cur, prev);
    walked += chord;
    prev = cur;
  }
  if (k < 0) {
    position = curve.p0;
    return false;
  }
  if (chord == 0.0f) return false;
  const float fraction = (segmentDistance - (walked - chord)) / chord;
  chords = static_cast<float>(k - 1) + fraction;
  position = curve.At(1.0f - chords / SamplesPerSegment);
  return walked != segmentDistance;
}

// Turns pitch and yaw by the share dt * turnRate of the way towards the
// segment's stored target, or towards a point a little ahead on the curve.
void TrackSet::TurnTowardTarget(const TrackPath& path, float chords, float dt) {
  const TrackPoint& first = path.points[3 * segmentIndex];
  Vec3 d;
  if (first.hasTarget && useStoredTargets) {
    d = SubtractVec3(first.target, position);
  } else {
    const Vec3 ahead = SegmentOf(path, segmentIndex).At(1.0f - (chords + kAdvanceLookAhead) / SamplesPerSegment);
    d = SubtractVec3(ahead, position);
  }
  const Angles target = AnglesOf(d);
  const float f = dt * turnRate;

  if (target.hasPitch) {
    const float diff = target.pitch - pitch;
    if (Abs(f * diff) < Abs(diff)) {
      pitch += f * diff;
    } else {
      pitch = target.pitch;
    }
  }

  if (target.hasYaw) {
    float h = yaw;
    if (h > 360.0f) h -= 360.0f;
    if (h < 0.0f) h += 360.0f;
    float diff = target.yaw - h;
    for (int i = 0; i < 10 && (diff > 180.0f || diff < -180.0f); ++i) diff += diff > 180.0f ? -360.0f : 360.0f;
    if (Abs(diff) * f > Abs(diff)) {
      yaw += diff;
    } else {
      yaw += diff * f;
    }
    if (yaw >= 360.0f) yaw -= 360.0f;
    if (yaw < 0.0f) yaw += 360.0f;
  }
}
