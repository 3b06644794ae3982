// The module's start and its message box (see gtk_module.h).
#include "platform/msgbox/gtk_module.h"

#include <gtk/gtk.h>

#include "platform/msgbox/gtk_quit_watch.h"

namespace {

const GtkModuleHost* host = nullptr;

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

}  // namespace

const GtkModuleHost& GtkHost() { return *host; }

extern "C" bool OceloftGtkStart(const GtkModuleHost* programHost) {
  host = programHost;
  return gtk_init_check(nullptr, nullptr);
}

extern "C" INT OceloftGtkMessageBox(const char* text, const char* caption, UINT style) {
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
