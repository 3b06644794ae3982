// Writes the seed files of the mesh, animation and path fuzz targets with
// the formats' own writers: geometry_seeds DIR makes DIR/fuzz_load_mesh/,
// DIR/fuzz_load_animation/ and DIR/fuzz_load_tracks/.
#include "geometry_inputs.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace {

void Write(const std::filesystem::path& dir, const char* name, const std::vector<std::uint8_t>& bytes) {
  std::filesystem::create_directories(dir);
  std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::filesystem::path root = argv[1];
  Write(root / "fuzz_load_mesh", "two-objects.emd", WriteMesh(fuzzing::SeedModel()));
  Write(root / "fuzz_load_mesh", "ball.emd", WriteMesh(fixtures::SphereModel()));
  Write(root / "fuzz_load_animation", "swing.esa", fuzzing::SeedAnimation());
  Write(root / "fuzz_load_tracks", "two-loops.evd", fuzzing::SeedTracks());
  return 0;
}
