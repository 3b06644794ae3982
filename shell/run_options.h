// Our own options, which start with two dashes (one will do: "-frames 60")
// and are taken out of the arguments before the screen-saver switches are
// read: "oceloft /t --frames 60" is the test window for 60 frames. A
// single dash before one letter (or a letter and what follows a colon or
// a digit, "-c:123") is a screen-saver switch; -h and -? ask for the usage.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "shell/host_options.h"
#include "shell/setting_options.h"

struct RunOptions {
  long frames = 0;         // --frames N: end in order after N frames (0: no limit)
  bool fixedStep = false;  // --step-ms MS: every frame gets MS milliseconds
  float stepMs = 0.0f;
  std::string screenshot;  // --screenshot FILE: the last frame presented, as PNG
  bool seedFixed = false;  // --seed N: the bubble emitters' seed
  unsigned int seed = 0;
  bool clockFixed = false;  // --clock HH:MM:SS: the clock shows this time
  int clockHour = 0, clockMinute = 0, clockSecond = 0;
  int windowWidth = 600;  // --window-size WxH: the test window's client area
  int windowHeight = 400;
  bool log = false;           // --log: the log switch on
  bool headless = false;      // --headless: render off-screen, no display needed
  long maxFps = -1;           // --max-fps N: at most N frames a second (0: unpaced; -1: the display's pace)
  HostRequest host;           // --root, --window-id ID: draw in a host's window
  SettingOverrides settings;  // --show-fps, --music-volume N, ...: stored settings for this run
};

struct ParsedArguments {
  enum Outcome { Run, ShowHelp, ShowVersion, BadUsage };
  Outcome outcome = Run;
  RunOptions options;
  // argv without our options: the program path first, then the switches.
  std::vector<std::string> saverArguments;
  std::string problem;  // what was wrong, for BadUsage
};

ParsedArguments ParseArguments(int argc, const char* const* argv);

void PrintHelp(std::FILE* out, const char* program);
void PrintUsage(std::FILE* out, const char* program);
