// The media the build made, as the program sees them: the two archives
// with their entries extracted through the program's reader, and the loose
// resource files.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "media/media_archive.h"
#include "support/temp_dir.h"

inline std::string BuiltMedia(const std::string& relative) { return OCELOFT_BINARY_DIR "/media/" + relative; }

class BuiltArchive {
 public:
  explicit BuiltArchive(int id) : bytes_(ReadWholeFile(BuiltMedia("archives/" + std::to_string(id) + ".rar"))) {
    blob_.data = reinterpret_cast<const BYTE*>(bytes_.data());
    blob_.size = static_cast<DWORD>(bytes_.size());
  }
  bool empty() const { return bytes_.empty(); }
  // The entry's bytes; false when the reader refuses or misses it.
  bool Extract(const std::string& name, std::vector<std::uint8_t>& out) {
    BYTE* data = nullptr;
    DWORD size = 0;
    if (ExtractFile(&data, &size, name.c_str(), blob_, "oceloft") != 1) return false;
    out.assign(data, data + size);
    std::free(data);
    return true;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
  ResourceBlob blob_;
};
