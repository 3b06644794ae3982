#include "sound/sound_test_support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace sound_test {

std::map<std::pair<std::string, int>, std::vector<std::uint8_t>> ServedResources::table_;

std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

ServedResources::ServedResources() : previous_(SetSoundResourceLookup(Find)) { table_.clear(); }

ServedResources::~ServedResources() {
  SetSoundResourceLookup(previous_);
  table_.clear();
}

void ServedResources::Serve(const char* type, int id, std::vector<std::uint8_t> bytes) {
  table_[{type, id}] = std::move(bytes);
}

ResourceBytes ServedResources::Find(const char* type, int id) {
  const auto found = table_.find({type, id});
  if (found == table_.end()) return {};
  return {found->second.data(), static_cast<DWORD>(found->second.size())};
}

TemporaryFolderScope::TemporaryFolderScope() { setenv("TMPDIR", path().c_str(), 1); }

}  // namespace sound_test
