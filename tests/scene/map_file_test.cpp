/*
 * Writes a small map of two types and two instances to bytes, reads it back, and then damages or
 * overfills it to see the reader refuse. SampleMap supplies the same valid map each time, so a
 * refusal comes from the one change a test makes. The round trip also pins the byte layout, and a
 * refused read must leave the output map empty.
 */
#include "scene/map_file.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

MapFile SampleMap() {
  MapFile map;
  map.types.push_back({"fish_a.EMD", "fish_a.ESA", 50});
  map.types.push_back({"Tank.EMD", "Tank.ESA", 150});
  MapInstanceRecord fish;
  fish.position = {-120, 10, -150};
  fish.size = 12.5f;
  fish.orientation._11 = fish.orientation._22 = fish.orientation._33 = fish.orientation._44 = 1;
  fish.cullDistance = -1;
  fish.pathIndex = 3;
  fish.swimmer = 1;
  fish.writesDepth = 1;
  MapInstanceRecord tank = fish;
  tank.pathIndex = -1;
  tank.pivot = {120, -10, 150};
  tank.oneShotByte = 2;
  tank.swimmer = 0;
  tank.typeIndex = 1;
  map.instances = {fish, tank};
  return map;
}

TEST(MapFile, WritesTheRecordsItReadsBack) {
  MapFile map = SampleMap();
  std::vector<std::uint8_t> bytes = WriteMapFile(map);
  // Each type is two zero-terminated names and a 4-byte alphaRef: "fish_a.EMD" takes 10 + 1 = 11
  // bytes, "Tank.EMD" 8 + 1 = 9, so 26 + 22 = 48 bytes.
  std::size_t typeBytes = (11 + 11 + 4) + (9 + 9 + 4);
  ASSERT_EQ(bytes.size(), 4 + typeBytes + 4 + 2 * MapInstanceRecordSize);

  MapFile back;
  std::size_t consumed = 0;
  ASSERT_TRUE(ReadMapFile(bytes.data(), bytes.size(), back, &consumed));
  EXPECT_EQ(consumed, bytes.size());
  ASSERT_EQ(back.types.size(), 2u);
  EXPECT_EQ(back.types[1].meshName, "Tank.EMD");
  EXPECT_EQ(back.types[1].alphaRef, 150u);
  ASSERT_EQ(back.instances.size(), 2u);
  EXPECT_EQ(back.instances[0].pathIndex, 3);
  EXPECT_FLOAT_EQ(back.instances[0].size, 12.5f);
  EXPECT_FLOAT_EQ(back.instances[1].pivot.z, 150.0f);
  EXPECT_TRUE(back.instances[0].orientation == map.instances[0].orientation);
  EXPECT_FALSE(back.instances[1].oneShot()) << "only the byte 1 marks a one-shot instance";
  // Writing the result again covers the fields that are not compared one by one above.
  EXPECT_EQ(WriteMapFile(back), bytes);

  // The instance record's layout: typeIndex is the last field, at 133.
  std::size_t second = 4 + typeBytes + 4 + MapInstanceRecordSize;
  std::int32_t typeIndex = 0;
  // Copied out with memcpy because a 4-byte value at this odd offset may be unaligned.
  std::memcpy(&typeIndex, &bytes[second + 133], 4);
  EXPECT_EQ(typeIndex, 1);
  EXPECT_EQ(bytes[second + 120], 2) << "oneShot byte";
}

TEST(MapFile, RefusesEveryTruncation) {
  std::vector<std::uint8_t> bytes = WriteMapFile(SampleMap());
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    MapFile back;
    // Stale entries are put in first, so the check below proves that a failed read clears them.
    back.types.resize(3);
    EXPECT_FALSE(ReadMapFile(bytes.data(), n, back)) << n;
    EXPECT_TRUE(back.types.empty() && back.instances.empty());
  }
}

TEST(MapFile, RefusesWhatTheArraysCannotHold) {
  struct Case {
    const char* what;
    void (*change)(MapFile&);
    bool accepted;
  };
  // Each limit is tried on both sides. A name shares its 100 bytes with the terminator, so 99
  // characters is the longest. With two types the valid indices are 0 and 1, which makes 2 the
  // first one past the end.
  const Case cases[] = {
      {"a name of 99 characters fits", [](MapFile& m) { m.types[0].meshName = std::string(99, 'x'); }, true},
      {"a name of 100 characters", [](MapFile& m) { m.types[0].animName = std::string(100, 'x'); }, false},
      {"50 types fit", [](MapFile& m) { m.types.resize(MaxModelTypes); }, true},
      {"51 types", [](MapFile& m) { m.types.resize(MaxModelTypes + 1); }, false},
      {"200 instances fit", [](MapFile& m) { m.instances.resize(MaxMapInstances); }, true},
      {"201 instances", [](MapFile& m) { m.instances.resize(MaxMapInstances + 1); }, false},
      {"typeIndex past the types", [](MapFile& m) { m.instances[1].typeIndex = 2; }, false},
      {"negative typeIndex", [](MapFile& m) { m.instances[0].typeIndex = -1; }, false},
  };
  for (const Case& c : cases) {
    MapFile map = SampleMap();
    c.change(map);
    std::vector<std::uint8_t> bytes = WriteMapFile(map);
    MapFile back;
    EXPECT_EQ(ReadMapFile(bytes.data(), bytes.size(), back), c.accepted) << c.what;
  }
}

TEST(MapFile, RefusesANameWithoutItsTerminator) {
  // A little-endian type count of 1, then a name that runs into the end of the data.
  const std::uint8_t bytes[] = {1, 0, 0, 0, 'a', 'b', 'c'};
  MapFile back;
  EXPECT_FALSE(ReadMapFile(bytes, sizeof bytes, back));
  EXPECT_FALSE(ReadMapFile(nullptr, 0, back));
}

}  // namespace
