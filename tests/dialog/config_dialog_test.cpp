// The configuration dialog's procedure on the headless host, over an
// adapter list made by hand and a private registry file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "aquarium/aquarium_saver.h"
#include "platform/dialog/dialog_box.h"
#include "platform/dialog/headless_dialog.h"
#include "platform/registry/registry.h"
#include "shell/config_dialog.h"
#include "shell/dialog_templates.h"
#include "support/temp_dir.h"

namespace {

// Opens the configuration dialog through ShowConfigDialog, lets a headless driver play the user,
// and compares the controls, the live settings and the stored values. The fixture points the
// registry at a temporary directory and fills one adapter record by hand. Run installs the driver,
// which acts in the dialog and then closes it with Enter or Escape. Checks inside the driver see
// the open dialog and saver_.settings; checks after Run see what was written to the registry file.
// Both saver_ and that file last from one Run to the next within a test, so a later Run starts
// from what an earlier one left.
struct Mode {
  UINT width, height;
  D3DFORMAT format;
};

// The order matters. 800 x 600 comes in 16 bits before 32 bits, so a default chosen by size alone
// would show the wrong entry, and 1024 x 768 sits at index 3, where a later test picks it by
// number.
const std::vector<Mode> kUsualModes = {
    {640, 480, D3DFMT_X8R8G8B8}, {800, 600, D3DFMT_R5G6B5}, {800, 600, D3DFMT_X8R8G8B8}, {1024, 768, D3DFMT_X8R8G8B8}};

// Gives 0 for a value that cannot be read, so a check against 0 cannot tell a missing value from a
// stored 0. On/off settings are stored as 1 for off and 2 for on, which keeps both apart from a
// missing one.
DWORD ReadValue(const char* name) {
  HKEY key = nullptr;
  RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Brindlework\\Oceloft", 0, nullptr, 0, KEY_READ, nullptr, &key, nullptr);
  DWORD value = 0, type = 0, size = sizeof value;
  LONG status = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return status == ERROR_SUCCESS ? value : 0;
}

class ConfigDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the first Run or ReadValue, so that the registry file is the one in config_
    // and not the user's own.
    setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    UseModes(kUsualModes);
    // none, 2 and 4 samples
    saver_.adapters.records[0].multisampleOk[0] = TRUE;
    // Slot i stands for i + 1 samples: slot 1 is 2 samples and slot 3 is 4. Slot 2 is not set
    // here, so the list has a gap and its index 2 means 4 samples.
    saver_.adapters.records[0].multisampleOk[1] = TRUE;
    saver_.adapters.records[0].multisampleOk[3] = TRUE;
  }
  // The driver set by Run refers to that call's arguments, so it is dropped here before another
  // test can open a dialog with it.
  void TearDown() override { SetHeadlessDialogDriver(nullptr); }

  // Replaces the modes of the single adapter record and makes entry 0 current. The list must fit
  // in record.modes, which is not grown here. UpdateSelection comes last, once the modes, their
  // count and the record count are all in place.
  void UseModes(const std::vector<Mode>& modes) {
    AdapterRecord& record = saver_.adapters.records[0];
    record.modeCount = static_cast<UINT>(modes.size());
    for (size_t i = 0; i < modes.size(); ++i) record.modes[i] = {modes[i].width, modes[i].height, modes[i].format};
    record.currentMode = 0;
    saver_.adapters.recordCount = 1;
    saver_.adapters.UpdateSelection();
  }

  // Opens the dialog, lets `user` act in it, then presses Enter (OK) or
  // Escape (Cancel).
  INT Run(const std::function<void(HeadlessDialog&)>& user, bool ok) {
    SetHeadlessDialogDriver([&](HeadlessDialog& dialog) {
      if (dialog.Template().id != kConfigDialogId) return;  // the About box: cancelled at once
      EXPECT_EQ(dialog.Title(), "Oceloft Configuration");
      user(dialog);
      // Asked after the user's actions, so it covers the filling of the controls and the reactions
      // to clicks, but not the closing key that follows.
      EXPECT_EQ(dialog.strayCalls(), 0) << "every control the procedure addresses is in the table";
      if (ok) dialog.PressEnter();
      else dialog.PressEscape();
    });
    // Returns only when the dialog has ended, with IDOK or IDCANCEL, so callers can read the
    // registry straight after Run.
    return saver_.ShowConfigDialog();
  }

  std::string RegistryFile() const { return config_.File("oceloft/registry.reg"); }

  // Declared before saver_ and therefore destroyed after it: the directory is still there while
  // the saver, with any log it holds open, goes away.
  TempDir config_;
  AquariumSaver saver_;
};

