// The whole media tree and its layout below the output folder:
//   452/Digits, 452/Notification           archive 452's contents
//   453/Data, 453/Meshes, 453/Texture      archive 453's contents
//   sound/, bitmaps/, icon/                the loose resources
#pragma once

#include <string>

namespace mediagen {

bool GenerateMediaTree(const std::string& outDir);

}  // namespace mediagen
