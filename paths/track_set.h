// The fish paths: chains of cubic Bezier segments that share their end
// points, loaded from the path file, and the single follower cursor that
// moves one object at a time along them.
//
// Everything lives in fixed-capacity arrays, so after construction nothing
// is allocated (the record is about 300 KB: keep it in the application
// object or on the heap, not on a stack).
#pragma once

#include "core/math_types.h"
#include "platform/win32/win32.h"

#include <cstddef>
#include <cstdint>

constexpr int kMaxTrackPaths = 50;
constexpr int kMaxTrackPoints = 150;
// Chords per segment, both for measuring a segment and for turning a
// distance along it back into a curve parameter.
constexpr int SamplesPerSegment = 150;

struct TrackPoint {
  Vec3 position;
  // Time to stand still when the follower enters the segment that begins
  // here, in the follower's time unit.
  float pause;
  bool hasTarget;
  // Look-at target, meaningful only when hasTarget is set.
  Vec3 target;
  // Travel speed here, distance per time unit; only the points that begin
  // or end a segment (indices divisible by 3) are used.
  float speed;
};

// Segment s uses points 3s ... 3s+3 as its control points P0 ... P3; points
// 0, 3, 6, ... lie on the curve. A path of 3n + 1 points has n segments.
struct TrackPath {
  // The last point repeats the first. Loaded and kept; the follower treats
  // every path as a loop whatever this says.
  bool closed;
  std::uint16_t pointCount;  // at most kMaxTrackPoints
  TrackPoint points[kMaxTrackPoints];
  // Derived by PreparePath: the length of each segment over its chords.
  float segmentLengths[kMaxTrackPoints];
  std::int32_t segmentCount;  // (pointCount - 1) / 3
  bool auxFlagA;              // stored with the path, read by nothing
};

// The curve point of one segment for parameter t. The parameter runs
// backwards: BezierPoint(1, ...) is P0 and BezierPoint(0, ...) is P3.
Vec3 BezierPoint(float t, const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3);

class TrackSet {
 public:
  TrackSet() = default;

  // Parses a whole path file. With buffer non-null, buffer holds size bytes
  // of it (the caller keeps the buffer) and fileName is not used; with
  // buffer null the named file is read. Every path read is prepared and
  // pathIndex ends at 0. A file that cannot be opened leaves the set
  // unchanged; a file outside the format (truncated, a negative count, more
  // than kMaxTrackPaths paths or kMaxTrackPoints points) leaves it empty.
  // Both return E_FAIL.
  HRESULT LoadTracks(const char* fileName, const void* buffer, std::size_t size);

  // Derives segmentCount and segmentLengths for the path at pathIndex. A
  // path of fewer than two points keeps what it had.
  void PreparePath();

  // Places the cursor at the start of a segment of a path and faces it
  // along the curve (or towards the segment's stored target) at once. A
  // path or segment that does not exist leaves the cursor as it was.
  void StartPath(int path, int segment);

  // Moves the cursor along pathIndex by one time step and turns yaw and
  // pitch towards the direction of travel. A path without segments, or a
  // cursor on a segment of length 0, is not moved. Always returns 0.
  int Advance(float dt);

  // >>follower (the cursor the caller swaps each object's values into)
  bool useStoredTargets = true;  // orient towards a segment's stored target
  float speed = 0.75f;           // speed of the last movement step
  float segmentDistance = 0.0f;  // distance travelled along the segment
  float turnRate = 0.125f;       // share of the angle difference closed per time unit
  std::int32_t segmentIndex = 0;

  // >>paths
  std::int32_t pathCount = 0;
  // The path being followed (and the loader's cursor while loading).
  std::int32_t pathIndex = 0;
  TrackPath paths[kMaxTrackPaths]{};

  // >>follower, continued
  float yaw = 0.0f;    // degrees from +X towards +Z, kept in [0, 360) by Advance
  float pitch = 0.0f;  // degrees, positive upwards
  Vec3 position{};     // the cursor's point on the curve
  float pauseRemaining = 0.0f;
  std::int32_t wrapped = 0;  // 1 when this call went from the last segment back to segment 0

 private:
  bool ParseTracks(const void* buffer, std::size_t size);
  const TrackPath* FollowablePath(int path) const;
  // The four steps of Advance.
  float SpendPause(float dt);
  void WalkSegments(const TrackPath& path, float dt);
  bool WalkChords(const TrackPath& path, float& chords);
  void TurnTowardTarget(const TrackPath& path, float chords, float dt);
};
