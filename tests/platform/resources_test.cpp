/*
 * Checks the resources built into the executable through both routes to them: the direct lookup
 * that yields a pointer and size, and the Win32-style calls that pass a handle along. One test
 * reads the real table, one swaps in a small table to try hits and misses, and one measures
 * resident memory around a release. The table in use is shared state, so a test that swaps it
 * passes null before ending.
 */
#include "platform/resources/resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "support/temp_dir.h"

namespace {

TEST(Resources, TheEmbeddedIconMatchesTheGeneratedFile) {
  const std::string source = ReadWholeFile(OCELOFT_BINARY_DIR "/media/tree/icon/oceloft.ico");
  ASSERT_FALSE(source.empty());
  // Type 3 is RT_ICON, so the FindResourceA route below must reach the same entry; its last check
  // compares addresses, not contents.
  const ResourceBytes icon = FindEmbeddedResource(3, 224);
  ASSERT_TRUE(icon);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(icon.data), icon.size), source);

  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(224), RT_ICON);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(SizeofResource(module, found), source.size());
  EXPECT_EQ(LockResource(LoadResource(module, found)), icon.data);
}

TEST(Resources, LookupByNameIgnoresCaseAndMissingOnesAreEmpty) {
  static const BYTE archive[] = {'R', 'a', 'r', '!'};
  // One entry is typed by name, the other has a null name and type 2, which is RT_BITMAP. Sizes
  // follow from the two pointers: 4 bytes and 1.
  static const EmbeddedResource entries[] = {
      {"MediaData", 0, 452, archive, archive + 4},
      {nullptr, 2, 452, archive, archive + 1},
  };
  static const EmbeddedResourceTable table = {entries, 2};
  SetResourceTableForTesting(&table);

  EXPECT_EQ(FindEmbeddedResource("mediadata", 452).size, 4u);
  EXPECT_EQ(FindEmbeddedResource(2, 452).size, 1u);
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(452), "MEDIADATA"), &entries[0]);
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(452), RT_BITMAP), &entries[1]);

  // Wrong id, wrong type, a named type that is only numbered, and a name
  // where an id belongs all find nothing.
  EXPECT_FALSE(FindEmbeddedResource("MediaData", 453));
  EXPECT_FALSE(FindEmbeddedResource("SOUND", 452));
  EXPECT_FALSE(FindEmbeddedResource(3, 452));
  EXPECT_EQ(FindResourceA(nullptr, "452", "MediaData"), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
  EXPECT_EQ(LockResource(LoadResource(nullptr, nullptr)), nullptr);

  SetResourceTableForTesting(nullptr);
  EXPECT_TRUE(FindEmbeddedResource(3, 224));
}

// Resident kilobytes of the mapping that holds `address`, from smaps.
long ResidentKbAround(const void* address) {
  std::FILE* smaps = std::fopen("/proc/self/smaps", "r");
  if (smaps == nullptr) return -1;
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  bool inside = false;
  long kb = -1;
  char line[512];
  // A line with an address range decides whether the lines after it count, with the end address
  // excluded. The result stays -1 if no mapping matches.
  while (kb < 0 && std::fgets(line, sizeof line, smaps)) {
    unsigned long begin = 0, end = 0;
    if (std::sscanf(line, "%lx-%lx ", &begin, &end) == 2) {
      inside = begin <= at && at < end;
    } else if (inside && std::sscanf(line, "Rss: %ld kB", &kb) == 1) {
      break;
    }
  }
  std::fclose(smaps);
  return kb;
}

// The scene's archive once read leaves the process's resident memory,
// and reads back from the executable byte for byte; a test's table is
// never touched.
TEST(Resources, ReleasedPagesLeaveResidentMemoryAndReadBackTheSame) {
  const std::string source = ReadWholeFile(OCELOFT_BINARY_DIR "/media/archives/453.rar");
  ASSERT_GT(source.size(), 256u * 1024);
  const ResourceBytes archive = FindEmbeddedResource("MediaData", 453);
  ASSERT_EQ(std::string(reinterpret_cast<const char*>(archive.data), archive.size), source);  // all of it read
  const long before = ResidentKbAround(archive.data);
  ASSERT_GT(before, 0);
  ReleaseEmbeddedResourcePages("MediaData", 453);
  const long after = ResidentKbAround(archive.data);
  // For an archive of 300 KiB the mapping must shrink by at least 292 kB; the slack allows for
  // partly shared pages at the ends.
  EXPECT_LE(after, before - long(source.size() / 1024) + 8) << "before " << before << " kB";
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(archive.data), archive.size), source);

  static BYTE own[3 * 65536];
  std::memset(own, 0x5A, sizeof own);
  static const EmbeddedResource entries[] = {{"MediaData", 0, 453, own, own + sizeof own}};
  static const EmbeddedResourceTable table = {entries, 1};
  SetResourceTableForTesting(&table);
  ReleaseEmbeddedResourcePages("MediaData", 453);
  SetResourceTableForTesting(nullptr);
  // The middle byte, at offset 98304, lies in a page wholly inside the array even with 64 KiB
  // pages, so discarding the array's pages would show here.
  EXPECT_EQ(own[sizeof own / 2], 0x5A);
}

}  // namespace
