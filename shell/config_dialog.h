// The dialog procedures of the configuration dialog and the About box:
// plain functions that the dialog host calls, forwarding to the one
// application object. ScreenSaverBase::ShowConfigDialog and
// ShowAboutDialog open them.
#pragma once

#include "platform/dialog/dialog_controls.h"

LRESULT ConfigDialogProc(DialogControls& dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT AboutDialogProc(DialogControls& dialog, UINT message, WPARAM wParam, LPARAM lParam);

#include <string>

// The page "Visit..." opens: the address the build names, else the
// documentation page installed beside the running program, else the page
// where this build's prefix would install it.
std::string ProductPageAddress();
// The file:// address of the documentation page that an install beside
// `executable` (PREFIX/bin/oceloft) holds, or "" when there is none.
std::string InstalledPageBeside(const std::string& executable);
