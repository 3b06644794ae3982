// The command line comes from whoever starts the saver: any text must
// parse into a mode without reading past its end, and any argument vector
// must come apart into our options and the switches.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/command_line.h"
#include "shell/run_options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  HWND parent = 0;
  ParseSaverCommandLine(text.c_str(), parent);

  // The same bytes as arguments, split at zero bytes.
  std::vector<std::string> pieces(1, "oceloft");
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\0') {
      pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  std::vector<const char*> argv;
  for (const std::string& piece : pieces) argv.push_back(piece.c_str());
  ParseArguments(static_cast<int>(argv.size()), argv.data());
  return 0;
}
