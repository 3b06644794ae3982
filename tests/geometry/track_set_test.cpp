/*
 * Tests the loading of camera paths and the follower that moves along them. Paths are built in
 * memory, turned into bytes by WriteTracks and loaded into a TrackSet, which also works out
 * segment counts and lengths. StartPath then puts the cursor on a segment, and each Advance moves
 * it by speed times step and turns the heading. The cursor, that is segment, distance, pause, yaw
 * and pitch, lives in the TrackSet itself, so tests set those fields directly after StartPath,
 * which would otherwise overwrite them.
 */
#include "paths/track_set.h"
#include "core/vector_math.h"
#include "paths/track_writer.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// A path through the given on-curve and control points, all at speed v.
TrackPath MakePath(std::initializer_list<Vec3> positions, float v = 1.0f) {
  TrackPath path{};
  for (const Vec3& p : positions) {
    // pointCount is both the next free index and the count; it starts at 0 because the path is
    // value-initialised.
    TrackPoint& point = path.points[path.pointCount++];
    point.position = p;
    point.speed = v;
  }
  return path;
}

// Straight segments of length 3 along a direction, control points evenly spaced.
TrackPath StraightPath(Vec3 direction, int segments, float v = 1.0f) {
  TrackPath path{};
  // Neighbouring segments share their on-curve point, so n segments take 3n + 1 points: 4 for one,
  // 7 for two. With evenly spaced control points the curve is a straight line run at even pace, so
  // for a unit direction the distance along it is the coordinate itself.
  for (int i = 0; i <= 3 * segments; ++i) {
    TrackPoint& point = path.points[path.pointCount++];
    point.position = ScaleVec3(static_cast<float>(i), direction);
    point.speed = v;
  }
  return path;
}

std::unique_ptr<TrackSet> SetWith(std::vector<TrackPath> paths) {
  // On the heap because the set holds its paths and their points inside itself. make_unique also
  // zeroes the fields that have no initialiser of their own.
  auto set = std::make_unique<TrackSet>();
  const std::vector<std::uint8_t> file = WriteTracks(paths);
  EXPECT_EQ(set->LoadTracks(nullptr, file.data(), file.size()), S_OK);
  return set;
}

TEST(BezierPoint, ParameterOneIsTheFirstPointAndZeroTheLast) {
  const Vec3 p0{-1.3f, 7.1f, 0.2f}, p1{4, 5, 6}, p2{-8, 9, 1}, p3{3.7f, -2.9f, 11.3f};
  // The parameter runs backwards, from 1 at the first point to 0 at the last. At both ends the
  // other weights are zero, so the result is exact.
  EXPECT_EQ(BezierPoint(1.0f, p0, p1, p2, p3), p0);
  EXPECT_EQ(BezierPoint(0.0f, p0, p1, p2, p3), p3);
  const Vec3 mid = BezierPoint(0.5f, p0, p1, p2, p3);
  // At the middle the weights are 1, 3, 3 and 1 eighths: (-1.3 + 12 - 24 + 3.7) / 8 = -1.2.
  EXPECT_NEAR(mid.x, (p0.x + 3 * p1.x + 3 * p2.x + p3.x) / 8, 1e-5f);
}

TEST(LoadTracks, WrittenPathsReadBackUnchanged) {
  TrackPath a = MakePath({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}, 0.5f);
  a.closed = true;
  a.points[0].pause = 12.5f;
  a.points[1].hasTarget = true;
  a.points[1].target = {-1, -2, -3};
  TrackPath b = MakePath({{0, 0, 0}});
  // Set on the second path alone, which the reader reaches only if it steps over the first path's
  // points correctly, one of them longer by its stored target.
  b.auxFlagA = true;
  auto set = SetWith({a, b});
  ASSERT_EQ(set->pathCount, 2);
  EXPECT_EQ(set->pathIndex, 0);
  const TrackPath& read = set->paths[0];
  EXPECT_TRUE(read.closed);
  EXPECT_FALSE(read.auxFlagA);
  ASSERT_EQ(read.pointCount, 4);
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(read.points[j].position, a.points[j].position);
    EXPECT_EQ(read.points[j].speed, 0.5f);
    EXPECT_EQ(read.points[j].hasTarget, j == 1);
  }
  EXPECT_EQ(read.points[0].pause, 12.5f);
  EXPECT_EQ(read.points[1].target, (Vec3{-1, -2, -3}));
  EXPECT_TRUE(set->paths[1].auxFlagA);
}

