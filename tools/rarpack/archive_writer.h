// Writing a whole RAR 2.0 archive: marker, main header, one entry header
// per file or folder, and the packed data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/rar/archive_format.h"
#include "tools/rarpack/rar20_packer.h"

namespace rarpack {

struct ArchiveEntry {
  std::string name;  // folders separated by backslashes
  bool directory = false;
  std::vector<std::uint8_t> data;
  std::uint32_t dosTime = 0;  // MS-DOS date and time
  bool store = false;         // store this file even when the archive compresses
};

struct ArchiveOptions {
  bool store = false;  // store every file instead of compressing
  bool solid = false;  // one decompression state through all entries
  PackSettings pack;
  // Outside a solid stream every entry is packed with each of these
  // segment sizes and the smallest kept (none: pack.segmentSize alone).
  // Shorter segments give tables that follow a mesh's arrays as they
  // change, longer ones spend fewer tables on a picture. 8 KiB ones would
  // make the media archives 0.3 % smaller still, but their extra tables
  // cost the decoder 7 % of its speed on them.
  std::vector<std::uint32_t> segmentSizes = {16384, 32768};
};

std::vector<std::uint8_t> WriteArchive(const std::vector<ArchiveEntry>& entries, const ArchiveOptions& options);

// An entry as the archive holds it: the packed bytes, the method and the
// header flags (solid, dictionary size, directory).
struct PackedEntry {
  const ArchiveEntry* entry;
  std::vector<std::uint8_t> packed;
  std::uint8_t method = rar::kMethodStored;
  std::uint16_t flags = 0;
};

// The archive of entries already packed, in the order given.
std::vector<std::uint8_t> WritePackedArchive(const std::vector<PackedEntry>& entries, bool solid);

// The MS-DOS form (local time, two-second steps) of a time in seconds
// since 1970; times before 1980 become its first second.
std::uint32_t DosTime(std::int64_t unixSeconds);

}  // namespace rarpack
