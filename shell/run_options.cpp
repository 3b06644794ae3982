/*
 * Separates the saver's own options from the arguments left for the screen-saver switches.
 * ParseArguments walks the arguments once and offers each to the host options, the plain flags,
 * the setting options and finally the options named in TakesValue, whose values ApplyValue checks
 * and stores. What does not begin with two dashes, once long single-dash words have been given
 * their second, goes to saverArguments in its old order. Help, version and the first mistake end
 * the walk at once, so later arguments are not looked at.
 */
#include "shell/run_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The first character must be a digit because strtoll itself would skip blanks and take a sign.
// `value` is written only on success, so a refused text leaves the caller's number alone.
bool ReadLong(const std::string& text, long minimum, long maximum, long& value) {
  if (text.empty() || !(text[0] >= '0' && text[0] <= '9')) return false;
  errno = 0;
  char* end = nullptr;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  // errno catches a number too large for long long, and `*end` catches trailing text such as the
  // "x" in "12x".
  if (errno != 0 || *end != '\0' || parsed < minimum || parsed > maximum) return false;
  value = static_cast<long>(parsed);
  return true;
}

bool ReadMilliseconds(const std::string& text, float& value) {
  // A leading point is allowed, so ".5" is half a millisecond. Signs, blanks and words such as
  // "inf" or "nan", which strtod would accept, stop here.
  if (text.empty() || !((text[0] >= '0' && text[0] <= '9') || text[0] == '.')) return false;
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  if (*end != '\0' || !std::isfinite(parsed) || parsed < 0.0 || parsed > 1e7) return false;
  value = static_cast<float>(parsed);
  return true;
}

bool ReadClock(const std::string& text, RunOptions& options) {
  long h = 0, m = 0, s = 0;
  // Eight characters with colons at 2 and 5 leave exactly two for each field: "09:05:07" gives 9,
  // 5 and 7, while "9:05:07" is refused. The length is tested first, which keeps the two index
  // reads in range.
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return false;
  if (!ReadLong(text.substr(0, 2), 0, 23, h) || !ReadLong(text.substr(3, 2), 0, 59, m) ||
      !ReadLong(text.substr(6, 2), 0, 59, s)) {
    return false;
  }
  options.clockFixed = true;
  options.clockHour = static_cast<int>(h);
  options.clockMinute = static_cast<int>(m);
  options.clockSecond = static_cast<int>(s);
  return true;
}

bool ReadWindowSize(const std::string& text, RunOptions& options) {
  // Splits at the first small x: "800x600" gives 800 and 600. In "800x600x2" the second part is
  // "600x2", which ReadLong refuses. The limit of 16384 a side is only a first sieve;
  // TestWindowFitsDevice compares the size with the real device.
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  long w = 0, h = 0;
  if (!ReadLong(text.substr(0, x), 1, 16384, w) || !ReadLong(text.substr(x + 1), 1, 16384, h)) return false;
  options.windowWidth = static_cast<int>(w);
  options.windowHeight = static_cast<int>(h);
  return true;
}

// Applies one option that takes a value; false when the value is not valid.
bool ApplyValue(const std::string& name, const std::string& value, RunOptions& options) {
  if (name == "--frames") return ReadLong(value, 1, 1000000000L, options.frames);
  if (name == "--step-ms") {
    // A step of 0 is valid, so the flag and not the number tells whether the step is fixed.
    options.fixedStep = ReadMilliseconds(value, options.stepMs);
    return options.fixedStep;
  }
  if (name == "--screenshot") {
    options.screenshot = value;
    return !value.empty();
  }
  if (name == "--seed") {
    long seed = 0;
    if (!ReadLong(value, 0, 0xFFFFFFFFL, seed)) return false;
    options.seedFixed = true;
    options.seed = static_cast<unsigned int>(seed);
    return true;
  }
  if (name == "--clock") return ReadClock(value, options);
  // Here 0 is a real choice (unpaced), unlike in --frames. The default of -1 cannot be typed,
  // since ReadLong takes no sign.
  if (name == "--max-fps") return ReadLong(value, 0, 10000, options.maxFps);
  if (name == "--window-size") return ReadWindowSize(value, options);
  return false;
}

