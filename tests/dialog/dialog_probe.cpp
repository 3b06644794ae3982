// Shows one of the saver's dialog tables on the real host with a procedure
// that fills the lists and ranges the way the saver does, answers the
// buttons and prints every message it receives, one line each, so that a
// script driving the window can check what the host delivers:
//   dialog_probe config|about
// Lines: "init", "command ID NOTIFICATION", "scroll ID CODE POSITION",
// and at the end "end RESULT" followed by "state ..." lines.
#include <cstdio>
#include <cstring>

#include "platform/dialog/dialog_box.h"
#include "shell/dialog_templates.h"

namespace {

LRESULT Procedure(DialogControls& dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      std::printf("init\n");
      dialog.SetTitle("Dialog Probe");
      const char* modes[] = {"640 x 480 32 bits", "800 x 600 32 bits", "1024 x 768 16 bits"};
      for (int i = 0; i < 3; ++i)
        dialog.SetListItemData(kVideoModeList, dialog.AddListItem(kVideoModeList, modes[i]), 10 + i);
      dialog.SetListSelection(kVideoModeList, 1);
      dialog.SetListItemData(kAntialiasingList, dialog.AddListItem(kAntialiasingList, "None"), 0);
      dialog.SetListItemData(kAntialiasingList, dialog.AddListItem(kAntialiasingList, "2 samples"), 1);
      dialog.SetListSelection(kAntialiasingList, 0);
      dialog.SetTrackbarRange(kMasterVolumeTrackbar, 1, 100);
      dialog.SetTrackbarPageSize(kMasterVolumeTrackbar, 10);
      dialog.SetTrackbarPosition(kMasterVolumeTrackbar, 30);
      dialog.SetTrackbarRange(kGammaTrackbar, 10, 200);
      dialog.SetTrackbarPageSize(kGammaTrackbar, 1);
      dialog.SetTrackbarPosition(kGammaTrackbar, 100);
      dialog.CheckButton(kEnableMusicBox, true);
      dialog.CheckButton(kClock12hRadio, true);
      dialog.EnableControl(kUnderwaterBox, false);
      break;
    }
    case WM_COMMAND: {
      INT id = LOWORD(wParam);
      std::printf("command %d %d\n", id, HIWORD(wParam));
      if (id == kVideoModeList && HIWORD(wParam) == CBN_SELENDOK) {
        INT index = dialog.GetListSelection(id);
        std::printf("selected %d data %ld\n", index, static_cast<long>(dialog.GetListItemData(id, index)));
      }
      if (id == IDOK || id == IDCANCEL) {
        for (INT box :
             {kUseDesktopSettingsBox, kEnableMusicBox, kEnableSfxBox, kShowFpsBox, kClock24hRadio, kClock12hRadio})
          std::printf("state %d checked %d\n", box, dialog.IsButtonChecked(box) ? 1 : 0);
        for (INT bar : {kMasterVolumeTrackbar, kGammaTrackbar})
          std::printf("state %d position %d\n", bar, dialog.GetTrackbarPosition(bar));
        std::printf("state %d selection %d\n", kVideoModeList, dialog.GetListSelection(kVideoModeList));
        dialog.EndDialog(id);
      }
      break;
    }
    case WM_HSCROLL:
      std::printf("scroll %ld %d %d\n", static_cast<long>(lParam), LOWORD(wParam), HIWORD(wParam));
      break;
  }
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const DialogTemplate& dialog = (argc > 1 && std::strcmp(argv[1], "about") == 0) ? kAboutDialogTemplate
                                                                                  : kConfigDialogTemplate;
  INT result = DialogBoxIndirectParam(dialog, 0, Procedure, 0);
  std::printf("end %d\n", result);
  return 0;
}
