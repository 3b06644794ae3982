#include "shell/entry_point.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/d3d8/frame_pacing.h"
#include "platform/resources/resources.h"
#include "platform/system/process_command_line.h"
#include "platform/system/quit_signals.h"
#include "platform/window/x11_display.h"
#include "shell/command_line.h"
#include "shell/run_options.h"
#include "shell/screen_saver_base.h"

namespace {

bool OffscreenAsked() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  return driver != nullptr && std::strcmp(driver, "offscreen") == 0;
}

// --headless is SDL's off-screen driver, and boxes and dialogs that go to
// standard error instead of a display.
void UseHeadless() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("OCELOFT_NO_DIALOGS", "1", 1);
}

constexpr unsigned kDisplayAnswerSeconds = 10;
char g_noAnswer[160];

void GiveUpOnDisplay(int) {
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, g_noAnswer, std::strlen(g_noAnswer));
  _exit(1);
}

// Opens the window layer's connection. A server that takes the connection
// and never answers would hold the process forever: after a while the
// saver says so, and until then a quit signal ends it at once.
bool DisplayAnswers() {
  const char* display = std::getenv("DISPLAY");
  std::snprintf(g_noAnswer, sizeof g_noAnswer, "oceloft: cannot open display \"%.100s\" (no answer in %u s)\n",
                display != nullptr ? display : "", kDisplayAnswerSeconds);
  struct sigaction giveUp = {}, previous = {};
  giveUp.sa_handler = GiveUpOnDisplay;
  sigemptyset(&giveUp.sa_mask);
  sigaction(SIGALRM, &giveUp, &previous);
  SetQuitSignalsImmediate(true);
  alarm(kDisplayAnswerSeconds);
  const bool answered = x11::Available();
  alarm(0);
  SetQuitSignalsImmediate(false);
  sigaction(SIGALRM, &previous, nullptr);
  return answered;
}

// Every mode but the password change shows something on the X display.
// Without one, and without off-screen rendering asked for, the run would
// be invisible: say so instead. False after printing the reason.
bool DisplayReachable(SaverMode mode) {
  if (mode == ChangePassword || OffscreenAsked()) return true;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver != nullptr && driver[0] != '\0' && std::strcmp(driver, "x11") != 0) return true;  // SDL's business
  if (DisplayAnswers()) return true;
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || display[0] == '\0') {
    std::fprintf(stderr, "oceloft: cannot open display (DISPLAY is not set; --headless renders off-screen)\n");
  } else {
    std::fprintf(stderr, "oceloft: cannot open display \"%s\"\n", display);
  }
  return false;
}

// --max-fps when given; otherwise fixed steps (tests, renders) go as fast
// as they can and everything else at the display's pace.
long FrameRateLimitOf(const RunOptions& options) {
  if (options.maxFps >= 0) return options.maxFps;
  return options.fixedStep ? 0 : d3d8::kDisplayPace;
}

}  // namespace

int RunSaverProcess(ScreenSaverBase& saver, int argc, char** argv) {
  // First of all, so that no state of the process ever ignores them, and
  // before SDL starts, so that it leaves them to us.
  InstallQuitSignals();
  const ParsedArguments arguments = ParseArguments(argc, argv);
  const char* program = argc > 0 ? argv[0] : "oceloft";
  switch (arguments.outcome) {
    case ParsedArguments::ShowHelp: PrintHelp(stdout, program); return 0;
    case ParsedArguments::ShowVersion: std::printf("oceloft %s\n", OCELOFT_VERSION); return 0;
    case ParsedArguments::BadUsage:
      std::fprintf(stderr, "%s: %s\n", program, arguments.problem.c_str());
      PrintUsage(stderr, program);
      return 2;
    case ParsedArguments::Run: break;
  }

  if (arguments.options.headless) UseHeadless();
  const std::string commandLine = JoinCommandLine(arguments.saverArguments);
  HWND parent = 0;
  if (!DisplayReachable(ParseSaverCommandLine(commandLine.c_str(), parent))) return 1;

  d3d8::SetFrameRateLimit(FrameRateLimitOf(arguments.options));
  SetCommandLineA(commandLine);
  saver.runOptions = arguments.options;
  saver.Initialize(GetModuleHandleA(nullptr));
  saver.Run();
  EndProcessAfterQuitSignal(saver.exitCode);
  return saver.exitCode;
}
