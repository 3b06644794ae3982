#include "sound/aquarium_sound.h"

#include "sound/sound_resources.h"

namespace {

constexpr BYTE kStreamVolume = 40;
constexpr BYTE kSampleVolume = 120;

// Which sound system plays the music and where its items sit in the lists;
// read by OnFirstTrackEnd on the library's thread, written before any
// track plays.
struct AquariumSoundState {
  SoundSystem* system = nullptr;
  int firstTrack = -1;
  int secondTrack = -1;
  int effect = -1;
};
AquariumSoundState state;

// A missing or empty resource is not loaded: its index stays -1 and playing
// it does nothing.
int LoadStream(SoundSystem& system, int id) {
  const LockedResource bytes = LockSoundResource(kSoundResourceType, id);
  if (bytes.data == nullptr) return -1;
  return system.LoadStreamFromMemory(bytes.data, bytes.size, 0);
}

int LoadSample(SoundSystem& system, int id) {
  const LockedResource bytes = LockSoundResource(kSoundResourceType, id);
  if (bytes.data == nullptr) return -1;
  return system.LoadSampleFromMemory(bytes.data, bytes.size, 0);
}

}  // namespace

void StartAquariumSound(const SoundSwitches& switches, HWND window, const std::function<void(const char*)>& writeLog,
                        SoundSystem& system) {
  state = AquariumSoundState{&system, -1, -1, -1};
  if (switches.music || switches.sfx) {
    system.masterVolume = static_cast<BYTE>(switches.musicVolume & 0xFF);
    system.Init(window);
    // No sound card, or no output device: quiet, one line where the log is on.
    if (system.library().loaded() && system.enabled == 0 && writeLog) writeLog("No sound output device; sound is off.");
    system.SetStreamVolume(kStreamVolume);
    system.SetSampleVolume(kSampleVolume);
  }
  if (switches.music) {
    state.firstTrack = LoadStream(system, kFirstTrackId);
    state.secondTrack = LoadStream(system, kSecondTrackId);
    system.PlayStream(state.firstTrack, false);
    system.SetStreamSync(state.firstTrack, kAudioSyncEnd, OnFirstTrackEnd);
  }
  if (switches.sfx && !switches.useDesktop) {
    state.effect = LoadSample(system, kBubblingEffectId);
    system.PlaySample(state.effect, true);
  }
  if (writeLog) writeLog("SoundSys Init Comlete.");
}

void StopAquariumSound(const SoundSwitches& switches, SoundSystem& system, SoundSystem::Ending ending) {
  if (switches.music || switches.sfx) system.Shutdown(ending);
}

void OnFirstTrackEnd(DWORD, DWORD, DWORD, DWORD) {
  if (state.system != nullptr) state.system->PlayStream(state.secondTrack, true);
}
