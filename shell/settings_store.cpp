// Reading and writing the thirteen values of SaverSettings.
#include "shell/registry_values.h"
#include "shell/screen_saver_base.h"

// Without a key the record stays untouched, so it must hold usable values beforehand; the
// constructor fills `settings` with the defaults for this. Run applies the command line's
// overrides afterwards, or the stored values would replace them.
void ScreenSaverBase::LoadSettings(SaverSettings& record) {
  HKEY key = OpenSettingsKey(KEY_READ);
  if (key == nullptr) return;
  ReadFlag(key, "ShowFPS", record.ShowFPS);
  ReadFlag(key, "DigClock_24H", record.DigClock_24H);
  // A zero result keeps the gamma already in the record.
  if (const DWORD gamma = QueryDword(key, "GmCntrl")) record.GmCntrl = static_cast<BYTE>(gamma & 0xFF);
  ReadFlag(key, "ShowTime", record.ShowTime);
  ReadFlag(key, "ExitOnMouseMove", record.ExitOnMouseMove);
  ReadFlag(key, "SFX", record.SFX);
  ReadFlag(key, "Music", record.Music);
  ReadNumber(key, "MusicVolume", record.MusicVolume);
  ReadFlag(key, "UseDesktopSettings", record.UseDesktopSettings);
  ReadNumber(key, "Height", record.Height);
  ReadNumber(key, "Width", record.Width);
  ReadNumber(key, "BitCount", record.BitCount);
  ReadNumber(key, "FSAA", record.FSAA);
  RegCloseKey(key);
}

// Writes the same thirteen names that LoadSettings reads, so a value added to one belongs in the
// other too. When the key cannot be opened nothing is written and the caller is not told.
void ScreenSaverBase::SaveSettings(const SaverSettings& record) {
  HKEY key = OpenSettingsKey(KEY_WRITE);
  if (key == nullptr) return;
  WriteFlag(key, "ShowFPS", record.ShowFPS);
  WriteFlag(key, "DigClock_24H", record.DigClock_24H);
  WriteFlag(key, "ShowTime", record.ShowTime);
  WriteFlag(key, "ExitOnMouseMove", record.ExitOnMouseMove);
  WriteFlag(key, "SFX", record.SFX);
  WriteFlag(key, "Music", record.Music);
  WriteFlag(key, "UseDesktopSettings", record.UseDesktopSettings);
  WriteDword(key, "GmCntrl", record.GmCntrl);
  WriteDword(key, "Height", record.Height);
  WriteDword(key, "Width", record.Width);
  WriteDword(key, "BitCount", record.BitCount);
  WriteDword(key, "FSAA", record.FSAA);
  WriteDword(key, "MusicVolume", record.MusicVolume);
  // The key is handed over here instead of being closed in this function.
  FinishWriting(key);
}
