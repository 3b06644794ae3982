// Settings in the registry file: the defaults, the flag and number rules,
// the order of a save, and the file's other keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "aquarium/aquarium_saver.h"
#include "support/temp_dir.h"

namespace {

// Gives each test its own registry file in a temporary folder. The members are built before SetUp
// runs, so saver_ is constructed before XDG_CONFIG_HOME points there; the file's contents reach it
// only through the later load calls. config_ is declared first and so is destroyed last.
class SettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The final 1 replaces a value that is already set, such as the path of the previous test,
    // which stays in the environment of the process.
    setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    std::filesystem::create_directories(config_.path() / "oceloft");
  }
  std::string RegistryFile() const { return config_.File("oceloft/registry.reg"); }
  // The value lines bring their own line ends; an empty string gives a key without values.
  void StoreSettings(const std::string& values) {
    WriteWholeFile(RegistryFile(), "[HKEY_CURRENT_USER\\Software\\Brindlework\\Oceloft]\n" + values);
  }
  // Starts from the defaults because LoadSettings changes a field only when it finds a usable
  // value. A field that still has its default was absent or refused.
  SaverSettings Loaded() {
    SaverSettings record = kDefaultSettings;
    saver_.LoadSettings(record);
    return record;
  }

  TempDir config_;
  AquariumSaver saver_;
};

// Compares field by field, since padding bytes in a struct have no defined value. These are
// thirteen of the sixteen stored values; the other three are members of the saver itself. A new
// field must be added here too, or a difference in it goes unnoticed.
bool SameSettings(const SaverSettings& a, const SaverSettings& b) {
  return a.ShowFPS == b.ShowFPS && a.ExitOnMouseMove == b.ExitOnMouseMove && a.ShowTime == b.ShowTime &&
         a.Music == b.Music && a.SFX == b.SFX && a.MusicVolume == b.MusicVolume && a.Width == b.Width &&
         a.Height == b.Height && a.BitCount == b.BitCount && a.FSAA == b.FSAA &&
         a.UseDesktopSettings == b.UseDesktopSettings && a.DigClock_24H == b.DigClock_24H && a.GmCntrl == b.GmCntrl;
}

TEST_F(SettingsTest, DefaultsOfTheRecordAndTheAquarium) {
  EXPECT_TRUE(SameSettings(saver_.settings, kDefaultSettings));
  EXPECT_EQ(kDefaultSettings.MusicVolume, 30u);
  EXPECT_EQ(kDefaultSettings.GmCntrl, 100);
  EXPECT_TRUE(saver_.bubblesOn && !saver_.useDesktop && saver_.underwaterOn);
  EXPECT_EQ(saver_.mouseMoveBudget, 30);
  EXPECT_EQ(saver_.flipParity, 1u);
  EXPECT_FALSE(saver_.logEnabled);
  // Constructing the saver is enough to register it as the global one; no method has been called
  // on it yet.
  EXPECT_EQ(g_screenSaver, &saver_);
}

TEST_F(SettingsTest, MissingFileAndEmptyKeyKeepEveryDefault) {
  EXPECT_TRUE(SameSettings(Loaded(), kDefaultSettings));
  StoreSettings("");
  EXPECT_TRUE(SameSettings(Loaded(), kDefaultSettings));
  // Reading never writes, not even the key it "creates".
  EXPECT_EQ(ReadWholeFile(RegistryFile()), "[HKEY_CURRENT_USER\\Software\\Brindlework\\Oceloft]\n");
}

TEST_F(SettingsTest, FlagsTakeTwoAndOneOnly) {
  struct FlagCase {
    DWORD stored;
    BOOL showFps;          // default 0
    BOOL exitOnMouseMove;  // default 1
  };
  // A stored 2 is on and a stored 1 is off, while 0 and 5 leave the default alone. The two flags
  // have opposite defaults, which makes this visible: 5 gives 0 for ShowFPS but 1 for
  // ExitOnMouseMove.
  const FlagCase cases[] = {{2, 1, 1}, {1, 0, 0}, {0, 0, 1}, {5, 0, 1}};
  for (const FlagCase& c : cases) {
    char values[128];
    // The second name is all lower case and must still reach ExitOnMouseMove, so value names match
    // without regard to case.
    std::snprintf(values, sizeof values, "\"ShowFPS\"=dword:%08x\n\"exitonmousemove\"=dword:%08x\n", c.stored,
                  c.stored);
    StoreSettings(values);
    const SaverSettings record = Loaded();
    EXPECT_EQ(record.ShowFPS, c.showFps) << c.stored;
    EXPECT_EQ(record.ExitOnMouseMove, c.exitOnMouseMove) << c.stored;
  }
}

TEST_F(SettingsTest, NumbersZeroReadsAsAbsentAndGammaKeepsItsLowByte) {
  StoreSettings(
      "\"MusicVolume\"=dword:00000000\n\"GmCntrl\"=dword:0000012c\n\"Width\"=dword:00000400\n"
      "\"FSAA\"=dword:00000000\n\"DigClock_24H\"=dword:00000002\n");
  const SaverSettings record = Loaded();
  // The stored 0 counts as absent, so the default of 30 stays.
  EXPECT_EQ(record.MusicVolume, 30u);
  // 0x12c is 300, and its low byte is 300 - 256 = 44.
  EXPECT_EQ(record.GmCntrl, 44);
  EXPECT_EQ(record.Width, 1024u);
  // The default is 0 as well, so reading the value and skipping it give the same result.
  EXPECT_EQ(record.FSAA, 0u);
  EXPECT_TRUE(record.DigClock_24H);
}

