// The configuration dialog: it edits `settings` and the aquarium's
// switches in memory and writes them to the registry only on OK.
#include "shell/config_dialog.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "graphics/adapter_list.h"
#include "platform/dialog/dialog_box.h"
#include "platform/system/spawn.h"
#include "shell/dialog_templates.h"
#include "shell/screen_saver_base.h"

// FillDialogControls addresses the lists by the adapter code's ids and OnListPick by the dialog's,
// so a difference would leave picks unhandled.
static_assert(kVideoModeList == kVideoModeListId && kAntialiasingList == kAntialiasingListId,
              "the adapter list fills the dialog's own lists");

// Two steps up from the executable give the prefix: /usr/bin/x gives /usr. A bare name has no
// prefix and yields "". The error_code overload turns a failed file check into "" as well, instead
// of an exception.
std::string InstalledPageBeside(const std::string& executable) {
  const std::filesystem::path prefix = std::filesystem::path(executable).parent_path().parent_path();
  const std::filesystem::path page = prefix / OCELOFT_DOC_DIR / "index.html";
  std::error_code error;
  if (prefix.empty() || !std::filesystem::is_regular_file(page, error)) return "";
  return "file://" + page.lexically_normal().string();
}

std::string ProductPageAddress() {
  if (*OCELOFT_PRODUCT_PAGE) return OCELOFT_PRODUCT_PAGE;
  std::error_code error;
  // The host's libexec entry is a link to bin/oceloft: the link's target
  // is what /proc/self/exe names.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  // A failed link read and a missing page both end as an empty string, so both fall through to
  // OCELOFT_INSTALLED_PAGE.
  std::string page = error ? "" : InstalledPageBeside(self.string());
  return page.empty() ? OCELOFT_INSTALLED_PAGE : page;
}

// The dialog host takes a plain function, so this one passes each message to the member of the
// same name; g_screenSaver must be set before the dialog opens.
LRESULT ConfigDialogProc(DialogControls& dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  return g_screenSaver->ConfigDialogProc(dialog, message, wParam, lParam);
}

INT ScreenSaverBase::ShowConfigDialog() {
  // The leading :: picks the free function; inside the class the bare name would find the member,
  // which can't serve as a plain function pointer.
  return DialogBoxIndirectParam(kConfigDialogTemplate, mainWindow, ::ConfigDialogProc, 0);
}

namespace {

void ShowGamma(DialogControls& dialog, BYTE gamma) {
  char text[32];
  std::snprintf(text, sizeof text, "Gamma Control: %i%%", gamma);
  dialog.SetControlText(kGammaLabel, text);
}

// Music and effects share one volume, so its trackbar and label are disabled only when both are
// off.
void EnableVolume(DialogControls& dialog, const SaverSettings& settings) {
  const bool sound = settings.Music || settings.SFX;
  dialog.EnableControl(kMasterVolumeTrackbar, sound);
  dialog.EnableControl(kMasterVolumeLabel, sound);
}

// Stored values are taken as they are (a saver run uses them so); the
// dialog brings them into its trackbars' ranges first, so that what it
// shows is what OK stores.
void KeepInDialogRanges(SaverSettings& settings) {
  // A stored volume of 0 becomes 1 and 250 becomes 100; a gamma of 5 becomes 10. These limits must
  // match the trackbar ranges set in InitConfigControls.
  settings.MusicVolume = std::clamp<DWORD>(settings.MusicVolume, 1, 100);
  settings.GmCntrl = std::clamp<BYTE>(settings.GmCntrl, 10, 200);
}

}  // namespace

