// Running a modal dialog. With a display, the dialog is a GTK window
// built from its control table; without one, or with OCELOFT_NO_DIALOGS
// set, or while a test has installed a driver, the headless host runs it:
// the driver plays the user, and a dialog nobody drives is cancelled at
// once, so no run ever waits for a person.
#pragma once

#include <functional>

#include "platform/dialog/dialog_template.h"

class HeadlessDialog;

// Shows the dialog, delivers WM_INITDIALOG with initParam, then the user's
// actions, until the procedure calls EndDialog; returns its result. The
// owner is a dialog handle (DialogControls::Handle) or 0.
INT DialogBoxIndirectParam(const DialogTemplate& dialog, HWND owner, DialogProc procedure, LPARAM initParam);

// Tests: every dialog opened from now on runs headless and is handed to the
// driver after WM_INITDIALOG; an empty driver restores the default choice.
using HeadlessDialogDriver = std::function<void(HeadlessDialog&)>;
void SetHeadlessDialogDriver(HeadlessDialogDriver driver);
