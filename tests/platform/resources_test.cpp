/*
 * Checks that embedded resources are found both through FindEmbeddedResource and through the Win32
 * calls. The first test uses the built-in table and compares the icon with its source file. The
 * second puts a small table of its own in place to try names, numbers and misses.
 */
#include "platform/resources/resources.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace {

TEST(Resources, TheEmbeddedIconMatchesTheGeneratedFile) {
  const std::string source = ReadWholeFile(OCELOFT_BINARY_DIR "/media/tree/icon/oceloft.ico");
  ASSERT_FALSE(source.empty());
  const ResourceBytes icon = FindEmbeddedResource(3, 224);
  ASSERT_TRUE(icon);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(icon.data), icon.size), source);

  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(224), RT_ICON);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(SizeofResource(module, found), source.size());
  // The same pointer, not just equal bytes: both ways lead to the same data.
  EXPECT_EQ(LockResource(LoadResource(module, found)), icon.data);
}

TEST(Resources, LookupByNameIgnoresCaseAndMissingOnesAreEmpty) {
  static const BYTE archive[] = {'R', 'a', 'r', '!'};
  // The size comes from the two pointers: archive to archive + 4 gives 4 bytes, archive to archive
  // + 1 gives 1.
  static const EmbeddedResource entries[] = {
      {"MediaData", 0, 452, archive, archive + 4},
      {nullptr, 2, 452, archive, archive + 1},
  };
  static const EmbeddedResourceTable table = {entries, 2};
  SetResourceTableForTesting(&table);

  EXPECT_EQ(FindEmbeddedResource("mediadata", 452).size, 4u);
  EXPECT_EQ(FindEmbeddedResource(2, 452).size, 1u);
  // The id comes before the type here, the reverse of FindEmbeddedResource.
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

  // The table is shared by the whole process, so the built-in one must come back before other
  // lookups.
  SetResourceTableForTesting(nullptr);
  EXPECT_TRUE(FindEmbeddedResource(3, 224));
}

}  // namespace
