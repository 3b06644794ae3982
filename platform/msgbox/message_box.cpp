#include "platform/msgbox/message_box.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/msgbox/gtk_quit_watch.h"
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

// GTK is brought up lazily, once, and only when a box must really show.
bool GtkReady() {
  static const bool ready = gtk_init_check(nullptr, nullptr);
  return ready;
}

GtkMessageType MessageTypeOf(UINT style) {
  switch (style & 0xF0) {
    case MB_ICONERROR: return GTK_MESSAGE_ERROR;
    case MB_ICONWARNING: return GTK_MESSAGE_WARNING;
    case MB_ICONINFORMATION: return GTK_MESSAGE_INFO;
    default: return GTK_MESSAGE_OTHER;
  }
}

// A quit signal closes the box as its button would.
void CloseBox(void* box) { gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_CLOSE); }

void PrintBox(const char* text, const char* caption) {
  std::fprintf(stderr, "[%s] %s\n", caption ? caption : "", text ? text : "");
  std::fflush(stderr);
}

}  // namespace

INT MessageBoxA(HWND, const char* text, const char* caption, UINT style) {
  if (QuitSignalReceived()) return IDOK;  // the process is on its way out
  if (DialogsSuppressed() || !DisplayPresent() || !GtkReady()) {
    PrintBox(text, caption);
    return IDOK;
  }
  GtkWidget* box = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, MessageTypeOf(style), GTK_BUTTONS_OK, "%s",
                                          text ? text : "");
  gtk_window_set_title(GTK_WINDOW(box), caption ? caption : "");
  gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
  {
    GtkQuitWatch watch(CloseBox, box);
    gtk_dialog_run(GTK_DIALOG(box));
  }
  gtk_widget_destroy(box);
  // Let GTK finish unmapping the box before the caller goes on.
  while (gtk_events_pending()) gtk_main_iteration();
  return IDOK;
}
