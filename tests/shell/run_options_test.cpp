#include "shell/run_options.h"

#include <gtest/gtest.h>

namespace {

ParsedArguments Parse(std::vector<const char*> argv) {
  argv.insert(argv.begin(), "oceloft");
  return ParseArguments(static_cast<int>(argv.size()), argv.data());
}

TEST(RunOptions, EveryOptionInBothSpellings) {
  const ParsedArguments parsed = Parse({"/t", "--frames", "120", "--step-ms=33", "--seed", "1", "--clock",
                                        "09:05:07", "--screenshot", "a.png", "--window-size=800x600", "--log"});
  ASSERT_EQ(parsed.outcome, ParsedArguments::Run);
  const RunOptions& o = parsed.options;
  EXPECT_EQ(o.frames, 120);
  EXPECT_TRUE(o.fixedStep);
  EXPECT_FLOAT_EQ(o.stepMs, 33.0f);
  EXPECT_TRUE(o.seedFixed);
  EXPECT_EQ(o.seed, 1u);
  EXPECT_TRUE(o.clockFixed);
  EXPECT_EQ(o.clockHour * 10000 + o.clockMinute * 100 + o.clockSecond, 90507);
  EXPECT_EQ(o.screenshot, "a.png");
  EXPECT_EQ(o.windowWidth, 800);
  EXPECT_EQ(o.windowHeight, 600);
  EXPECT_TRUE(o.log);
  EXPECT_EQ(parsed.saverArguments, (std::vector<std::string>{"oceloft", "/t"}));
}

TEST(RunOptions, DefaultsWithoutOptions) {
  const ParsedArguments parsed = Parse({"/s"});
  EXPECT_EQ(parsed.outcome, ParsedArguments::Run);
  EXPECT_EQ(parsed.options.frames, 0);
  EXPECT_FALSE(parsed.options.fixedStep || parsed.options.seedFixed || parsed.options.clockFixed || parsed.options.log);
  EXPECT_EQ(parsed.options.windowWidth, 600);
  EXPECT_EQ(parsed.options.windowHeight, 400);
}

TEST(RunOptions, HelpVersionAndBadUsage) {
  EXPECT_EQ(Parse({"/s", "--help"}).outcome, ParsedArguments::ShowHelp);
  EXPECT_EQ(Parse({"--version"}).outcome, ParsedArguments::ShowVersion);
  const std::vector<std::vector<const char*>> bad = {
      {"--bogus"},          {"--"},
      {"--frames"},         {"--frames", "0"},
      {"--frames", "-3"},   {"--frames", "12x"},
      {"--step-ms", "-1"},  {"--step-ms", "nan"},
      {"--clock", "24:00:00"}, {"--clock", "9:05:07"},
      {"--window-size", "800"}, {"--window-size", "0x600"},
      {"--seed", "4294967296"}, {"--screenshot="},
      {"--log=yes"},        {"--help=1"},
  };
  for (const auto& argv : bad) {
    const ParsedArguments parsed = Parse(argv);
    EXPECT_EQ(parsed.outcome, ParsedArguments::BadUsage) << argv[0];
    EXPECT_FALSE(parsed.problem.empty());
  }
}

}  // namespace
