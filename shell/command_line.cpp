#include "shell/command_line.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The program path is skipped whole when quoted, otherwise up to its first blank.
const char* SkipProgramPath(const char* p) {
  if (*p == '"') {
    ++p;
    while (*p != '\0' && *p != '"') ++p;
    if (*p == '"') ++p;
    return p;
  }
  while (*p != '\0' && *p != ' ') ++p;
  if (*p == ' ') ++p;
  return p;
}

// The first decimal number at or after `p`, or 0. Handles are X window
// ids; digits beyond what a handle holds saturate instead of overflowing.
HWND ReadWindowHandle(const char* p) {
  while (*p != '\0' && !IsDigit(*p)) ++p;
  HWND value = 0;
  constexpr HWND kLimit = 0xFFFFFFFFull;
  for (; IsDigit(*p); ++p) {
    value = value * 10 + static_cast<HWND>(*p - '0');
    if (value > kLimit) value = kLimit;
  }
  return value;
}

}  // namespace

SaverMode ParseSaverCommandLine(const char* text, HWND& parentWindow) {
  parentWindow = 0;
  if (text == nullptr) return Configure;
  const char* p = SkipProgramPath(text);
  while (*p != '\0' && *p != '/' && *p != '-') ++p;
  if (*p == '\0') return Configure;
  ++p;
  const char letter = *p;
  const char* rest = letter == '\0' ? p : p + 1;
  switch (letter) {
    case 'a':
    case 'A':
      parentWindow = ReadWindowHandle(rest);
      return ChangePassword;
    case 'c':
    case 'C':
      parentWindow = ReadWindowHandle(rest);
      return Configure;
    case 'p':
    case 'P':
      parentWindow = ReadWindowHandle(rest);
      return Preview;
    case 't':
    case 'T':
      return TestWindow;
    default:
      return FullScreen;
  }
}