TEST(LoadTracks, SegmentCountsAndLengths) {
  auto set = std::make_unique<TrackSet>();
  set->paths[0].segmentCount = 7;  // a single point must leave this alone
  std::vector<TrackPath> paths = {StraightPath({1, 0, 0}, 1), StraightPath({1, 0, 0}, 1), StraightPath({0, 1, 0}, 2)};
  paths[0].pointCount = 1;
  // Three points follow the first for each segment: (6 - 1) / 3 gives 1 and leaves two over, while
  // the seven points of the last path give 2.
  paths[1].pointCount = 6;  // one segment and two points of none
  const std::vector<std::uint8_t> file = WriteTracks(paths);
  ASSERT_EQ(set->LoadTracks(nullptr, file.data(), file.size()), S_OK);
  EXPECT_EQ(set->paths[0].segmentCount, 7);
  EXPECT_EQ(set->paths[1].segmentCount, 1);
  EXPECT_EQ(set->paths[2].segmentCount, 2);
  EXPECT_NEAR(set->paths[1].segmentLengths[0], 3.0f, 1e-4f);
  EXPECT_NEAR(set->paths[2].segmentLengths[1], 3.0f, 1e-4f);
}

TEST(LoadTracks, TargetByteOtherThanOneCarriesNoTarget) {
  std::vector<std::uint8_t> file = WriteTracks(std::vector<TrackPath>{MakePath({{1, 1, 1}, {2, 2, 2}})});
  // Path header at 4, first point at 10, its hasTarget byte at 22.
  ASSERT_EQ(file[22], 0);
  // Only 1 announces a target. For a 2 no target bytes are taken from the file, so the speed and
  // the second point checked below still have to come out right.
  file[22] = 2;
  auto set = std::make_unique<TrackSet>();
  // Put there beforehand to show that the loader leaves the field alone and does not clear it.
  set->paths[0].points[0].target = {9, 9, 9};
  ASSERT_EQ(set->LoadTracks(nullptr, file.data(), file.size()), S_OK);
  EXPECT_FALSE(set->paths[0].points[0].hasTarget);
  EXPECT_EQ(set->paths[0].points[0].target, (Vec3{9, 9, 9}));
  EXPECT_EQ(set->paths[0].points[0].speed, 1.0f);
  EXPECT_EQ(set->paths[0].points[1].position, (Vec3{2, 2, 2}));
}

TEST(LoadTracks, TheTwoBytesAfterEachCountAreNotRead) {
  // 1.7 has non-zero low bytes as a float, where 1.0 would have zeros and make both files the
  // same.
  std::vector<std::uint8_t> file = WriteTracks(std::vector<TrackPath>{MakePath({{1.7f, 1, 1}, {2, 2, 2}})});
  std::vector<std::uint8_t> zeroed = file;
  zeroed[6] = zeroed[7] = 0;
  ASSERT_NE(file[6] | file[7], 0);  // the writer stores the first bytes of x there
  auto a = std::make_unique<TrackSet>(), b = std::make_unique<TrackSet>();
  ASSERT_EQ(a->LoadTracks(nullptr, file.data(), file.size()), S_OK);
  ASSERT_EQ(b->LoadTracks(nullptr, zeroed.data(), zeroed.size()), S_OK);
  // Compares the whole sets byte by byte, so a difference in any field shows, not just in those a
  // test would name.
  EXPECT_EQ(std::memcmp(a.get(), b.get(), sizeof(TrackSet)), 0);
}

