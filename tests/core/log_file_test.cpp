/*
 * Checks LogFile when it is disabled, when it writes normally and when its file can't be created.
 * The tests open, write and close inside a temporary folder, then compare the file's bytes or the
 * text on stderr, which is where the warning appears.
 */
#include "core/log_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace {

TEST(LogFile, SwitchedOffWritesNothingAndShowsNoBox) {
  TempDir dir;
  LogFile log;
  log.enabled = false;
  testing::internal::CaptureStderr();
  log.Open(dir.File("Saver_Log.txt").c_str());
  log.Write("Create Saver Window complete");
  log.Close();
  // With logging on, this missing folder would bring up the warning, so silence here shows that
  // the switch is tested first.
  log.Open(dir.File("missing/Saver_Log.txt").c_str());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(log.isOpen);
  EXPECT_FALSE(std::filesystem::exists(dir.File("Saver_Log.txt")));
}

TEST(LogFile, WritesTheWholeFileWithCrLfAndTruncatesAnOldOne) {
  TempDir dir;
  const std::string name = dir.File("Saver_Log.txt");
  // The old content is longer than the new log, so leftovers would show if Open did not truncate.
  WriteWholeFile(name, std::string(500, 'x'));
  LogFile log;
  log.Open(name.c_str());
  EXPECT_TRUE(log.isOpen);
  log.Write("Create Saver Window complete");
  log.Write("first\nsecond");
  log.Close();
  EXPECT_FALSE(log.isOpen);
  const std::string expected =
      "Log started\r\n\r\nCreate Saver Window complete\r\nfirst\r\nsecond\r\n\r\nLog finished\r\n";
  EXPECT_EQ(ReadWholeFile(name), expected);
  // Writes after Close go nowhere; a second Close adds nothing.
  log.Write("late");
  log.Close();
  EXPECT_EQ(ReadWholeFile(name), expected);
}

TEST(LogFile, UnwritableFolderShowsTheWarningOnceThenRunsWithoutLog) {
  TempDir dir;
  LogFile log;
  testing::internal::CaptureStderr();
  log.Open(dir.File("no-such-folder/Saver_Log.txt").c_str());
  log.Write("All Data Was Loaded.");
  log.Close();
  const std::string shown = testing::internal::GetCapturedStderr();
  EXPECT_EQ(shown, "[Cant create log  file] Warning\n");
  EXPECT_FALSE(log.isOpen);
}

}  // namespace
