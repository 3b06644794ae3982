// The aquarium's music and ambient effect, started once the scene is loaded
// and stopped first thing when the saver ends.
#include "aquarium/aquarium_saver.h"
#include "platform/system/quit_signals.h"
#include "sound/aquarium_sound.h"

namespace {

SoundSwitches SwitchesOf(const SaverSettings& settings, bool useDesktop) {
  return SoundSwitches{settings.Music != 0, settings.SFX != 0, settings.MusicVolume, useDesktop};
}

}  // namespace

void AquariumSaver::StartSound() {
  StartAquariumSound(SwitchesOf(settings, useDesktop), mainWindow, [this](const char* line) { log.Write(line); });
}

// After a quit signal the process ends as soon as the orderly end is done
// (EndProcessAfterQuitSignal): the device is left to the kernel.
void AquariumSaver::StopSound() {
  const auto ending = QuitSignalReceived() ? SoundSystem::Ending::kProcessEnds : SoundSystem::Ending::kRelease;
  StopAquariumSound(SwitchesOf(settings, useDesktop), g_soundSystem, ending);
}