TEST_F(ConfigDialogTest, AnEmptyRegistryOpensWithTheDefaults) {
  struct Case {
    const char* name;
    std::vector<Mode> modes;
    const char* selected;
  };
  // In the second case 800 x 600 exists only in 16 bits, which does not match the default of 32
  // bits, so the selection lands on entry 0.
  const Case cases[] = {
      {"800 x 600 offered", kUsualModes, "800 x 600 32 bits"},
      {"800 x 600 only in 16 bits", {{640, 480, D3DFMT_R5G6B5}, {800, 600, D3DFMT_R5G6B5}}, "640 x 480 16 bits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseModes(c.modes);
    Run(
        [&](HeadlessDialog& dialog) {
          EXPECT_EQ(dialog.SelectedItemText(kVideoModeList), c.selected);
          EXPECT_TRUE(dialog.IsButtonChecked(kUseDesktopSettingsBox));
          // Disabled because the desktop settings box above it is checked; the underwater box
          // below is likewise checked but disabled while the use-desktop box is off.
          EXPECT_FALSE(dialog.IsEnabled(kVideoModeList));
          EXPECT_EQ(dialog.ListItems(kAntialiasingList), (std::vector<std::string>{"None", "2 samples", "4 samples"}));
          EXPECT_EQ(dialog.SelectedItemText(kAntialiasingList), "None");
          EXPECT_EQ(dialog.ControlText(kGammaLabel), "Gamma Control: 100%");
          EXPECT_EQ(dialog.GetTrackbarPosition(kGammaTrackbar), 100);
          EXPECT_EQ(dialog.TrackbarMinimum(kGammaTrackbar), 10);
          EXPECT_EQ(dialog.TrackbarMaximum(kGammaTrackbar), 200);
          EXPECT_EQ(dialog.GetTrackbarPosition(kMasterVolumeTrackbar), 30);
          EXPECT_EQ(dialog.TrackbarPageSize(kMasterVolumeTrackbar), 10);
          EXPECT_TRUE(dialog.IsButtonChecked(kShowTimeBox));
          EXPECT_TRUE(dialog.IsButtonChecked(kClock12hRadio));
          EXPECT_FALSE(dialog.IsButtonChecked(kClock24hRadio));
          EXPECT_TRUE(dialog.IsButtonChecked(kBubblesBox));
          EXPECT_FALSE(dialog.IsButtonChecked(kUseDesktopBox));
          EXPECT_TRUE(dialog.IsButtonChecked(kUnderwaterBox));
          EXPECT_FALSE(dialog.IsEnabled(kUnderwaterBox));
        },
        false);
  }
  // Looks for the file itself, since ReadValue would give 0 for a missing value and opens its key
  // with a call that may create it.
  EXPECT_FALSE(std::filesystem::exists(RegistryFile())) << "Cancel writes nothing";
}

TEST_F(ConfigDialogTest, TogglesKeepTheirDependentControlsInStep) {
  Run(
      [&](HeadlessDialog& dialog) {
        // Music and effects both start switched on and share one volume trackbar, which is
        // disabled only when both are off. Hence one click leaves it enabled and the second one
        // disables it.
        dialog.Click(kEnableMusicBox);
        EXPECT_TRUE(dialog.IsEnabled(kMasterVolumeTrackbar)) << "the effects still sound";
        dialog.Click(kEnableSfxBox);
        EXPECT_FALSE(dialog.IsEnabled(kMasterVolumeTrackbar));
        EXPECT_FALSE(dialog.IsEnabled(kMasterVolumeLabel));
        dialog.Click(kEnableSfxBox);
        EXPECT_TRUE(dialog.IsEnabled(kMasterVolumeTrackbar));
        EXPECT_TRUE(dialog.IsEnabled(kMasterVolumeLabel));

        // The 24-hour clock is picked before the time is hidden, so the disabled radio buttons
        // hold a choice other than the default, and a click that wrongly got through would show.
        dialog.Click(kClock24hRadio);
        dialog.Click(kShowTimeBox);
        EXPECT_FALSE(dialog.IsEnabled(kClock24hRadio));
        EXPECT_FALSE(dialog.IsEnabled(kClock12hRadio));
        EXPECT_FALSE(dialog.Click(kClock12hRadio)) << "a disabled radio button takes no click";
        EXPECT_TRUE(saver_.settings.DigClock_24H);
        EXPECT_TRUE(dialog.IsButtonChecked(kClock24hRadio));

        dialog.Click(kUseDesktopSettingsBox);
        EXPECT_TRUE(dialog.IsEnabled(kVideoModeList));
        // Has to come before the click on the underwater box, which is disabled until this box is
        // checked and would ignore the click.
        dialog.Click(kUseDesktopBox);
        EXPECT_TRUE(dialog.IsEnabled(kUnderwaterBox));
        dialog.Click(kUnderwaterBox);
        dialog.Click(kBubblesBox);
        dialog.Click(kShowFpsBox);
        dialog.Click(kExitOnMouseMoveBox);
      },
      true);
  // 1 is off and 2 is on. Music was clicked once, from on to off, and gives 1; SFX was clicked
  // twice, is on again and gives 2.
  EXPECT_EQ(ReadValue("Music"), 1u);
  EXPECT_EQ(ReadValue("SFX"), 2u);
  EXPECT_EQ(ReadValue("ShowTime"), 1u);
  EXPECT_EQ(ReadValue("DigClock_24H"), 2u);
  EXPECT_EQ(ReadValue("UseDesktopSettings"), 1u);
  EXPECT_EQ(ReadValue("ShowFPS"), 2u);
  EXPECT_EQ(ReadValue("ExitOnMouseMove"), 1u);
  EXPECT_EQ(ReadValue("UseDesktop"), 2u);
  EXPECT_EQ(ReadValue("UWEffOn"), 1u);
  EXPECT_EQ(ReadValue("BubblesOn"), 1u);
}

// However a trackbar moves, the dialog shows what OK stores.
TEST_F(ConfigDialogTest, TrackbarsAreReadWhateverMovesThem) {
  Run(
      [&](HeadlessDialog& dialog) {
        dialog.DragTrackbar(kGammaTrackbar, 150);
        EXPECT_EQ(saver_.settings.GmCntrl, 150);
        EXPECT_EQ(dialog.ControlText(kGammaLabel), "Gamma Control: 150%");
        // Line down moves towards the maximum, so 150 becomes 151.
        dialog.PressTrackbarKey(kGammaTrackbar, TB_LINEDOWN);
        EXPECT_EQ(dialog.ControlText(kGammaLabel), "Gamma Control: 151%");
        // Bottom is the maximum, 100, and page up takes off one page of 10, which gives the 90
        // expected below.
        dialog.PressTrackbarKey(kMasterVolumeTrackbar, TB_BOTTOM);
        dialog.PressTrackbarKey(kMasterVolumeTrackbar, TB_PAGEUP);
        EXPECT_EQ(saver_.settings.MusicVolume, 90u);
      },
      true);
  EXPECT_EQ(ReadValue("GmCntrl"), 151u);
  EXPECT_EQ(ReadValue("MusicVolume"), 90u);
}

// Stored values outside the trackbars' ranges: the dialog shows the
// nearest value in range, and OK stores exactly what it showed.
TEST_F(ConfigDialogTest, OutOfRangeValuesShowAndStoreTheSameInRangeValue) {
  // Volume is clamped as a whole: 0x100 is 256 and shows as 100, although its low byte is 0. Gamma
  // is first cut to its low byte and then clamped to 10..200: 0x12c is 300, whose low byte 44 is
  // in range and stays, while 0xff is 255 and becomes 200.
  const struct {
    const char* name;
    const char* stored;
    INT volume, gamma;
  } cases[] = {
      {"volume 0xffffffff", "\"MusicVolume\"=dword:ffffffff\n", 100, 100},
      {"volume 0x100", "\"MusicVolume\"=dword:00000100\n", 100, 100},
      {"gamma 0x100 (low byte 0)", "\"GmCntrl\"=dword:00000100\n", 30, 10},
      {"gamma 0x12c (low byte 44)", "\"GmCntrl\"=dword:0000012c\n", 30, 44},
      {"gamma 0xff", "\"GmCntrl\"=dword:000000ff\n", 30, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each stored text names one value and the other must come from the defaults. Without this
    // reset the volume of 100 from the first two cases would still be there when the gamma cases
    // expect 30.
    saver_.settings = kDefaultSettings;  // as a fresh process has it
    std::filesystem::create_directories(config_.path() / "oceloft");
    // Truncating removes the values that OK wrote in the case before. The temporary stream closes
    // at the end of this statement, so the text is on disk before Run opens the dialog.
    std::ofstream((config_.path() / "oceloft" / "registry.reg").string(), std::ios::trunc)
        << "[HKEY_CURRENT_USER\\Software\\Brindlework\\Oceloft]\n"
        << c.stored;
    Run(
        [&](HeadlessDialog& dialog) {
          EXPECT_EQ(dialog.GetTrackbarPosition(kMasterVolumeTrackbar), c.volume);
          EXPECT_EQ(dialog.GetTrackbarPosition(kGammaTrackbar), c.gamma);
          EXPECT_EQ(dialog.ControlText(kGammaLabel), "Gamma Control: " + std::to_string(c.gamma) + "%");
        },
        true);
    EXPECT_EQ(ReadValue("MusicVolume"), static_cast<DWORD>(c.volume));
    EXPECT_EQ(ReadValue("GmCntrl"), static_cast<DWORD>(c.gamma));
  }
}

TEST_F(ConfigDialogTest, ListPicksStoreTheModeAndTheAntialiasingAsValues) {
  struct Case {
    const char* item;
    DWORD fsaa;
  };
  // "None" comes last on purpose: the final FSAA is then 0, and the dialog opened again at the end
  // must show "None".
  for (const Case& c : {Case{"4 samples", 4}, Case{"2 samples", 2}, Case{"None", 0}}) {
    SCOPED_TRACE(c.item);
    Run(
        [&](HeadlessDialog& dialog) {
          const auto items = dialog.ListItems(kAntialiasingList);
          // An item that is not found gives an index one past the end, which SelectListItem
          // refuses. The ASSERT then leaves only this lambda, and Run still presses Enter.
          const INT index = static_cast<INT>(std::find(items.begin(), items.end(), c.item) - items.begin());
          // The item data is the list index, not the sample count: "4 samples" carries 2, yet FSAA
          // becomes 4.
          EXPECT_EQ(dialog.GetListItemData(kAntialiasingList, index), index);
          ASSERT_TRUE(dialog.SelectListItem(kAntialiasingList, index));
          EXPECT_EQ(saver_.settings.FSAA, c.fsaa);
          // Only the first pass finds the box checked, because OK stores it cleared. An
          // unconditional click would check it again in the second pass and disable the mode list.
          if (dialog.IsButtonChecked(kUseDesktopSettingsBox)) dialog.Click(kUseDesktopSettingsBox);
          ASSERT_TRUE(dialog.SelectListItem(kVideoModeList, 3));
          EXPECT_EQ(saver_.settings.Width, 1024u);
          EXPECT_EQ(saver_.settings.Height, 768u);
        },
        true);
    EXPECT_EQ(ReadValue("FSAA"), c.fsaa);
  }
  EXPECT_EQ(ReadValue("Width"), 1024u);
  EXPECT_EQ(ReadValue("BitCount"), 32u);

  // opened again, the dialog shows what was stored
  Run(
      [&](HeadlessDialog& dialog) {
        EXPECT_EQ(dialog.SelectedItemText(kVideoModeList), "1024 x 768 32 bits");
        EXPECT_EQ(dialog.SelectedItemText(kAntialiasingList), "None");
        EXPECT_FALSE(dialog.IsButtonChecked(kUseDesktopSettingsBox));
      },
      false);
}

TEST_F(ConfigDialogTest, OkWritesAllSixteenValuesAndEndsTheLog) {
  saver_.log.enabled = true;
  const std::string logName = config_.File("Config_Log.txt");
  saver_.log.Open(logName.c_str());
  EXPECT_EQ(Run([](HeadlessDialog&) {}, true), IDOK);
  const std::string registry = ReadWholeFile(RegistryFile());
  // Searches the raw text because ReadValue cannot show that a value is present when it is 0, as
  // FSAA is here.
  for (const char* name :
       {"ShowFPS", "DigClock_24H", "ShowTime", "ExitOnMouseMove", "SFX", "Music", "UseDesktopSettings", "GmCntrl",
        "Height", "Width", "BitCount", "FSAA", "MusicVolume", "BubblesOn", "UseDesktop", "UWEffOn"})
    EXPECT_NE(registry.find(std::string("\"") + name + "\"=dword:"), std::string::npos) << name;
  EXPECT_EQ(ReadValue("Width"), 800u);
  EXPECT_EQ(ReadValue("FSAA"), 0u) << "no antialiasing is stored as 0";
  EXPECT_FALSE(saver_.log.isOpen);
  // Compares the whole text, so the steps, their order and the CR LF line ends are all fixed. OK
  // has closed the log by now, so the last line is in the file.
  EXPECT_EQ(ReadWholeFile(logName),
            "Log started\r\n\r\n"
            "Read settings from reg complete.\r\n"
            "Video mode controls init complete.\r\n"
            "Dialog controls init complete.\r\n"
            "Def Dialog controls init complete.\r\n"
            "Create Config Window complete.\r\n"
            "Write settings to reg complete.\r\n"
            "\r\nLog finished\r\n");
}

TEST_F(ConfigDialogTest, RestoreDefaultsThenCancelLeavesTheRegistryAlone) {
  // Stores settings that differ from the defaults, so that the restore button has something to
  // undo and the registry file exists for the comparison at the end.
  Run(
      [](HeadlessDialog& dialog) {
        dialog.DragTrackbar(kGammaTrackbar, 40);
        dialog.Click(kShowTimeBox);
        dialog.Click(kBubblesBox);
      },
      true);
  const std::string stored = ReadWholeFile(RegistryFile());
  ASSERT_FALSE(stored.empty());
  EXPECT_EQ(Run(
                [](HeadlessDialog& dialog) {
                  EXPECT_EQ(dialog.ControlText(kGammaLabel), "Gamma Control: 40%");
                  dialog.Click(kRestoreDefaultsButton);
                  EXPECT_EQ(dialog.ControlText(kGammaLabel), "Gamma Control: 100%");
                  EXPECT_EQ(dialog.GetTrackbarPosition(kGammaTrackbar), 100);
                  EXPECT_TRUE(dialog.IsButtonChecked(kShowTimeBox));
                  // The stored settings hide the time, which disables the clock's radio buttons;
                  // restoring must refresh such dependent controls as well as the check marks.
                  EXPECT_TRUE(dialog.IsEnabled(kClock12hRadio));
                  EXPECT_TRUE(dialog.IsButtonChecked(kBubblesBox));
                  EXPECT_EQ(dialog.ListItems(kVideoModeList).size(), kUsualModes.size()) << "filled once, not twice";
                },
                false),
            IDCANCEL);
  EXPECT_EQ(ReadWholeFile(RegistryFile()), stored);
}

TEST_F(ConfigDialogTest, AboutOpensOverTheDialogAndVisitHandsTheAddressToTheOpener) {
  // a stand-in opener that writes down its arguments
  const std::string bin = config_.File("bin");
  std::filesystem::create_directory(bin);
  const std::string record = config_.File("opened");
  {
    // The script prints its argument count and then each argument, every one followed by a bar. It
    // writes to a .part file and renames it, so the record appears only when complete. The
    // enclosing block closes the stream before the script is run.
    std::ofstream opener(bin + "/xdg-open");
    opener << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << record << ".part' && mv '" << record << ".part' '"
           << record << "'\n";
  }
  std::filesystem::permissions(bin + "/xdg-open", std::filesystem::perms::owner_all);
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The new directory goes first so that this xdg-open is found before a real one; the old path
  // stays behind it because the script needs mv.
  setenv("PATH", (bin + ":" + path).c_str(), 1);

  std::vector<INT> opened;
  HWND configHandle = 0;
  // Run's driver returns at once for the About box, so this test sets its own. Clicking the About
  // button opens the second dialog inside that click and calls this driver again, which is why
  // configHandle is set beforehand.
  SetHeadlessDialogDriver([&](HeadlessDialog& dialog) {
    opened.push_back(dialog.Template().id);
    if (dialog.Template().id == kAboutDialogId) {
      EXPECT_EQ(saver_.mainWindow, configHandle) << "the About box is owned by the dialog";
      dialog.PressEnter();
      return;
    }
    configHandle = dialog.Handle();
    dialog.Click(kAboutButton);
    EXPECT_FALSE(dialog.ended());
    dialog.Click(kVisitButton);
    dialog.PressEscape();
  });
  EXPECT_EQ(saver_.ShowConfigDialog(), IDCANCEL);
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(opened, (std::vector<INT>{kConfigDialogId, kAboutDialogId}));

  // Until the opener has run (a minute's deadline for a loaded machine).
  for (int i = 0; i < 3000 && !std::filesystem::exists(record); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // The leading 1 is the argument count: the address must arrive as one single argument.
  EXPECT_EQ(ReadWholeFile(record), std::string("1|") + ProductPageAddress() + "|");
}

TEST(ProductPage, TheInstalledPageIsFoundBesideTheProgramWhereverTheInstallIs) {
  const std::filesystem::path prefix = std::filesystem::path(::testing::TempDir()) / "oceloft-prefix";
  // The directory name is fixed, so a page left by an interrupted run would break the first check.
  std::filesystem::remove_all(prefix);
  EXPECT_EQ(InstalledPageBeside((prefix / "bin" / "oceloft").string()), "") << "no page installed yet";
  std::filesystem::create_directories(prefix / "share/doc/oceloft");
  std::ofstream(prefix / "share/doc/oceloft/index.html") << "<!DOCTYPE html>";
  // The bin directory is never created: the prefix is worked out from the program's path alone,
  // and only the page has to exist.
  EXPECT_EQ(InstalledPageBeside((prefix / "bin" / "oceloft").string()),
            "file://" + (prefix / "share/doc/oceloft/index.html").lexically_normal().string());
  EXPECT_EQ(InstalledPageBeside("oceloft"), "") << "a bare name has no prefix";
  std::filesystem::remove_all(prefix);
}

}  // namespace