// This list and the branches of ApplyValue must name the same options. A name missing here is
// reported as unknown; one missing there has every value called bad.
bool TakesValue(const std::string& name) {
  static const char* const kNames[] = {"--frames", "--step-ms",     "--screenshot", "--seed",
                                       "--clock",  "--window-size", "--max-fps"};
  for (const char* known : kNames) {
    if (name == known) return true;
  }
  return false;
}

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "-help", "-frames": one dash before a word is our option too. One letter,
// or a letter followed by anything but another letter or a dash ("-s",
// "-c:123", "-p5"), stays a screen-saver switch.
bool IsLongSingleDash(const std::string& argument) {
  return argument.size() >= 3 && argument[0] == '-' && IsLetter(argument[1]) &&
         (IsLetter(argument[2]) || argument[2] == '-');
}

}  // namespace

ParsedArguments ParseArguments(int argc, const char* const* argv) {
  ParsedArguments parsed;
  // The program path keeps the first place, as in argv, because main joins this list into the
  // command line that the saver reads.
  parsed.saverArguments.emplace_back(argc > 0 && argv[0] != nullptr ? argv[0] : "oceloft");
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    // IsLongSingleDash leaves one-letter arguments alone, so without this test both would be
    // passed on as screen-saver switches.
    if (argument == "-h" || argument == "-?") {
      parsed.outcome = ParsedArguments::ShowHelp;
      return parsed;
    }
    // A host's options come first: "-root" would otherwise read as the
    // screen-saver switch r.
    const int hostArguments = TakeHostOption(argc, argv, i, parsed.options.host, parsed.problem);
    if (hostArguments < 0) {
      parsed.outcome = ParsedArguments::BadUsage;
      return parsed;
    }
    if (hostArguments > 0) {
      // The loop's own step accounts for one argument: "--window-id 42" uses two, so one is added
      // here and one by the loop.
      i += hostArguments - 1;
      continue;
    }
    // "-frames" becomes "--frames". An argument that already has two dashes is unchanged, as its
    // second character is no letter.
    if (IsLongSingleDash(argument)) argument = "-" + argument;
    // Plain words go the same way as switches, so the ID after "/p" stays right behind it.
    if (argument.rfind("--", 0) != 0) {
      parsed.saverArguments.push_back(argument);
      continue;
    }
    std::string name = argument;
    std::string value;
    bool hasValue = false;
    // Only the first equals sign divides, so "--screenshot=a=b.png" keeps "a=b.png" as its value.
    const std::size_t equals = argument.find('=');
    if (equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
      hasValue = true;
    }
    // The flags take no value: with one attached, as in "--log=1", they match none of these tests
    // and go on to the checks below.
    if (name == "--help" && !hasValue) {
      parsed.outcome = ParsedArguments::ShowHelp;
      return parsed;
    }
    if (name == "--version" && !hasValue) {
      parsed.outcome = ParsedArguments::ShowVersion;
      return parsed;
    }
    if (name == "--log" && !hasValue) {
      parsed.options.log = true;
      continue;
    }
    if (name == "--headless" && !hasValue) {
      parsed.options.headless = true;
      continue;
    }
    // Gets both places a value can stand, after the equals sign or in the next argument, with null
    // for one that is absent. The result follows TakeHostOption: negative for a mistake, 0 for not
    // its option, else the arguments used.
    const int settingArguments = TakeSettingOption(name, hasValue ? &value : nullptr,
                                                   i + 1 < argc ? argv[i + 1] : nullptr, parsed.options.settings,
                                                   parsed.problem);
    if (settingArguments < 0) {
      parsed.outcome = ParsedArguments::BadUsage;
      return parsed;
    }
    if (settingArguments > 0) {
      i += settingArguments - 1;
      continue;
    }
    if (!TakesValue(name)) {
      parsed.outcome = ParsedArguments::BadUsage;
      // Quotes argv[i] and not `name`, so the user sees the argument as typed, with its single
      // dash or its value.
      parsed.problem = "unknown option " + std::string(argv[i]);
      return parsed;
    }
    if (!hasValue) {
      if (i + 1 >= argc) {
        parsed.outcome = ParsedArguments::BadUsage;
        parsed.problem = name + " needs a value";
        return parsed;
      }
      // The next argument is the value whatever it looks like: in "--frames --log" the value is
      // "--log", which ApplyValue refuses.
      value = argv[++i];
    }
    if (!ApplyValue(name, value, parsed.options)) {
      parsed.outcome = ParsedArguments::BadUsage;
      parsed.problem = "bad value for " + name + ": " + value;
      return parsed;
    }
  }
  return parsed;
}

