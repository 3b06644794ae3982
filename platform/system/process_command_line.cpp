/*
 * Builds one text from separate arguments and keeps the process-wide copy that readers get a
 * pointer into.
 */
#include "platform/system/process_command_line.h"

namespace {

std::string g_commandLine;

}  // namespace

std::string JoinCommandLine(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& argument : arguments) {
    if (!text.empty()) text += ' ';
    // The arguments saver, a b and an empty one give: saver "a b" ""
    if (argument.empty() || argument.find_first_of(" \t") != std::string::npos) {
      text += '"';
      text += argument;
      text += '"';
    } else {
      text += argument;
    }
  }
  return text;
}

void SetCommandLineA(const std::string& text) { g_commandLine = text; }

// Points into the global string, so a later SetCommandLineA can invalidate it.
const char* GetCommandLineA() { return g_commandLine.c_str(); }
