#include "shell/command_line.h"

#include <gtest/gtest.h>

#include "platform/system/process_command_line.h"
#include "shell/run_options.h"

namespace {

struct CommandLineCase {
  const char* text;
  SaverMode mode;
  HWND parent;
};

TEST(ParseSaverCommandLine, ModesAndParentWindows) {
  const CommandLineCase cases[] = {
      {"oceloft", Configure, 0},
      {"", Configure, 0},
      {"oceloft /s", FullScreen, 0},
      {"oceloft /S", FullScreen, 0},
      {"oceloft -s", FullScreen, 0},
      {"oceloft /x", FullScreen, 0},
      {"oceloft /", FullScreen, 0},
      {"oceloft -", FullScreen, 0},
      {"oceloft /p 1234", Preview, 1234},
      {"oceloft /p:1234", Preview, 1234},
      {"oceloft /P 77", Preview, 77},
      {"oceloft /p", Preview, 0},
      {"oceloft /c:1234", Configure, 1234},
      {"oceloft /c", Configure, 0},
      {"oceloft /a 1234", ChangePassword, 1234},
      {"oceloft /t", TestWindow, 0},
      {"oceloft /T 99", TestWindow, 0},
      // A quoted path is skipped whole, whatever it contains.
      {"\"/opt/my savers/oce-loft\" /p 5", Preview, 5},
      {"\"/opt/my savers/oce-loft\"", Configure, 0},
      {"\"C:\\Saver -t\\o.scr\" /c", Configure, 0},
      {"\"unterminated /s", Configure, 0},
      // An unquoted path only up to its first blank: the rest is scanned.
      {"/opt/my savers/oceloft /p 5", FullScreen, 0},
      {"/opt/oceloft /p 5", Preview, 5},
      {"oceloft-s", Configure, 0},
      // The first switch wins; the handle is the first number after its letter.
      {"oceloft /t /s", TestWindow, 0},
      {"oceloft /p x12y34", Preview, 12},
      {"oceloft /p 99999999999999999999", Preview, 0xFFFFFFFFull},
      // X tools write window ids in hex.
      {"oceloft /p 0x200001", Preview, 0x200001},
      {"oceloft /p:0X2aB", Preview, 0x2AB},
      {"oceloft /p 0xFFFFFFFFF", Preview, 0xFFFFFFFFull},
      {"oceloft /p 0x", Preview, 0},
      {"oceloft /p 0xg1", Preview, 0},
  };
  for (const CommandLineCase& c : cases) {
    HWND parent = 42;
    EXPECT_EQ(ParseSaverCommandLine(c.text, parent), c.mode) << c.text;
    EXPECT_EQ(parent, c.parent) << c.text;
  }
}

// argv as a host passes it, through our option filter and the rebuilt
// text, into the switch parser.
TEST(ParseSaverCommandLine, ArgvRebuiltIntoTheCommandLine) {
  struct ArgvCase {
    std::vector<const char*> argv;
    const char* text;
    SaverMode mode;
    HWND parent;
  };
  const ArgvCase cases[] = {
      {{"/usr/bin/oceloft"}, "/usr/bin/oceloft", Configure, 0},
      {{"/opt/my savers/oceloft", "/p", "1234"}, "\"/opt/my savers/oceloft\" /p 1234", Preview, 1234},
      {{"oceloft", "/t", "--frames", "60", "--log"}, "oceloft /t", TestWindow, 0},
      {{"oceloft", "--seed=3", "-s"}, "oceloft -s", FullScreen, 0},
      {{"oceloft", "/p 88"}, "oceloft \"/p 88\"", Preview, 88},
  };
  for (const ArgvCase& c : cases) {
    const ParsedArguments parsed = ParseArguments(static_cast<int>(c.argv.size()), c.argv.data());
    ASSERT_EQ(parsed.outcome, ParsedArguments::Run);
    const std::string text = JoinCommandLine(parsed.saverArguments);
    EXPECT_EQ(text, c.text);
    HWND parent = 0;
    EXPECT_EQ(ParseSaverCommandLine(text.c_str(), parent), c.mode) << text;
    EXPECT_EQ(parent, c.parent) << text;
  }
}

}  // namespace
