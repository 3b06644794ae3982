// Arbitrary bytes as a path file: the loader refuses them or gives paths
// the follower can start on and move along, for any step, without reading
// outside a path or hanging.
#include "paths/track_set.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto set = std::make_unique<TrackSet>();
  auto* copy = static_cast<std::uint8_t*>(std::malloc(size ? size : 1));
  if (size) std::memcpy(copy, data, size);
  *set = TrackSet();
  if (set->LoadTracks(nullptr, copy, size) == S_OK) {
    if (set->pathCount < 0 || set->pathCount > kMaxTrackPaths) std::abort();
    for (int p = 0; p < set->pathCount; ++p) {
      set->StartPath(p, 0);
      for (float dt : {0.0f, 0.33f, 50.0f, 1e6f, 1e30f}) set->Advance(dt);
    }
  }
  std::free(copy);
  return 0;
}
