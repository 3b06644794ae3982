// The aquarium's music and ambient effect: the first track once, then the
// second track looped; the bubbling looped while the aquarium has its own
// background. AquariumSaver's StartSound and StopSound call these.
#pragma once

#include <functional>

#include "platform/win32/win32.h"
#include "sound/sound_system.h"

// The settings the sound reads, once, when it starts.
struct SoundSwitches {
  bool music = true;        // "Music"
  bool sfx = true;          // "SFX"
  DWORD musicVolume = 30;   // "MusicVolume"; only its low 8 bits count
  bool useDesktop = false;  // "UseDesktop": the desktop picture is the background
};

inline constexpr const char* kSoundResourceType = "SOUND";
inline constexpr int kFirstTrackId = 475;
inline constexpr int kSecondTrackId = 468;
inline constexpr int kBubblingEffectId = 476;

// Starts what the switches ask for and writes "SoundSys Init Comlete." to the
// log, whatever was started.
void StartAquariumSound(const SoundSwitches& switches, HWND window, const std::function<void(const char*)>& writeLog,
                        SoundSystem& system = g_soundSystem);
// Shuts the sound system down if StartAquariumSound started it.
void StopAquariumSound(const SoundSwitches& switches, SoundSystem& system = g_soundSystem,
                       SoundSystem::Ending ending = SoundSystem::Ending::kRelease);

// The end-of-stream callback of the first track: from here on the second
// track repeats. Runs on the audio library's thread.
void OnFirstTrackEnd(DWORD sync, DWORD channel, DWORD data, DWORD user);
