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

int HexDigit(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The first number at or after `p`, or 0: decimal, or hexadecimal after
// "0x" (X tools write window ids that way). Handles are X window ids;
// digits beyond what a handle holds saturate instead of overflowing.
HWND ReadWindowHandle(const char* p) {
  while (*p != '\0' && !IsDigit(*p)) ++p;
  HWND value = 0;
  constexpr HWND kLimit = 0xFFFFFFFFull;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexDigit(p[2]) >= 0) {
    for (p += 2; HexDigit(*p) >= 0; ++p) {
      value = value * 16 + static_cast<HWND>(HexDigit(*p));
      if (value > kLimit) value = kLimit;
    }
    return value;
  }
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
    case 'A': parentWindow = ReadWindowHandle(rest); return ChangePassword;
    case 'c':
    case 'C': parentWindow = ReadWindowHandle(rest); return Configure;
    case 'p':
    case 'P': parentWindow = ReadWindowHandle(rest); return Preview;
    case 't':
    case 'T': return TestWindow;
    default: return FullScreen;
  }
}
