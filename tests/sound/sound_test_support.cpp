/*
 * Swaps the resources and temporary folder that the sound code sees for a test's own, for as long
 * as the scope objects live.
 */
#include "sound/sound_test_support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace sound_test {

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

ServedResources::ServedResources() { SetResourceTableForTesting(&table_); }

ServedResources::~ServedResources() { SetResourceTableForTesting(nullptr); }

void ServedResources::Serve(const char* type, int id, std::vector<std::uint8_t> bytes) {
  bytes_[{type, id}] = std::move(bytes);
  // The entries point into the strings and bytes held by `bytes_`, and the table into `entries_`.
  // Serving a key again replaces its bytes, so every pointer is rebuilt.
  entries_.clear();
  for (const auto& [key, data] : bytes_) {
    entries_.push_back(
        EmbeddedResource{key.first.c_str(), 0, static_cast<UINT>(key.second), data.data(), data.data() + data.size()});
  }
  table_ = {entries_.data(), entries_.size()};
}

TemporaryFolderScope::TemporaryFolderScope() { setenv("TMPDIR", path().c_str(), 1); }

}  // namespace sound_test