// Copies settings into the controls and derives which of them are enabled, so it must run again
// whenever settings is replaced as a whole. The clamping comes first because the trackbars and the
// gamma label show the clamped values.
void ScreenSaverBase::InitConfigControls(DialogControls& dialog) {
  KeepInDialogRanges(settings);
  dialog.CheckButton(kShowFpsBox, settings.ShowFPS);
  dialog.CheckButton(kShowTimeBox, settings.ShowTime);
  dialog.CheckButton(kClock24hRadio, settings.DigClock_24H);
  dialog.CheckButton(kClock12hRadio, !settings.DigClock_24H);
  dialog.EnableControl(kClock24hRadio, settings.ShowTime);
  dialog.EnableControl(kClock12hRadio, settings.ShowTime);

  dialog.CheckButton(kExitOnMouseMoveBox, settings.ExitOnMouseMove);

  dialog.SetTrackbarRange(kGammaTrackbar, 10, 200);
  dialog.SetTrackbarPosition(kGammaTrackbar, settings.GmCntrl);
  dialog.SetTrackbarPageSize(kGammaTrackbar, 1);
  ShowGamma(dialog, settings.GmCntrl);

  dialog.CheckButton(kEnableSfxBox, settings.SFX);
  dialog.CheckButton(kEnableMusicBox, settings.Music);

  dialog.CheckButton(kUseDesktopSettingsBox, settings.UseDesktopSettings);
  // The desktop's own mode makes a chosen one pointless, so the list is disabled while the box is
  // checked; the click handler keeps the same rule.
  dialog.EnableControl(kVideoModeList, !settings.UseDesktopSettings);

  dialog.SetTrackbarRange(kMasterVolumeTrackbar, 1, 100);
  dialog.SetTrackbarPosition(kMasterVolumeTrackbar, static_cast<INT>(settings.MusicVolume));
  dialog.SetTrackbarPageSize(kMasterVolumeTrackbar, 10);
  EnableVolume(dialog, settings);
}

// mainWindow is set first because the About box uses it as its owner. Both groups of settings are
// loaded before any control is filled, since the controls are filled from them.
void ScreenSaverBase::OpenConfigDialog(DialogControls& dialog) {
  mainWindow = dialog.Handle();
  dialog.SetTitle("Oceloft Configuration");  // what the single-instance check looks for

  LoadSettings(settings);
  ResetExtraSettings();
  LoadExtraSettings();
  log.Write("Read settings from reg complete.");

  SelectSettingsMode();
  adapters.FillDialogControls(dialog);
  log.Write("Video mode controls init complete.");
  InitExtraControls(dialog);
  log.Write("Dialog controls init complete.");
  InitConfigControls(dialog);
  log.Write("Def Dialog controls init complete.");
  log.Write("Create Config Window complete.");
}

// Repeats the filling half of OpenConfigDialog with defaults in place of loaded values; without it
// the controls would go on showing the old choices. Cancel afterwards still leaves the registry as
// it was.
void ScreenSaverBase::RestoreDefaultSettings(DialogControls& dialog) {
  ResetExtraSettings();
  settings = kDefaultSettings;
  SelectSettingsMode();
  adapters.FillDialogControls(dialog);
  InitExtraControls(dialog);
  InitConfigControls(dialog);
}

// A pick in one of the two lists; false when nothing is picked.
bool ScreenSaverBase::OnListPick(DialogControls& dialog, INT list) {
  const INT index = dialog.GetListSelection(list);
  const LPARAM data = dialog.GetListItemData(list, index);
  // The item data was fetched with this index too, so it must not be used before this test.
  if (index == CB_ERR) return false;
  AdapterRecord& record = adapters.CurrentRecord();
  if (list == kVideoModeList) {
    record.currentMode = static_cast<UINT>(data);
    // The selection is rebuilt from the record, so it has to be updated before its size and format
    // are copied into settings.
    adapters.UpdateSelection();
    settings.Width = adapters.selection.width;
    settings.Height = adapters.selection.height;
    settings.BitCount = ModeBitDepth(adapters.selection.format);
  } else if (list == kAntialiasingList) {
    // the item's data counts the supported types only
    int ordinal = -1;
    // Walks the supported types until their running count reaches the item's data. If only types
    // 0, 2 and 4 are supported, item 1 skips type 1 and stops at k = 2. Without a match the record
    // keeps its type.
    for (int k = 0; k < kMultisampleTypeCount; ++k) {
      if (!record.multisampleOk[k]) continue;
      if (++ordinal == data) {
        record.multisampleType = MultisampleType(k);
        break;
      }
    }
    adapters.UpdateSelection();
    settings.FSAA = static_cast<DWORD>(adapters.selection.multisampleType);
  }
  return true;
}

