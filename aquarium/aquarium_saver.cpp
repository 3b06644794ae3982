#include "aquarium/aquarium_saver.h"

#include <cstdlib>

#include "platform/screen/host_picture.h"
#include "shell/registry_values.h"
#include "sound/audio_library_module.h"

namespace {

// A host's window is on the screen already: the picture is the one the
// host took before, when the user lets savers show the desktop.
std::unique_ptr<DesktopBitmap> HostDesktopPictureIfAllowed(HWND window) {
  if (!HostAllowsDesktopPictures(std::getenv("HOME"))) return nullptr;
  return HostDesktopPicture(window);
}

}  // namespace

void AquariumSaver::InitDefaults() {
  overlay.clockColour[0] = overlay.clockColour[1] = overlay.clockColour[2] = 255;
  overlay.glyphHeight = 0.06375f;
  overlay.glyphWidth = 0.047f;
  overlay.glyphAdvance = 0.79f;
  overlay.clockX = 0.69f;
  overlay.clockY = 0.92f;
  overlay.fpsX = 0.01f;
  overlay.fpsY = 0.01f;
  logEnabled = false;
  ResetExtraSettings();
  if (StoredUseDesktop()) {
    desktopImage = hostWindow != 0 ? HostDesktopPictureIfAllowed(hostWindow) : CaptureDesktop();
  }
  // What an instance killed while it loaded its audio library left behind.
  RemoveStaleAudioLibraryFiles();
}

bool AquariumSaver::StoredUseDesktop() const {
  // The picture is shown only over the desktop: without that setting
  // neither the capture (tens of milliseconds on X) nor its texture is made.
  bool stored = useDesktop;
  if (HKEY key = OpenSettingsKey(KEY_READ)) {
    ReadFlag(key, "UseDesktop", stored);
    RegCloseKey(key);
  }
  // --use-desktop or --no-use-desktop for this run decides instead.
  if (const auto& given = runOptions.settings[StoredSetting::UseDesktop]) stored = *given != 0;
  return stored;
}

void AquariumSaver::LoadExtraSettings() {
  if (HKEY key = OpenSettingsKey(KEY_READ)) {
    ReadFlag(key, "BubblesOn", bubblesOn);
    ReadFlag(key, "UseDesktop", useDesktop);
    ReadFlag(key, "UWEffOn", underwaterOn);
    RegCloseKey(key);
  }
  // A run's own options replace what is stored; the dialog shows the store.
  if (mode != Configure) ApplySceneSwitchOverrides(runOptions.settings, bubblesOn, useDesktop, underwaterOn);
}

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
