// The generators' models as the program's files: EMD for the mesh and ESA
// for the animation, through the program's own writers.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/mediagen/mesh/model.h"

namespace mediagen {

std::vector<std::uint8_t> ExportMesh(const Model& model);
std::vector<std::uint8_t> ExportAnimation(const Model& model);

}  // namespace mediagen