TEST_F(SettingsTest, SaveWritesAllSixteenValuesInOrderBesideOtherKeys) {
  const std::string otherKey =
      "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n\"ScreenSaveUsePassword\"=dword:00000001\n";
  WriteWholeFile(RegistryFile(), otherKey);
  saver_.settings.GmCntrl = 150;
  saver_.settings.ShowFPS = 1;
  saver_.useDesktop = true;
  // The record's thirteen values are written by this call and the saver's own three by the next,
  // so the order of the calls is also the order in the file.
  saver_.SaveSettings(saver_.settings);
  saver_.SaveExtraSettings();
  // The file had no header line, so the save puts one on top; the other key keeps its text and its
  // place before the new one. Flags are written as 2 or 1, never 0, which would read back as
  // absent: DigClock_24H is off here and gives 1. Numbers are in hexadecimal, so 0x96 is the gamma
  // of 150 and 0x258 by 0x320 is a height of 600 and a width of 800.
  EXPECT_EQ(ReadWholeFile(RegistryFile()), "Windows Registry Editor Version 5.00\n\n" + otherKey +
                                               "\n[HKEY_CURRENT_USER\\Software\\Brindlework\\Oceloft]\n"
                                               "\"ShowFPS\"=dword:00000002\n"
                                               "\"DigClock_24H\"=dword:00000001\n"
                                               "\"ShowTime\"=dword:00000002\n"
                                               "\"ExitOnMouseMove\"=dword:00000002\n"
                                               "\"SFX\"=dword:00000002\n"
                                               "\"Music\"=dword:00000002\n"
                                               "\"UseDesktopSettings\"=dword:00000002\n"
                                               "\"GmCntrl\"=dword:00000096\n"
                                               "\"Height\"=dword:00000258\n"
                                               "\"Width\"=dword:00000320\n"
                                               "\"BitCount\"=dword:00000020\n"
                                               "\"FSAA\"=dword:00000000\n"
                                               "\"MusicVolume\"=dword:0000001e\n"
                                               "\"BubblesOn\"=dword:00000002\n"
                                               "\"UseDesktop\"=dword:00000002\n"
                                               "\"UWEffOn\"=dword:00000002\n");

  // And it all reads back.
  AquariumSaver other;
  // Starts from false, so that the true checked below can only have come from the file.
  other.useDesktop = false;
  other.LoadSettings(other.settings);
  other.LoadExtraSettings();
  EXPECT_TRUE(SameSettings(other.settings, saver_.settings));
  EXPECT_TRUE(other.useDesktop);
}

TEST_F(SettingsTest, ExtraSettingsResetAndRead) {
  // All three values are the opposite of their defaults, so each check shows that the stored value
  // was read and, later, that the reset undid it.
  StoreSettings("\"BubblesOn\"=dword:00000001\n\"UWEffOn\"=dword:00000001\n\"UseDesktop\"=dword:00000002\n");
  saver_.LoadExtraSettings();
  EXPECT_FALSE(saver_.bubblesOn);
  EXPECT_TRUE(saver_.useDesktop);
  EXPECT_FALSE(saver_.underwaterOn);
  saver_.ResetExtraSettings();
  EXPECT_TRUE(saver_.bubblesOn && !saver_.useDesktop && saver_.underwaterOn);
}

TEST_F(SettingsTest, ALineThatCannotBeParsedIsSkippedAndKeptThroughSaves) {
  const std::string damaged =
      "[HKEY_CURRENT_USER\\Software\\Brindlework\\Oceloft]\n\"ShowFPS\"=dword:00000002\n\"Width\"=dword:zz\n";
  WriteWholeFile(RegistryFile(), damaged);
  // Only ShowFPS differs from the defaults: the good line before the damaged one still counts, and
  // Width falls back.
  SaverSettings expected = kDefaultSettings;
  expected.ShowFPS = 1;
  EXPECT_TRUE(SameSettings(Loaded(), expected));
  saver_.LoadExtraSettings();
  EXPECT_EQ(ReadWholeFile(RegistryFile()), damaged);  // reading writes nothing
  saver_.SaveSettings(kDefaultSettings);
  EXPECT_TRUE(SameSettings(Loaded(), kDefaultSettings));
  const std::string saved = ReadWholeFile(RegistryFile());
  // ShowFPS is rewritten where it stood, from 2 to 1, and the damaged line still follows it
  // directly.
  EXPECT_NE(saved.find("\"ShowFPS\"=dword:00000001\n\"Width\"=dword:zz\n"), std::string::npos) << saved;
}

TEST_F(SettingsTest, UnwritableRegistryLeavesTheRecordAndWritesNothing) {
  // The config folder is a file: nothing can be created below it.
  TempDir other;
  WriteWholeFile(other.File("config"), "not a folder");
  // Overrides the path from SetUp. Nothing has to restore it, because SetUp sets it afresh for
  // each test of this fixture.
  setenv("XDG_CONFIG_HOME", other.File("config").c_str(), 1);
  saver_.SaveSettings(kDefaultSettings);
  EXPECT_TRUE(SameSettings(Loaded(), kDefaultSettings));
  EXPECT_EQ(ReadWholeFile(other.File("config")), "not a folder");
}

}  // namespace
