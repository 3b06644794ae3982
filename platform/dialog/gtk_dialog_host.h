// The GTK host behind DialogBoxIndirectParam (see dialog_box.h).
#pragma once

#include "platform/dialog/dialog_template.h"

// True when GTK can open windows on a display (checked once).
bool GtkDialogsAvailable();

INT RunGtkDialog(const DialogTemplate& dialog, HWND owner, DialogProc procedure, LPARAM initParam);

// Handles for dialogs that have no X window (headless ones, or GTK on
// another backend): far above the ids X hands out.
HWND NextDialogHandle();