TEST(LoadTracks, RefusesFilesOutsideTheFormatAndLeavesTheSetEmpty) {
  const std::vector<std::uint8_t> good = WriteTracks(std::vector<TrackPath>{StraightPath({1, 0, 0}, 2)});
  std::vector<std::vector<std::uint8_t>> bad;
  bad.emplace_back(good.begin(), good.end() - 1);    // truncated in the last point
  bad.emplace_back(good.begin(), good.begin() + 3);  // truncated count
  bad.push_back(good);
  bad.back()[0] = 2;  // a second path that is not there
  bad.push_back(good);
  std::memset(bad.back().data(), 0xFF, 4);                 // negative count
  bad.push_back(WriteTracks(std::vector<TrackPath>(51)));  // too many paths
  bad.push_back(good);
  bad.back()[4] = 151;  // too many points
  bad.push_back(good);
  bad.back()[4] = 0xFF;  // a count larger than the bytes left
  bad.back()[5] = 0xFF;
  for (size_t i = 0; i < bad.size(); ++i) {
    // Starts from a set that already holds a path, so a count of 0 proves that the failed load
    // emptied it.
    auto set = SetWith({StraightPath({1, 0, 0}, 1)});
    EXPECT_EQ(set->LoadTracks(nullptr, bad[i].data(), bad[i].size()), E_FAIL) << "case " << i;
    EXPECT_EQ(set->pathCount, 0) << "case " << i;
  }
}

TEST(LoadTracks, ReadsTheNamedFileWhenNoBufferIsGiven) {
  TempDir dir;
  const std::string name = dir.File("tracks.evd");
  const std::vector<std::uint8_t> file = WriteTracks(std::vector<TrackPath>{StraightPath({1, 0, 0}, 2)});
  WriteWholeFile(name, std::string(file.begin(), file.end()));

  auto set = std::make_unique<TrackSet>();
  EXPECT_EQ(set->LoadTracks(name.c_str(), nullptr, 0), S_OK);
  EXPECT_EQ(set->paths[0].segmentCount, 2);
  // A marker: bad contents reset the count to 0, but a file that cannot be opened must leave this
  // 5.
  set->pathCount = 5;
  EXPECT_EQ(set->LoadTracks(dir.File("missing.evd").c_str(), nullptr, 0), E_FAIL);
  EXPECT_EQ(set->pathCount, 5);  // an unopenable file changes nothing
}

// >>follower

TEST(Follower, StepOfZeroMovesLikeTheSmallestStep) {
  auto a = SetWith({StraightPath({1, 0, 0}, 1, 0.7f)});
  auto b = SetWith({StraightPath({1, 0, 0}, 1, 0.7f)});
  a->StartPath(0, 0);
  b->StartPath(0, 0);
  // A step of zero is raised to the smallest one, so the cursor still moves and ends exactly where
  // a step of 0.0001 puts it.
  a->Advance(0.0f);
  b->Advance(0.0001f);
  EXPECT_GT(a->segmentDistance, 0.0f);
  EXPECT_EQ(a->segmentDistance, b->segmentDistance);
  EXPECT_EQ(a->position, b->position);
}

TEST(Follower, SpeedFollowsTheDistanceAndNeverDropsBelowTheMinimum) {
  auto set = SetWith({StraightPath({1, 0, 0}, 1, 0.0f)});
  set->StartPath(0, 0);
  set->Advance(1.0f);
  // The stored speed 0 is raised to 0.01, so one unit of time moves the cursor 0.01.
  EXPECT_FLOAT_EQ(set->speed, 0.01f);
  EXPECT_FLOAT_EQ(set->segmentDistance, 0.01f);

  TrackPath ramp = StraightPath({1, 0, 0}, 1);
  ramp.points[0].speed = 1.0f;
  ramp.points[3].speed = 2.0f;
  set = SetWith({ramp});
  set->StartPath(0, 0);
  set->segmentDistance = 1.5f;  // half way: speed 1.5, taken before the step
  set->Advance(0.5f);
  EXPECT_NEAR(set->speed, 1.5f, 1e-4f);
  // 1.5 + 1.5 * 0.5 = 2.25. Speed runs from 1 to 2 between the on-curve points 0 and 3; the
  // control points between them keep speed 1 and have no say.
  EXPECT_NEAR(set->segmentDistance, 2.25f, 1e-4f);
  EXPECT_NEAR(set->position.x, 2.25f, 1e-3f);
}

