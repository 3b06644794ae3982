// The aquarium's three check boxes in the configuration dialog.
#include "aquarium/aquarium_saver.h"
#include "platform/dialog/dialog_controls.h"
#include "shell/dialog_templates.h"

// Ties the three check boxes to the saver's own flags: the boxes are filled from the members, and
// a click flips its member and sets the box from it. Nothing is stored here; SaveExtraSettings
// does that.
void AquariumSaver::InitExtraControls(DialogControls& dialog) {
  dialog.CheckButton(kBubblesBox, bubblesOn);
  dialog.CheckButton(kUseDesktopBox, useDesktop);
  dialog.CheckButton(kUnderwaterBox, underwaterOn);
  dialog.EnableControl(kUnderwaterBox, useDesktop);  // the effect is the desktop's
}

LRESULT AquariumSaver::OnExtraCommand(DialogControls& dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND) return 0;
  switch (LOWORD(wParam)) {
    case kBubblesBox:
      bubblesOn = !bubblesOn;
      dialog.CheckButton(kBubblesBox, bubblesOn);
      break;
    case kUnderwaterBox:
      underwaterOn = !underwaterOn;
      dialog.CheckButton(kUnderwaterBox, underwaterOn);
      break;
    case kUseDesktopBox:
      useDesktop = !useDesktop;
      dialog.CheckButton(kUseDesktopBox, useDesktop);
      // Only the box is disabled: underwaterOn keeps its value, so it returns as it was with the
      // desktop.
      dialog.EnableControl(kUnderwaterBox, useDesktop);
      break;
    default: break;
  }
  return 0;
}