void PrintUsage(std::FILE* out, const char* program) {
  std::fprintf(out,
               "usage: %s [/c | /s | /t | /p ID | /a | --root | --window-id ID] [--headless] [--max-fps N]\n"
               "       [--frames N] [--step-ms MS] [--screenshot FILE] [--seed N] [--clock HH:MM:SS]\n"
               "       [--window-size WxH] [--log] [SETTING OPTIONS] [--help | -h | -? | --version]\n",
               program);
}

void PrintHelp(std::FILE* out, const char* program) {
  // The help opens with the same usage lines that main prints after a mistake, so a change to them
  // shows in both.
  PrintUsage(out, program);
  std::fputs(
      "\n"
      "An aquarium screen saver.\n"
      "\n"
      "Modes (one switch, '/' or '-', either case):\n"
      "  (none), /c      the configuration dialog\n"
      "  /s              full screen on every monitor\n"
      "  /t              a test window\n"
      "  /p ID           the preview inside the X window ID (decimal, or hex as 0x...)\n"
      "  /a              password change (does nothing here)\n"
      "\n"
      "In a screen-saver host's window (these come before the switches above):\n"
      "  --root          draw the aquarium into the window in $XSCREENSAVER_WINDOW,\n"
      "                  or into the root window when that is not set\n"
      "  --window-id ID  draw the aquarium into the X window ID (decimal, or hex as 0x...)\n"
      "                  (also -root and -window-id; SIGTERM ends the saver)\n"
      "\n"
      "Options (one dash will do: -frames 60):\n"
      "  --headless           render off-screen, without a display (as SDL_VIDEODRIVER=offscreen);\n"
      "                       boxes and dialogs then go to standard error\n"
      "  --max-fps N          at most N frames a second; 0 draws as fast as it can (default: the\n"
      "                       monitor's refresh rate, 30 on a software renderer)\n"
      "  --frames N           end in order after N frames\n"
      "  --step-ms MS         every frame advances MS milliseconds instead of the clock's time;\n"
      "                       frames then go out unpaced\n"
      "  --screenshot FILE    write the last frame shown as a PNG file\n"
      "  --seed N             seed the bubbles with N instead of the time\n"
      "  --clock HH:MM:SS     the clock shows this fixed time\n"
      "  --window-size WxH    client size of the test window (default 600x400)\n"
      "  --log                write Saver_Log.txt or Config_Log.txt in the current folder\n"
      "  --help, --version    this text; the version\n"
      "\n"
      "Without a reachable X display (DISPLAY) the saver says so and exits, unless --headless\n"
      "or SDL_VIDEODRIVER=offscreen asks for off-screen rendering. SIGTERM, SIGINT and SIGHUP\n"
      "end it in order at any moment.\n",
      out);
  PrintSettingOptionsHelp(out);
}
