#include "platform/window/power_events.h"

#include <gio/gio.h>

namespace power_events {
namespace {

constexpr const char* kLoginService = "org.freedesktop.login1";
constexpr const char* kLoginPath = "/org/freedesktop/login1";
constexpr const char* kLoginManager = "org.freedesktop.login1.Manager";

struct Listener {
  bool started = false;
  // A context of our own: the signal is handled when the message pump asks,
  // on its thread, whatever else (a GTK box) runs the default one.
  GMainContext* context = nullptr;
  GDBusConnection* bus = nullptr;
  bool suspendAnnounced = false;
};

Listener& TheListener() {
  static Listener listener;
  return listener;
}

void OnPrepareForSleep(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                       gpointer) {
  gboolean sleeping = FALSE;
  if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)"))) g_variant_get(parameters, "(b)", &sleeping);
  if (sleeping) TheListener().suspendAnnounced = true;
}

}  // namespace

void Listen() {
  Listener& listener = TheListener();
  if (listener.started) return;
  listener.started = true;
  listener.context = g_main_context_new();
  g_main_context_push_thread_default(listener.context);
  GError* error = nullptr;
  listener.bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
  if (listener.bus != nullptr) {
    // A bus that goes away must not take the saver with it.
    g_dbus_connection_set_exit_on_close(listener.bus, FALSE);
    g_dbus_connection_signal_subscribe(listener.bus, kLoginService, kLoginManager, "PrepareForSleep", kLoginPath,
                                       nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnPrepareForSleep, nullptr, nullptr);
  }
  if (error != nullptr) g_error_free(error);  // no system bus: no announcements
  g_main_context_pop_thread_default(listener.context);
}

bool TakeSuspendAnnouncement() {
  Listener& listener = TheListener();
  if (listener.context == nullptr) return false;
  while (g_main_context_iteration(listener.context, FALSE)) {
  }
  const bool announced = listener.suspendAnnounced;
  listener.suspendAnnounced = false;
  return announced;
}

}  // namespace power_events
