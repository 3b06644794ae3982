// Our own options, which start with two dashes and are taken out of the
// arguments before the screen-saver switches are read:
// "oceloft /t --frames 60" is the test window for 60 frames.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct RunOptions {
  long frames = 0;              // --frames N: end in order after N frames (0: no limit)
  bool fixedStep = false;       // --step-ms MS: every frame gets MS milliseconds
  float stepMs = 0.0f;
  std::string screenshot;       // --screenshot FILE: the last frame presented, as PNG
  bool seedFixed = false;       // --seed N: the bubble emitters' seed
  unsigned int seed = 0;
  bool clockFixed = false;      // --clock HH:MM:SS: the clock shows this time
  int clockHour = 0, clockMinute = 0, clockSecond = 0;
  int windowWidth = 600;        // --window-size WxH: the test window's client area
  int windowHeight = 400;
  bool log = false;             // --log: the log switch on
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
