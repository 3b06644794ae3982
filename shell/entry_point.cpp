#include "shell/entry_point.h"

#include <cstdio>

#include "platform/resources/resources.h"
#include "platform/system/process_command_line.h"
#include "platform/window/quit_signals.h"
#include "shell/run_options.h"
#include "shell/screen_saver_base.h"

int RunSaverProcess(ScreenSaverBase& saver, int argc, char** argv) {
  const ParsedArguments arguments = ParseArguments(argc, argv);
  const char* program = argc > 0 ? argv[0] : "oceloft";
  switch (arguments.outcome) {
    case ParsedArguments::ShowHelp:
      PrintHelp(stdout, program);
      return 0;
    case ParsedArguments::ShowVersion:
      std::printf("oceloft %s\n", OCELOFT_VERSION);
      return 0;
    case ParsedArguments::BadUsage:
      std::fprintf(stderr, "%s: %s\n", program, arguments.problem.c_str());
      PrintUsage(stderr, program);
      return 2;
    case ParsedArguments::Run:
      break;
  }

  // Before SDL starts, so that it leaves SIGTERM and SIGINT to us.
  InstallQuitSignals();
  SetCommandLineA(JoinCommandLine(arguments.saverArguments));
  saver.runOptions = arguments.options;
  saver.Initialize(GetModuleHandleA(nullptr));
  saver.Run();
  return 0;
}
