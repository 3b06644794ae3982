// Arbitrary bytes as the animation of a fixed mesh: the reader refuses them
// or gives keys that pose the bones at any time without reading outside a
// track, and moves the positions inside their buffers.
#include "geometry_inputs.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::uint8_t> mesh = WriteMesh(fuzzing::SeedModel());
  auto* copy = static_cast<std::uint8_t*>(std::malloc(size ? size : 1));
  if (size) std::memcpy(copy, data, size);
  EmdModel model;
  if (model.ReadMesh(mesh.data(), mesh.size()) != S_OK) std::abort();
  if (model.ReadAnimation(copy, size) == S_OK) {
    const float length = static_cast<float>(model.animLength);
    for (float t : {0.0f, 17.5f, length, length + 1.0f, -40.0f, 1e9f}) {
      model.SetAnimationTime(t);
      model.AdvanceAnimation(0.0f);
      for (std::size_t i = 0; i < model.objects.size(); ++i) {
        std::vector<ModelVertex> vertices(model.objects[i].cornerCount);
        model.SkinObject(i, vertices.data());
      }
    }
  }
  std::free(copy);
  return 0;
}