// Both trackbars are read on every notification, whatever moved them
// (drag, click, arrow keys, Home, End): what the dialog shows is what OK
// stores.
void ScreenSaverBase::ReadConfigTrackbars(DialogControls& dialog) {
  settings.MusicVolume = static_cast<DWORD>(dialog.GetTrackbarPosition(kMasterVolumeTrackbar));
  // The trackbar's 10 to 200 fits a byte, so the mask loses nothing within that range.
  settings.GmCntrl = static_cast<BYTE>(dialog.GetTrackbarPosition(kGammaTrackbar) & 0xFF);
  ShowGamma(dialog, settings.GmCntrl);
}

// Most messages, WM_INITDIALOG included, end in OnExtraCommand, whose result is returned, so the
// derived class sees them after the base has acted. An empty list pick, OK and Cancel return TRUE
// at once and never reach it.
LRESULT ScreenSaverBase::ConfigDialogProc(DialogControls& dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: OpenConfigDialog(dialog); break;
    case WM_HSCROLL: ReadConfigTrackbars(dialog); break;
    case WM_COMMAND:
      // The notification code sits in the high word and the control id in the low one. List picks
      // are taken out here, before the switch that looks at the id alone.
      if (HIWORD(wParam) == CBN_SELENDOK) {
        if (!OnListPick(dialog, LOWORD(wParam))) return TRUE;
        break;
      }
      switch (LOWORD(wParam)) {
        case kShowFpsBox:
          // The setting is flipped first and the box is then set from it, so the two can't drift
          // apart; the other check boxes here work the same way.
          settings.ShowFPS = !settings.ShowFPS;
          dialog.CheckButton(kShowFpsBox, settings.ShowFPS);
          break;
        case kShowTimeBox:
          settings.ShowTime = !settings.ShowTime;
          dialog.CheckButton(kShowTimeBox, settings.ShowTime);
          dialog.EnableControl(kClock24hRadio, settings.ShowTime);
          dialog.EnableControl(kClock12hRadio, settings.ShowTime);
          break;
        case kClock24hRadio:
          settings.DigClock_24H = true;
          // Both radio buttons are set explicitly, so exactly one stays checked even when the
          // chosen one is clicked again.
          dialog.CheckButton(kClock24hRadio, true);
          dialog.CheckButton(kClock12hRadio, false);
          break;
        case kClock12hRadio:
          settings.DigClock_24H = false;
          dialog.CheckButton(kClock24hRadio, false);
          dialog.CheckButton(kClock12hRadio, true);
          break;
        case kExitOnMouseMoveBox:
          settings.ExitOnMouseMove = !settings.ExitOnMouseMove;
          dialog.CheckButton(kExitOnMouseMoveBox, settings.ExitOnMouseMove);
          break;
        case kEnableSfxBox:
          settings.SFX = !settings.SFX;
          dialog.CheckButton(kEnableSfxBox, settings.SFX);
          EnableVolume(dialog, settings);
          break;
        case kEnableMusicBox:
          settings.Music = !settings.Music;
          dialog.CheckButton(kEnableMusicBox, settings.Music);
          EnableVolume(dialog, settings);
          break;
        case kUseDesktopSettingsBox:
          settings.UseDesktopSettings = !settings.UseDesktopSettings;
          dialog.CheckButton(kUseDesktopSettingsBox, settings.UseDesktopSettings);
          dialog.EnableControl(kVideoModeList, !settings.UseDesktopSettings);
          break;
        case kAboutButton: ShowAboutDialog(); break;
        case kRestoreDefaultsButton:
          RestoreDefaultSettings(dialog);  // nothing is written until OK
          break;
        case kVisitButton:
          // a page that cannot be opened is no concern of the dialog's
          ShellExecuteA(dialog.Handle(), "open", ProductPageAddress().c_str(), nullptr, nullptr, SW_SHOWNORMAL);
          break;
        case IDOK:
          // The only place where the dialog stores its edits. The log is closed after its last
          // message and before the dialog ends.
          SaveSettings(settings);
          SaveExtraSettings();
          log.Write("Write settings to reg complete.");
          log.Close();
          dialog.EndDialog(IDOK);
          return TRUE;
        // The edits are left in memory, but neither save is called, so the stored values stay
        // unchanged.
        case IDCANCEL:
          log.Close();
          dialog.EndDialog(IDCANCEL);
          return TRUE;
        default: break;
      }
      break;
    default: break;
  }
  return OnExtraCommand(dialog, message, wParam, lParam);
}
