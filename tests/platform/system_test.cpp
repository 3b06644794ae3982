/*
 * Exercises the system calls the platform layer provides: the millisecond clock, temporary files,
 * dynamic libraries and starting programs. The tests work against the real system, with files kept
 * in a TempDir. Only the clock is replaced for a moment, and it is put back in the same test.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/system/dynamic_library.h"
#include "platform/system/multimedia_clock.h"
#include "platform/system/spawn.h"
#include "platform/system/temp_files.h"
#include "support/temp_dir.h"

namespace {

TEST(MultimediaClock, CountsMillisecondsForwardAndHonoursTheTestSource) {
  const DWORD before = timeGetTime();
  usleep(20000);
  const DWORD after = timeGetTime();
  // Unsigned subtraction gives the elapsed time even across a wrap: from 0xFFFFFFF0 to 5 is 21.
  // The bound leaves one millisecond for rounding.
  EXPECT_GE(static_cast<DWORD>(after - before), 19u);
  EXPECT_LT(static_cast<DWORD>(after - before), 60000u);  // forward, not wrapped (a loaded machine may be slow)

  SetClockSourceForTesting([]() -> DWORD { return 0xFFFFFFF0u; });
  EXPECT_EQ(timeGetTime(), 0xFFFFFFF0u);
  SetClockSourceForTesting(nullptr);
  EXPECT_NE(timeGetTime(), 0xFFFFFFF0u);
}

TEST(TempFiles, CreatesPrivateUniqueFilesWithThePrefix) {
  TempDir dir;
  setenv("TMPDIR", dir.path().c_str(), 1);
  char folder[MAX_PATH];
  const DWORD length = GetTempPathA(MAX_PATH, folder);
  EXPECT_EQ(std::string(folder), dir.path().string() + "/");
  EXPECT_EQ(length, dir.path().string().size() + 1);
  char tiny[2];
  // With too little room the result is the size needed, terminator included, hence one more than
  // the length.
  EXPECT_EQ(GetTempPathA(sizeof tiny, tiny), length + 1);

  char first[MAX_PATH], second[MAX_PATH];
  ASSERT_NE(GetTempFileNameA(folder, "bas", 0, first), 0u);
  ASSERT_NE(GetTempFileNameA(folder, "bas", 0, second), 0u);
  EXPECT_STRNE(first, second);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(std::string(first).rfind(std::string(folder) + "bas", 0), 0u);
  struct stat info {};
  ASSERT_EQ(stat(first, &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 0);

  EXPECT_TRUE(DeleteFileA(first));
  EXPECT_FALSE(DeleteFileA(first));
  EXPECT_EQ(GetTempFileNameA((dir.path() / "absent").c_str(), "bas", 0, first), 0u);
  // A folder name of 300 characters cannot fit in a MAX_PATH buffer of 260.
  EXPECT_EQ(GetTempFileNameA(std::string(300, 'a').c_str(), "bas", 0, first), 0u);
}

TEST(DynamicLibrary, BindsExportsByNameAndFailsCleanly) {
  HMODULE math = LoadLibraryA("libm.so.6");
  ASSERT_NE(math, nullptr);
  auto cosine = reinterpret_cast<double (*)(double)>(GetProcAddress(math, "cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_EQ(GetProcAddress(math, "NoSuchExport"), nullptr);
  EXPECT_TRUE(FreeLibrary(math));
  EXPECT_EQ(LoadLibraryA("PASSWORD.CPL"), nullptr);
  EXPECT_EQ(GetProcAddress(nullptr, "cos"), nullptr);
}

TEST(Spawn, StartsProgramsWithoutAShell) {
  TempDir dir;
  // A shell would split this name at the space and run a second command at the semicolon, creating
  // a file c.
  const std::string marker = dir.File("a b; touch c");
  const char* argv[] = {"touch", marker.c_str(), nullptr};
  ASSERT_TRUE(SpawnProgram(argv));
  // Until the program has run (a minute's deadline for a loaded machine).
  for (int i = 0; i < 6000 && access(marker.c_str(), F_OK) != 0; ++i) usleep(10000);
  EXPECT_EQ(access(marker.c_str(), F_OK), 0);  // one argument, taken literally
  // Checked after the wait, when the program has had its chance to run.
  EXPECT_NE(access(dir.File("c").c_str(), F_OK), 0);
  const char* missing[] = {"oceloft-no-such-program", nullptr};
  EXPECT_FALSE(SpawnProgram(missing));
}

}  // namespace
