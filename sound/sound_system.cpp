/*
 * Plays streams and samples through the function table of a library loaded at run time. Init loads
 * the library and opens the device, the Load calls append entries and return their index, and the
 * Play calls look an index up again before touching the library. Two states decide what still
 * works: whether the library is loaded, and enabled, which drops to 0 when Init fails or Shutdown
 * has run.
 */
#include "sound/sound_system.h"

#include <cstring>

#include "sound/sound_resources.h"

SoundSystem g_soundSystem;

namespace {

template <typename Entry>
void Name(Entry& entry, const char* name) {
  // The entry's name starts zeroed and the last byte is never written, so a name cut at 127
  // characters still ends in a zero.
  std::strncpy(entry.name, name, sizeof entry.name - 1);
}

}  // namespace

// Free has to come before Unload, which clears the function table and unmaps the code behind it.
SoundSystem::~SoundSystem() {
  if (library_.loaded()) library_.functions().Free();
  library_.Unload();
}

bool SoundSystem::LoadLibrary() {
  // A missing resource comes back as null and 0, which Load refuses, so it needs no check here.
  const LockedResource image = LockSoundResource(kAudioLibraryResourceType, kAudioLibraryResourceId);
  return library_.Load(image.data, image.size);
}

void SoundSystem::Init(HWND window) {
  if (!LoadLibrary()) {
    enabled = 0;
    return;
  }
  const AudioFunctions& f = library_.functions();
  if (f.Init(1, 44100, kAudioInit3D, window, nullptr)) {
    f.Start();
    // The volume found at the start is kept before SetMasterVolume replaces it; Shutdown puts it
    // back.
    savedVolume = static_cast<BYTE>(f.GetVolume() & 0xFF);
    SetMasterVolume(masterVolume);
  } else if (f.ErrorGetCode() != kAudioErrorNo3D) {
    // Without 3D the device is open and plays; anything else leaves the
    // saver silent. No second attempt with other flags.
    enabled = 0;
  }
  // In the BASS API a negative factor leaves that setting as it is, so only the middle one, the
  // rolloff, is set; Apply3D makes the change take effect.
  f.Set3DFactors(-1.0f, 1.0f, -1.0f);
  f.Apply3D();
}

void SoundSystem::SetMasterVolume(BYTE volume) {
  if (!enabled || !library_.loaded()) return;
  masterVolume = volume;
  library_.functions().SetVolume(volume);
}

// The value is remembered even with no library loaded, but only a loaded one is told of it.
void SoundSystem::SetStreamVolume(BYTE volume) {
  streamVolume = volume;
  if (library_.loaded()) library_.functions().SetConfig(kAudioConfigStreamVolume, volume);
}

void SoundSystem::SetSampleVolume(BYTE volume) {
  sampleVolume = volume;
  if (library_.loaded()) library_.functions().SetConfig(kAudioConfigSampleVolume, volume);
}

int SoundSystem::LoadStreamFromMemory(const void* data, DWORD length, DWORD flags) {
  SoundStream entry;
  Name(entry, "Stream");
  if (library_.loaded()) entry.handle = library_.functions().StreamCreateFile(TRUE, data, 0, length, flags);
  entry.loaded = entry.handle != 0;
  streams.push_back(entry);
  // Streams and samples are numbered separately, each from 0: the first stream and the first
  // sample both get index 0.
  return static_cast<int>(streams.size()) - 1;
}

int SoundSystem::LoadSampleFromMemory(const void* data, DWORD length, DWORD flags) {
  SoundSample entry;
  Name(entry, "Sample");
  if (library_.loaded()) entry.handle = library_.functions().SampleLoad(TRUE, data, 0, length, 1, flags);
  entry.loaded = entry.handle != 0;
  samples.push_back(entry);
  return static_cast<int>(samples.size()) - 1;
}

// The pointer leads into the vector, so it holds only until the next stream is appended.
const SoundStream* SoundSystem::LoadedStream(int index) const {
  if (index < 0 || index >= static_cast<int>(streams.size()) || !library_.loaded()) return nullptr;
  const SoundStream& entry = streams[static_cast<std::size_t>(index)];
  return entry.loaded ? &entry : nullptr;
}

SoundSample* SoundSystem::LoadedSample(int index) {
  if (index < 0 || index >= static_cast<int>(samples.size()) || !library_.loaded()) return nullptr;
  SoundSample& entry = samples[static_cast<std::size_t>(index)];
  return entry.loaded ? &entry : nullptr;
}

void SoundSystem::PlayStream(int index, bool loop) {
  const SoundStream* entry = LoadedStream(index);
  if (entry == nullptr) return;
  const AudioFunctions& f = library_.functions();
  f.ChannelPlay(entry->handle, TRUE);
  // Passing 0 when loop is false also clears a loop flag left from an earlier play.
  f.ChannelSetFlags(entry->handle, loop ? kAudioFlagLoop : 0);
}

void SoundSystem::PlaySample(int index, bool loop) {
  SoundSample* entry = LoadedSample(index);
  if (entry == nullptr) return;
  const AudioFunctions& f = library_.functions();
  // A sample still playing is left alone rather than started over.
  if (f.ChannelIsActive(entry->channel) != 0) return;
  entry->channel = f.SampleGetChannel(entry->handle, FALSE);
  f.ChannelPlay(entry->channel, TRUE);
  f.ChannelSetFlags(entry->channel, loop ? kAudioFlagLoop : 0);
}

void SoundSystem::SetStreamSync(int index, DWORD type, AudioSyncProc callback) {
  const SoundStream* entry = LoadedStream(index);
  if (entry == nullptr) return;
  library_.functions().ChannelSetSync(entry->handle, type, 0, callback, 0);
}

void SoundSystem::Shutdown(Ending ending) {
  if (!enabled) {
    // A device that never opened leaves the library loaded for nothing;
    // it goes now, and its file with it.
    library_.Unload();
    return;
  }
  if (library_.loaded()) {
    // This must run while enabled is still set, since SetMasterVolume ignores calls once it is 0.
    // It also overwrites masterVolume with the saved value.
    SetMasterVolume(savedVolume);
    const AudioFunctions& f = library_.functions();
    for (const SoundSample& sample : samples) {
      f.SampleStop(sample.handle);
      f.SampleFree(sample.handle);
    }
    for (const SoundStream& stream : streams) f.StreamFree(stream.handle);
    f.Stop();
    if (ending == Ending::kRelease) {
      f.Free();
      library_.Unload();
    }
  }
  enabled = 0;
}
