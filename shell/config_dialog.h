// The dialog procedures of the configuration dialog and the About box:
// plain functions that the dialog host calls, forwarding to the one
// application object. ScreenSaverBase::ShowConfigDialog and
// ShowAboutDialog open them.
#pragma once

#include "platform/dialog/dialog_controls.h"

LRESULT ConfigDialogProc(DialogControls& dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT AboutDialogProc(DialogControls& dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The page "Visit..." opens (a setting of the build).
extern const char* const ProductPageAddress;
