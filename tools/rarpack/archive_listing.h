// The entry headers of an archive, read in full for listing and testing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rarpack {

struct ListedEntry {
  std::string name;
  std::uint16_t flags = 0;
  std::uint32_t packedSize = 0;
  std::uint32_t unpackedSize = 0;
  std::uint32_t fileCrc = 0;
  std::uint8_t method = 0;
  std::uint8_t unpackVersion = 0;
  bool headerCrcGood = false;
};

// False when the bytes do not start with an archive marker and main
// header; otherwise the entries up to the first block that does not fit.
bool ListArchive(const std::vector<std::uint8_t>& archive, std::vector<ListedEntry>& entries);

}  // namespace rarpack
