// The entry point: our own options first, then the screen-saver command
// line rebuilt from what is left, then the application object's start-up
// and run.
#include <cstdio>

#include "platform/resources/resources.h"
#include "platform/system/process_command_line.h"
#include "platform/window/quit_signals.h"
#include "shell/aquarium_saver.h"
#include "shell/run_options.h"

namespace {

AquariumSaver g_aquarium;

}  // namespace

int main(int argc, char** argv) {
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

  g_aquarium.runOptions = arguments.options;
  g_aquarium.Initialize(GetModuleHandleA(nullptr));
  g_aquarium.Run();
  return 0;
}
