#include "platform/msgbox/message_box.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/msgbox/gtk_module.h"
#include "platform/system/quit_signals.h"

namespace {

bool DialogsSuppressed() {
  const char* value = std::getenv("OCELOFT_NO_DIALOGS");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

bool DisplayPresent() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && display[0] != '\0';
}

void PrintBox(const char* text, const char* caption) {
  std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
  std::fflush(stderr);
}

}  // namespace

INT MessageBoxA(HWND, const char* text, const char* caption, UINT style) {
  if (QuitSignalReceived()) return IDOK;  // the process is on its way out
  using ShowBox = INT (*)(const char* text, const char* caption, UINT style);
  // GTK is brought up lazily, once, and only when a box must really show.
  ShowBox show = nullptr;
  if (!DialogsSuppressed() && DisplayPresent()) show = reinterpret_cast<ShowBox>(GtkModuleEntry(kGtkMessageBox));
  if (show == nullptr) {
    PrintBox(text, caption);
    return IDOK;
  }
  return show(text, caption, style);
}
