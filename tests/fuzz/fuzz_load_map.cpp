// Arbitrary bytes as a map file: the reader must refuse or accept them
// without reading outside the buffer, and what it accepts must write back
// to the bytes it read.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "scene/map_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A private copy of exactly `size` bytes, so that any overread is caught.
  auto* copy = static_cast<std::uint8_t*>(std::malloc(size ? size : 1));
  if (size) std::memcpy(copy, data, size);
  MapFile map;
  std::size_t consumed = 0;
  if (ReadMapFile(copy, size, map, &consumed)) {
    if (map.types.size() > MaxModelTypes || map.instances.size() > MaxMapInstances) std::abort();
    std::vector<std::uint8_t> again = WriteMapFile(map);
    if (again.size() != consumed || std::memcmp(again.data(), copy, consumed) != 0) std::abort();
  }
  std::free(copy);
  return 0;
}