TEST(Follower, RemainderCarriesIntoLaterSegmentsAndWrapsOnce) {
  auto set = SetWith({StraightPath({1, 0, 0}, 3)});
  const float length = set->paths[0].segmentLengths[0];
  set->StartPath(0, 0);
  set->Advance(2.0f);
  EXPECT_EQ(set->segmentIndex, 0);
  // From 2 this goes to 8 in all: 3 for segment 0, 3 for segment 1 and 2 left in segment 2.
  set->Advance(2.0f * length);  // across segment 1 into segment 2
  EXPECT_EQ(set->segmentIndex, 2);
  EXPECT_EQ(set->wrapped, 0);
  EXPECT_NEAR(set->segmentDistance, 2.0f, 1e-4f);
  // 8 + 3 = 11 is 2 past the end at 9. The path goes round although it is not marked closed.
  set->Advance(length);  // past the last segment, round into 0
  EXPECT_EQ(set->segmentIndex, 0);
  EXPECT_EQ(set->wrapped, 1);
  EXPECT_NEAR(set->segmentDistance, 2.0f, 1e-3f);
  EXPECT_NEAR(set->position.x, 2.0f, 1e-3f);
  set->Advance(0.5f);
  // The flag tells of the last step alone, so a caller has to look at it after each Advance.
  EXPECT_EQ(set->wrapped, 0);
}

TEST(Follower, PauseHoldsTheCursorThenLetsTheRestOfTheStepMove) {
  TrackPath path = StraightPath({1, 0, 0}, 2);
  // Point 3 is the on-curve point where segment 1 begins, and a pause belongs to the segment it
  // starts.
  path.points[3].pause = 50.0f;
  auto set = SetWith({path});
  set->StartPath(0, 0);
  set->Advance(4.0f);  // enters segment 1 one unit deep and starts the pause
  ASSERT_EQ(set->segmentIndex, 1);
  EXPECT_FLOAT_EQ(set->pauseRemaining, 50.0f);
  // The overshoot of one unit past the pausing point is kept, and the cursor waits there.
  const float reached = set->segmentDistance;
  set->Advance(20.0f);
  set->Advance(20.0f);
  EXPECT_EQ(set->segmentDistance, reached);
  EXPECT_FLOAT_EQ(set->pauseRemaining, 10.0f);
  // 10 of the step use up the pause, and the remaining 0.5 moves the cursor at speed 1.
  set->Advance(10.5f);
  EXPECT_EQ(set->pauseRemaining, 0.0f);
  EXPECT_NEAR(set->segmentDistance, reached + 0.5f, 1e-4f);
}

TEST(Follower, HeadingOfTheFourAxisDirections) {
  struct Case {
    Vec3 direction;
    float startYaw, advancedYaw;
  } cases[] = {{{1, 0, 0}, 0, 0}, {{0, 0, 1}, 90, 90}, {{-1, 0, 0}, 180, 180}, {{0, 0, -1}, -90, 270}};
  // StartPath leaves the yaw as the arc tangent gives it, -90 for -z, while Advance brings it into
  // 0 to 360 and so reports 270.
  for (const Case& c : cases) {
    auto set = SetWith({StraightPath(c.direction, 1)});
    // The part of the turn made in a step is turnRate times step, 12.5 * 1.01 here. At 1 or more
    // the heading lands on its target, so the yaw below is the final one.
    set->turnRate = 12.5f;
    set->StartPath(0, 0);
    EXPECT_NEAR(set->yaw, c.startYaw, 1e-4f);
    EXPECT_NEAR(set->pitch, 0.0f, 1e-4f);
    set->Advance(1.01f);  // not on a chord's end, where the heading is kept
    EXPECT_NEAR(set->yaw, c.advancedYaw, 1e-4f);
  }
}

