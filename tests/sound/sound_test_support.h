// What the sound tests share: resources served to the sound code in place
// of the executable's, a private temporary folder as $TMPDIR, and the
// files the built libraries are in.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "audio/sound_fixtures.h"
#include "platform/resources/resources.h"

namespace sound_test {

std::vector<std::uint8_t> ReadFile(const std::string& path);

// While it lives, the executable's resources are these and no others.
class ServedResources {
 public:
  ServedResources();
  ~ServedResources();
  ServedResources(const ServedResources&) = delete;
  ServedResources& operator=(const ServedResources&) = delete;
  void Serve(const char* type, int id, std::vector<std::uint8_t> bytes);

 private:
  std::map<std::pair<std::string, int>, std::vector<std::uint8_t>> bytes_;
  std::vector<EmbeddedResource> entries_;
  EmbeddedResourceTable table_{};
};

// A private folder that is the user's temporary folder while it lives.
class TemporaryFolderScope : public fixtures::TempFolder {
 public:
  TemporaryFolderScope();
  // The "bas..." files the sound system left in it.
  std::vector<std::string> LibraryFiles() const { return Entries("bas"); }
};

}  // namespace sound_test
