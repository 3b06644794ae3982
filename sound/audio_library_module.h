// The audio library bound at run time: its bytes written to a private
// temporary file named "bas<pid>-XXXXXX", loaded from there, and every
// operation the sound system uses looked up by name. The file exists only
// while it is being loaded: it is removed as soon as the library is bound
// (the mapping stays valid), so no way of ending, SIGKILL included, leaves
// it behind.
#pragma once

#include <cstddef>

#include "platform/audio/audio_library.h"
#include "platform/win32/win32.h"

struct AudioFunctions {
  AudioInitFn Init = nullptr;
  AudioErrorGetCodeFn ErrorGetCode = nullptr;
  AudioStartFn Start = nullptr;
  AudioGetVolumeFn GetVolume = nullptr;
  AudioSetVolumeFn SetVolume = nullptr;
  AudioSet3DFactorsFn Set3DFactors = nullptr;
  AudioApply3DFn Apply3D = nullptr;
  AudioSetConfigFn SetConfig = nullptr;
  AudioStreamCreateFileFn StreamCreateFile = nullptr;
  AudioSampleLoadFn SampleLoad = nullptr;
  AudioSampleGetChannelFn SampleGetChannel = nullptr;
  AudioChannelIsActiveFn ChannelIsActive = nullptr;
  AudioChannelPlayFn ChannelPlay = nullptr;
  AudioChannelSetFlagsFn ChannelSetFlags = nullptr;
  AudioChannelSetSyncFn ChannelSetSync = nullptr;
  AudioSampleStopFn SampleStop = nullptr;
  AudioSampleFreeFn SampleFree = nullptr;
  AudioStreamFreeFn StreamFree = nullptr;
  AudioStopFn Stop = nullptr;
  AudioFreeFn Free = nullptr;
};

// Removes the library files that instances of ours left in the temporary
// folder when they were killed in the instant between writing and loading
// one: only regular files of this user named exactly as Load names them,
// whose process no longer exists.
void RemoveStaleAudioLibraryFiles();

class AudioLibraryModule {
 public:
  // Writes the library out, loads it, removes the file and binds every
  // operation. On any failure nothing stays behind (no file, no module)
  // and false is returned.
  bool Load(const void* image, std::size_t size);
  // Unloads the module; nothing when not loaded.
  void Unload();
  bool loaded() const { return module_ != nullptr; }
  const AudioFunctions& functions() const { return functions_; }

 private:
  bool BindAll();

  HMODULE module_ = nullptr;
  AudioFunctions functions_;
};
