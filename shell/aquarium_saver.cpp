/*
 * Keeps the three scene switches in the registry and captures the desktop when the defaults are
 * set.
 */
#include "shell/aquarium_saver.h"

#include "shell/registry_values.h"

void AquariumSaver::InitDefaults() {
  clockColour[0] = clockColour[1] = clockColour[2] = 255;
  logEnabled = false;
  ResetExtraSettings();
  desktopImage = CaptureDesktop();
}

// Without the key the switches stay as they were, which is why OpenConfigDialog resets them before
// it loads.
void AquariumSaver::LoadExtraSettings() {
  HKEY key = OpenSettingsKey(KEY_READ);
  if (key == nullptr) return;
  ReadFlag(key, "BubblesOn", bubblesOn);
  ReadFlag(key, "UseDesktop", useDesktop);
  ReadFlag(key, "UWEffOn", underwaterOn);
  RegCloseKey(key);
}

// A key that can't be opened drops the save without telling the caller.
void AquariumSaver::SaveExtraSettings() {
  HKEY key = OpenSettingsKey(KEY_WRITE);
  if (key == nullptr) return;
  WriteFlag(key, "BubblesOn", bubblesOn);
  WriteFlag(key, "UseDesktop", useDesktop);
  WriteFlag(key, "UWEffOn", underwaterOn);
  FinishWriting(key);
}

void AquariumSaver::ResetExtraSettings() {
  bubblesOn = kDefaultSceneSwitches.bubblesOn;
  useDesktop = kDefaultSceneSwitches.useDesktop;
  underwaterOn = kDefaultSceneSwitches.underwaterOn;
}
