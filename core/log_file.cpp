/*
 * Writes a text log through one stream and flushes after each line, so lines already written
 * survive a crash of the program. Write and Close do nothing until Open has succeeded, because
 * both test isOpen.
 */
#include "core/log_file.h"

#include "platform/msgbox/message_box.h"

namespace {

void WriteLine(std::ofstream& stream, const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\n') {
      stream << "\r\n";
    } else {
      stream << *p;
    }
  }
  stream << "\r\n";
  stream.flush();
}

}  // namespace

void LogFile::Open(const char* fileName) {
  if (!enabled) return;
  // Opening again closes the earlier file without its closing lines.
  isOpen = false;
  if (stream.is_open()) stream.close();
  stream.clear();
  // Binary, so that the line ends are exactly the CR LF we write.
  stream.open(fileName, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!stream.is_open()) {
    MessageBoxA(0, "Warning", "Cant create log  file", MB_OK);
    return;
  }
  WriteLine(stream, "Log started");
  WriteLine(stream, "");
  // Set last, so a failed open leaves it false.
  isOpen = true;
}

void LogFile::Write(const char* text) {
  if (!enabled || !isOpen) return;
  WriteLine(stream, text);
}

void LogFile::Close() {
  if (!enabled || !isOpen) return;
  WriteLine(stream, "");
  WriteLine(stream, "Log finished");
  stream.close();
  isOpen = false;
}
