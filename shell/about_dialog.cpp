// The About box: the product name, a picture and the credits; OK or
// Escape close it.
#include "platform/dialog/dialog_box.h"
#include "shell/config_dialog.h"
#include "shell/dialog_templates.h"
#include "shell/screen_saver_base.h"

LRESULT AboutDialogProc(DialogControls& dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    dialog.EndDialog(LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

// Owned by the configuration dialog, which is `mainWindow` while it is open.
INT ScreenSaverBase::ShowAboutDialog() {
  return DialogBoxIndirectParam(kAboutDialogTemplate, mainWindow, AboutDialogProc, 0);
}
