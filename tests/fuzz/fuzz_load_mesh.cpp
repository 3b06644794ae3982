// Arbitrary bytes as a mesh file: the reader refuses them or builds objects
// whose GPU vertices and indices stay inside their buffers.
#include "models/emd_model.h"
#include "models/mesh_corners.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A private copy of exactly `size` bytes, so that any overread is caught.
  auto* copy = static_cast<std::uint8_t*>(std::malloc(size ? size : 1));
  if (size) std::memcpy(copy, data, size);
  EmdModel model;
  if (model.ReadMesh(copy, size) == S_OK) {
    if (model.objectCount > kMaxModelObjects) std::abort();
    for (const EmdObject& object : model.objects) {
      if (object.cornerCount > kMaxObjectCorners) std::abort();
      std::vector<ModelVertex> vertices(object.cornerCount);
      WriteObjectVertices(object, vertices.data());
      for (const EmdFaceGroup& group : object.faceGroups) {
        std::vector<std::uint16_t> indices(3 * group.faceCount);
        WriteGroupIndices(object, group, indices.data());
        for (std::uint16_t index : indices) {
          if (index >= object.cornerCount) std::abort();
        }
      }
    }
  }
  std::free(copy);
  return 0;
}
