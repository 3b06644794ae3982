// The saver's plain-text trace: one line per start-up and shut-down step,
// flushed after every line, lines ending in CR LF. The switch `enabled`
// is fixed at start-up; while it is off every call does nothing.
#pragma once

#include <fstream>

class LogFile {
 public:
  // Truncates or creates `fileName` (relative names land in the current
  // directory) and writes the opening lines. A file that cannot be created
  // shows the warning box once and leaves the log closed.
  void Open(const char* fileName);
  // One line; line breaks inside `text` become CR LF as well.
  void Write(const char* text);
  // Writes the closing lines and closes the file.
  void Close();

  std::ofstream stream;
  bool isOpen = false;
  bool enabled = true;
};
