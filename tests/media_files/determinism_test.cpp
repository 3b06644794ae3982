// The generator's output is a function of its sources alone: a new run into
// a fresh folder gives the same files, byte for byte, as the run the build
// made (build/media/tree).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "support/temp_dir.h"

namespace {

std::map<std::string, std::string> Files(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file())
      files[std::filesystem::relative(e.path(), root).string()] = ReadWholeFile(e.path().string());
  return files;
}

TEST(MediaGenerator, ANewRunWritesTheBytesOfTheBuildsRun) {
  const std::filesystem::path built = std::filesystem::path(OCELOFT_BINARY_DIR) / "media" / "tree";
  ASSERT_TRUE(std::filesystem::is_directory(built)) << built << " is missing: the build makes it";
  TempDir fresh;
  ASSERT_EQ(std::system((std::string(MEDIAGEN_PATH) + " " + fresh.File("tree") + " >/dev/null").c_str()), 0);
  auto a = Files(built), b = Files(fresh.path() / "tree");
  ASSERT_GT(a.size(), 60u);
  EXPECT_EQ(a.size(), b.size());
  for (const auto& [name, bytes] : a) {
    ASSERT_TRUE(b.count(name)) << name << " is missing from the new run";
    EXPECT_TRUE(bytes == b[name]) << name << " differs between the build's run and a new one";
  }
  for (const auto& [name, bytes] : b) EXPECT_TRUE(a.count(name)) << name << " only in the new run";
}

}  // namespace
