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
#include "sound/sound_resources.h"

namespace sound_test {

std::vector<std::uint8_t> ReadFile(const std::string& path);

// While it lives, FindSoundResource answers from this table only.
class ServedResources {
 public:
  ServedResources();
  ~ServedResources();
  void Serve(const char* type, int id, std::vector<std::uint8_t> bytes);

 private:
  static ResourceBytes Find(const char* type, int id);
  static std::map<std::pair<std::string, int>, std::vector<std::uint8_t>> table_;
  SoundResourceLookup previous_;
};

// A private folder that is the user's temporary folder while it lives.
class TemporaryFolderScope : public fixtures::TempFolder {
 public:
  TemporaryFolderScope();
  // The "bas..." files the sound system left in it.
  std::vector<std::string> LibraryFiles() const { return Entries("bas"); }
};

}  // namespace sound_test
