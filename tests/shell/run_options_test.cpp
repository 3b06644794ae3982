/*
 * Feeds whole command lines to ParseArguments and checks how it sorts them: options land in the
 * typed fields of RunOptions, while screen-saver switches pass through in saverArguments behind
 * the program name. The outcome tells whether the line asks to run, for help, for the version, or
 * is bad usage, and bad usage must also carry a problem text. The tests go through Parse, which
 * supplies the program name, so they list only what a user would type after it.
 */
#include "shell/run_options.h"

#include <gtest/gtest.h>

namespace {

ParsedArguments Parse(std::vector<const char*> argv) {
  // The vector is a copy, so the caller's list stays as it was; the loops below still use its size
  // and its argv[0] afterwards.
  argv.insert(argv.begin(), "oceloft");
  return ParseArguments(static_cast<int>(argv.size()), argv.data());
}

TEST(RunOptions, EveryOptionInBothSpellings) {
  const ParsedArguments parsed = Parse({"/t", "--frames", "120", "--step-ms=33", "--seed", "1", "--clock", "09:05:07",
                                        "--screenshot", "a.png", "--window-size=800x600", "--log", "--headless",
                                        "--max-fps", "24"});
  ASSERT_EQ(parsed.outcome, ParsedArguments::Run);
  const RunOptions& o = parsed.options;
  EXPECT_EQ(o.frames, 120);
  EXPECT_TRUE(o.fixedStep);
  EXPECT_FLOAT_EQ(o.stepMs, 33.0f);
  EXPECT_TRUE(o.seedFixed);
  EXPECT_EQ(o.seed, 1u);
  EXPECT_TRUE(o.clockFixed);
  // Packs the three fields into one number: 9 * 10000 + 5 * 100 + 7 = 90507.
  EXPECT_EQ(o.clockHour * 10000 + o.clockMinute * 100 + o.clockSecond, 90507);
  EXPECT_EQ(o.screenshot, "a.png");
  EXPECT_EQ(o.windowWidth, 800);
  EXPECT_EQ(o.windowHeight, 600);
  EXPECT_TRUE(o.log);
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.maxFps, 24);
  EXPECT_EQ(parsed.saverArguments, (std::vector<std::string>{"oceloft", "/t"}));
}

TEST(RunOptions, DefaultsWithoutOptions) {
  const ParsedArguments parsed = Parse({"/s"});
  EXPECT_EQ(parsed.outcome, ParsedArguments::Run);
  EXPECT_EQ(parsed.options.frames, 0);
  EXPECT_FALSE(parsed.options.fixedStep || parsed.options.seedFixed || parsed.options.clockFixed ||
               parsed.options.log || parsed.options.headless);
  // -1 tells an absent --max-fps from a given 0, which the next test shows to be a valid value.
  EXPECT_EQ(parsed.options.maxFps, -1);
  EXPECT_EQ(parsed.options.windowWidth, 600);
  EXPECT_EQ(parsed.options.windowHeight, 400);
}

// One dash before a word is one of our options; one before a letter (with
// a handle after it, or not) is a screen-saver switch.
TEST(RunOptions, SingleDashWordsAreOptionsAndLettersSwitches) {
  const ParsedArguments words = Parse({"-frames", "5", "-log", "-max-fps=0", "-s"});
  ASSERT_EQ(words.outcome, ParsedArguments::Run);
  EXPECT_EQ(words.options.frames, 5);
  EXPECT_TRUE(words.options.log);
  EXPECT_EQ(words.options.maxFps, 0);
  EXPECT_EQ(words.saverArguments, (std::vector<std::string>{"oceloft", "-s"}));
  const std::vector<std::vector<const char*>> switches = {{"-c:123"}, {"-p", "77"}, {"-p77"}, {"/S"},
                                                          {"-x"},     {"/x"},       {"-1"}};
  for (const auto& argv : switches) {
    const ParsedArguments parsed = Parse(argv);
    EXPECT_EQ(parsed.outcome, ParsedArguments::Run) << argv[0];
    // The extra entry is the program name: {"-p", "77"} must come back as three arguments, with
    // the handle kept.
    EXPECT_EQ(parsed.saverArguments.size(), argv.size() + 1) << argv[0];
  }
}

TEST(RunOptions, HelpVersionAndBadUsage) {
  for (const char* help : {"--help", "-help", "-h", "-?"}) {
    EXPECT_EQ(Parse({"/s", help}).outcome, ParsedArguments::ShowHelp) << help;
  }
  EXPECT_EQ(Parse({"--version"}).outcome, ParsedArguments::ShowVersion);
  // Some of these sit right beside a valid form: 4294967296 is one past the largest 32-bit
  // unsigned value, and 9:05:07 lacks the leading zero of the accepted 09:05:07.
  const std::vector<std::vector<const char*>> bad = {
      {"--bogus"},
      {"--"},
      {"--frames"},
      {"--frames", "0"},
      {"--frames", "-3"},
      {"--frames", "12x"},
      {"--step-ms", "-1"},
      {"--step-ms", "nan"},
      {"--clock", "24:00:00"},
      {"--clock", "9:05:07"},
      {"--window-size", "800"},
      {"--window-size", "0x600"},
      {"--seed", "4294967296"},
      {"--screenshot="},
      {"--log=yes"},
      {"--help=1"},
      {"-bogus"},
      {"-window-id-x"},
      {"--max-fps", "-1"},
      {"--max-fps", "fast"},
      {"--headless=1"},
  };
  for (const auto& argv : bad) {
    const ParsedArguments parsed = Parse(argv);
    EXPECT_EQ(parsed.outcome, ParsedArguments::BadUsage) << argv[0];
    EXPECT_FALSE(parsed.problem.empty());
  }
}

}  // namespace
