/*
 * Turns the two host options into the id of one window, in two stages. TakeHostOption notes in a
 * HostRequest what the command line asked for; ChooseHostWindow later weighs that against the
 * environment's window and the root window. Both read ids through ParseWindowId, so the option and
 * the variable accept the same spellings.
 */
#include "shell/host_options.h"

#include <cstring>

namespace {

// Letters get their hexadecimal value whatever the base, and the last line refuses what the base
// lacks: 'a' is 10, which base 16 keeps and base 10 turns into -1.
int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

bool IsOption(const char* argument, const char* name) {
  // "--name", "-name" and "--name=value" (the last only for values).
  if (argument[0] != '-') return false;
  const char* rest = argument[1] == '-' ? argument + 2 : argument + 1;
  const std::size_t length = std::strlen(name);
  // The name has to end where the match ends, so "--rootless" is not taken for "root".
  return std::strncmp(rest, name, length) == 0 && (rest[length] == '\0' || rest[length] == '=');
}

}  // namespace

bool ParseWindowId(const std::string& text, HWND& window) {
  std::size_t at = 0;
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    at = 2;
  }
  if (at >= text.size()) return false;
  HWND value = 0;
  for (; at < text.size(); ++at) {
    const int digit = DigitValue(text[at], base);
    if (digit < 0) return false;
    value = value * static_cast<HWND>(base) + static_cast<HWND>(digit);
    // Checked after each digit, so the value is back within 32 bits before the next
    // multiplication.
    if (value > 0xFFFFFFFFull) return false;
  }
  if (value == 0) return false;
  window = value;
  return true;
}

int TakeHostOption(int argc, const char* const* argv, int at, HostRequest& request, std::string& problem) {
  const char* argument = argv[at];
  if (IsOption(argument, "root")) {
    if (std::strchr(argument, '=') != nullptr) {
      problem = std::string(argument) + " takes no value";
      return -1;
    }
    request.root = true;
    return 1;
  }
  if (!IsOption(argument, "window-id")) return 0;
  const char* equals = std::strchr(argument, '=');
  int used = 1;
  std::string value;
  if (equals != nullptr) {
    value = equals + 1;
  } else if (at + 1 < argc) {
    value = argv[at + 1];
    used = 2;
  } else {
    problem = "--window-id needs the id of a window (decimal, or hex as 0x...)";
    return -1;
  }
  if (!ParseWindowId(value, request.window)) {
    problem = "--window-id: \"" + value + "\" is not a window id (decimal, or hex as 0x...)";
    return -1;
  }
  request.windowGiven = true;
  return used;
}

HWND ChooseHostWindow(const HostRequest& request, const char* environmentWindow, HWND rootWindow,
                      std::string& problem) {
  if (request.windowGiven) return request.window;
  // A `rootWindow` of 0 passes through with `problem` still empty; PrepareHostMode words that
  // failure itself.
  if (environmentWindow == nullptr || environmentWindow[0] == '\0') return rootWindow;
  HWND window = 0;
  if (!ParseWindowId(environmentWindow, window)) {
    problem = std::string("XSCREENSAVER_WINDOW=\"") + environmentWindow + "\" is not a window id";
    return 0;
  }
  return window;
}
