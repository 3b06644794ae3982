// Boxes and dialogs are drawn by GTK, whose sixty-odd shared libraries
// would otherwise be loaded and relocated at every start, full screen and
// host mode included, where none of them is ever used. They live in a
// shared object of their own, liboceloft_gtk.so, which the program loads
// the first time a box or a dialog must really show. The object reaches
// back into the program only through GtkModuleHost.
#pragma once

#include "platform/win32/win32.h"

// What the module asks of the program.
struct GtkModuleHost {
  int (*quitSignalNumber)();      // QuitSignalNumber: non-zero once a quit signal came
  int (*quitSignalDescriptor)();  // QuitSignalDescriptor: readable once a quit signal came
};

// The module's exports, found by name. kGtkModuleStart is
// bool (const GtkModuleHost*): brings GTK up, false without a display.
inline constexpr const char kGtkModuleStart[] = "OceloftGtkStart";
// INT (const char* text, const char* caption, UINT style): a modal box.
inline constexpr const char kGtkMessageBox[] = "OceloftGtkMessageBox";
// The dialog host (platform/dialog/gtk_dialog_host.h).
inline constexpr const char kGtkRunDialog[] = "OceloftGtkRunDialog";

// The program's side: the export `name` of the started module; null when
// the module is missing or GTK cannot come up. The first call loads it.
void* GtkModuleEntry(const char* name);

// The module's side: the host it was started with.
const GtkModuleHost& GtkHost();
