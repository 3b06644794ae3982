/*
 * Turns names below the root into full paths, creating missing folders first, and writes whole
 * byte buffers to them.
 */
#include "tools/mediagen/core/output.h"

#include <cstdio>
#include <filesystem>

namespace mediagen {

std::string Output::Path(const std::string& relative) const {
  std::filesystem::path p = std::filesystem::path(root_) / relative;
  std::filesystem::create_directories(p.parent_path());
  return p.string();
}

bool Output::WriteBytes(const std::string& relative, const std::vector<std::uint8_t>& bytes) const {
  FILE* f = std::fopen(Path(relative).c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the test, so the file is closed even after a short write.
  return std::fclose(f) == 0 && ok;
}

}  // namespace mediagen
