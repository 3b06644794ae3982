// The generator's output is a function of its sources alone: two runs into
// fresh folders give the same files, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "support/temp_dir.h"

namespace {

std::map<std::string, std::string> Files(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[std::filesystem::relative(e.path(), root).string()] = ReadWholeFile(e.path().string());
  return files;
}

TEST(MediaGenerator, TwoRunsWriteTheSameBytes) {
  TempDir first, second;
  ASSERT_EQ(std::system((std::string(MEDIAGEN_PATH) + " " + first.File("tree") + " >/dev/null").c_str()), 0);
  ASSERT_EQ(std::system((std::string(MEDIAGEN_PATH) + " " + second.File("tree") + " >/dev/null").c_str()), 0);
  auto a = Files(first.path() / "tree"), b = Files(second.path() / "tree");
  ASSERT_GT(a.size(), 60u);
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [name, bytes] : a) {
    ASSERT_TRUE(b.count(name)) << name;
    EXPECT_TRUE(bytes == b[name]) << name << " differs between runs";
  }
}

}  // namespace
