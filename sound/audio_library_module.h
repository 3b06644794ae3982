// The audio library bound at run time: its bytes written to a private
// temporary file named "bas...", loaded from there, and every operation
// the sound system uses looked up by name. Unloading deletes the file.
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

class AudioLibraryModule {
 public:
  // Writes the library out, loads it and binds every operation. On any
  // failure nothing stays behind (no file, no module) and false is returned.
  bool Load(const void* image, std::size_t size);
  // Unloads the module and deletes its file; nothing when not loaded.
  void Unload();
  bool loaded() const { return module_ != nullptr; }
  // The temporary file's name while loaded, "" otherwise.
  const char* fileName() const { return fileName_; }
  const AudioFunctions& functions() const { return functions_; }

 private:
  bool BindAll();

  HMODULE module_ = nullptr;
  char fileName_[260] = {};
  AudioFunctions functions_;
};
