// The map file "Data/Map.emp": which meshes the aquarium holds and where
// every copy of them stands or swims. This is the file's structure only,
// read and written byte for byte; AquariumMap turns it into the scene's
// population.
//
// Layout (little-endian, no padding): a 32-bit type count, the type
// records (mesh name and animation name, each zero-terminated, then the
// 32-bit alpha reference), a 32-bit instance count, and the instance
// records of 137 bytes each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/math_types.h"

// The map's fixed capacities and the longest name a type record may hold.
constexpr int MaxModelTypes = 50;
constexpr int MaxMapInstances = 200;
constexpr std::size_t MaxMapNameLength = 99;
constexpr std::size_t MapInstanceRecordSize = 137;

struct MapTypeRecord {
  std::string meshName;
  std::string animName;
  std::uint32_t alphaRef = 0;
};

// One instance record, fields in file order.
struct MapInstanceRecord {
  Vec3 position{};
  float size = 0;
  Matrix4 orientation{};  // row by row, _11 ... _44
  float fogStart = 0;
  float fogNear = 0;
  float cullDistance = 0;
  float reservedA = 0;
  std::int32_t grounded = 0;
  Vec3 pivot{};
  std::int32_t pathIndex = -1;
  std::int32_t startSegment = 0;
  std::uint8_t oneShotByte = 0;  // only the value 1 means one-shot
  std::int32_t reservedB = 0;
  std::int32_t swimmer = 0;
  std::int32_t writesDepth = 0;
  std::int32_t typeIndex = 0;

  bool oneShot() const { return oneShotByte == 1; }
};

struct MapFile {
  std::vector<MapTypeRecord> types;
  std::vector<MapInstanceRecord> instances;
};

// Parses a whole map file. Refuses (false, `out` emptied) a file that ends
// before its counts say, has more than MaxModelTypes types or
// MaxMapInstances instances, a name longer than MaxMapNameLength or without
// its terminator, or an instance whose typeIndex names no type. Bytes after
// the last instance are ignored; `consumed` (if given) receives the number
// of bytes the records take.
bool ReadMapFile(const std::uint8_t* data, std::size_t size, MapFile& out, std::size_t* consumed = nullptr);

// The file's bytes for `map`; ReadMapFile of them gives `map` back.
std::vector<std::uint8_t> WriteMapFile(const MapFile& map);