// Degrees between two headings, the short way round.
float HeadingGap(float a, float b) {
  // For 350 and 10 the difference is 340, which is more than half a turn, so the gap is 360 - 340
  // = 20.
  const float d = std::fmod(std::fabs(a - b), 360.0f);
  return d > 180.0f ? 360.0f - d : d;
}

TEST(Follower, YawTurnsTheShortWayRound) {
  const float a = 10.0f * kRadiansPerDegree;
  auto set = SetWith({StraightPath({std::cos(a), 0, std::sin(a)}, 1)});
  set->StartPath(0, 0);
  // Set after StartPath, which has just turned the heading to the path's own 10 degrees.
  set->yaw = 350.0f;
  set->turnRate = 2.0f;  // f = 2: lands on the target
  set->Advance(1.01f);
  EXPECT_NEAR(set->yaw, 10.0f, 5e-3f);

  set->StartPath(0, 0);
  set->yaw = 350.0f;
  set->turnRate = 0.25f;  // f = 0.505: about half of +20, across 360
  set->Advance(2.02f);
  // 350 + 20 * 0.505 = 360.1, stored as 0.1. A plain comparison would see them 360 apart, so the
  // gap is measured round the circle, and the range is checked separately.
  EXPECT_LT(HeadingGap(set->yaw, 350.0f + 20.0f * 0.505f), 5e-3f);
  EXPECT_GE(set->yaw, 0.0f);
  EXPECT_LT(set->yaw, 360.0f);
}

TEST(Follower, StoredTargetSteersTheWholeSegment) {
  TrackPath path = StraightPath({1, 0, 0}, 1);
  path.points[0].hasTarget = true;
  path.points[0].target = {1.5f, 10, 20};
  auto set = SetWith({path});
  set->turnRate = 12.5f;
  set->StartPath(0, 0);
  // Four steps cover about 1.33 of the segment's 3 units, so the cursor stays in the segment whose
  // first point has the target.
  for (int step = 0; step < 4; ++step) {
    set->Advance(0.3337f);
    // The direction is taken from where the cursor stands after the step, so pitch and yaw change
    // all along the segment although the target is fixed.
    const Vec3 d = SubtractVec3(path.points[0].target, set->position);
    const float len = Length(d);
    EXPECT_NEAR(set->pitch, std::asin(d.y / len) / kRadiansPerDegree, 1e-3f);
    EXPECT_NEAR(set->yaw, std::atan2(d.z, d.x) / kRadiansPerDegree, 1e-3f);
  }
  // With stored targets off, the heading follows the path again, which runs along +x.
  set->useStoredTargets = false;
  set->StartPath(0, 0);
  EXPECT_NEAR(set->yaw, 0.0f, 1e-4f);
}

TEST(Follower, PathsThatCannotBeFollowedLeaveTheCursorAlone) {
  // Three points make no segment, since (3 - 1) / 3 is 0. The second path has one segment, but its
  // points coincide and its length is 0.
  std::vector<TrackPath> paths = {MakePath({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}),
                                  MakePath({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}})};
  auto set = SetWith(paths);
  for (int p = 0; p < 2; ++p) {
    set->pathIndex = p;
    set->segmentIndex = 0;
    set->segmentDistance = 0.0f;
    // A position on neither path, so any write by Advance or StartPath would show.
    set->position = {7, 7, 7};
    set->Advance(1.0f);
    EXPECT_EQ(set->segmentDistance, 0.0f) << "path " << p;
    EXPECT_EQ(set->position, (Vec3{7, 7, 7})) << "path " << p;
  }
  set->StartPath(0, 0);  // no segment to start on
  EXPECT_EQ(set->position, (Vec3{7, 7, 7}));
}

}  // namespace
