// The GTK host behind DialogBoxIndirectParam (see dialog_box.h). It lives
// in the GTK module (platform/msgbox/gtk_module.h), whose export
// kGtkRunDialog is a GtkRunDialog.
#pragma once

#include "platform/dialog/dialog_template.h"

// What the dialog host asks of the program besides the module's host.
struct GtkDialogServices {
  // The bytes of a bitmap resource (a whole .bmp file); false when absent.
  bool (*findBitmap)(INT id, const BYTE** data, DWORD* size);
  // A handle for a dialog without an X window (GTK on another backend).
  HWND (*nextDialogHandle)();
};

using GtkRunDialog = INT (*)(const DialogTemplate& dialog, HWND owner, DialogProc procedure, LPARAM initParam,
                             const GtkDialogServices* services);

// Handles for dialogs that have no X window (headless ones, or GTK on
// another backend): far above the ids X hands out.
HWND NextDialogHandle();
