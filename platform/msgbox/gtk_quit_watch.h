// In the GTK module (gtk_module.h): for the time it lives, a quit signal
// wakes the GTK main loop of this thread and runs `action` once (closing a
// box, say). The GTK loops of the boxes and dialogs keep one while they
// run, so SIGTERM, SIGINT and SIGHUP end them as promptly as they end the
// saver's own loop.
#pragma once

#include <glib-unix.h>

#include "platform/msgbox/gtk_module.h"

class GtkQuitWatch {
 public:
  using Action = void (*)(void* data);

  explicit GtkQuitWatch(Action action = nullptr, void* data = nullptr) : action_(action), data_(data) {
    const int descriptor = GtkHost().quitSignalDescriptor();
    if (descriptor >= 0) source_ = g_unix_fd_add(descriptor, G_IO_IN, Fired, this);
  }
  ~GtkQuitWatch() {
    if (source_ != 0) g_source_remove(source_);
  }
  GtkQuitWatch(const GtkQuitWatch&) = delete;
  GtkQuitWatch& operator=(const GtkQuitWatch&) = delete;

 private:
  static gboolean Fired(gint, GIOCondition, gpointer self) {
    auto* watch = static_cast<GtkQuitWatch*>(self);
    watch->source_ = 0;
    if (watch->action_ != nullptr) watch->action_(watch->data_);
    return G_SOURCE_REMOVE;
  }

  Action action_;
  void* data_;
  guint source_ = 0;
};
