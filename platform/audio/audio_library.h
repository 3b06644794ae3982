// The interface of our audio library, a shared object that travels inside
// the executable and is bound by name at run time (sound/sound_system.h).
// Every operation below is exported under its own name with C linkage; the
// function pointer types let the binding keep what dlsym hands back.
//
// What the library means by its numbers:
// - The output volume (BASS_GetVolume, BASS_SetVolume) is the library's own
//   gain on everything it mixes, 0 ... 100 percent, linear; larger values
//   act as 100. It belongs to the loaded library, starts at 100 and is never
//   the system mixer's.
// - The global stream and sample volumes (BASS_SetConfig options 5 and 4)
//   are 0 ... 255, linear, 255 being the source's own level; larger values
//   act as 255. Both start at 100. The saver's pair (40 for the music, 120
//   for the effect) adds up to less than full scale, so music and effect
//   together never clip.
// - Handles are non-zero; 0 always means failure or "none".
#pragma once

#include <cstdint>

#include "platform/win32/win32.h"

// BASS_Init flags.
constexpr DWORD kAudioInit3D = 4;  // 3D positioning wanted (accepted; nothing is positioned)

// Channel flags (BASS_StreamCreateFile, BASS_SampleLoad, BASS_ChannelSetFlags).
constexpr DWORD kAudioFlagLoop = 4;

// BASS_SetConfig options.
constexpr DWORD kAudioConfigSampleVolume = 4;
constexpr DWORD kAudioConfigStreamVolume = 5;

// BASS_ChannelSetSync types.
constexpr DWORD kAudioSyncEnd = 2;  // the stream reached its end (also at each loop)

// BASS_ErrorGetCode results.
enum : INT {
  kAudioOk = 0,
  kAudioErrorMemory = 1,    // out of memory
  kAudioErrorNoDevice = 2,  // no output device could be opened
  kAudioErrorNotInitialised = 3,
  kAudioErrorAlreadyInitialised = 4,
  kAudioErrorHandle = 5,  // not a handle of this library (or released)
  kAudioErrorParameter = 6,
  kAudioErrorFormat = 7,        // data the library cannot decode
  kAudioErrorNotAvailable = 8,  // e.g. every playback of a sample is busy
  kAudioErrorNo3D = 21,         // the device cannot position sounds in 3D
};

using AudioHandle = DWORD;
// Called when a channel event happens, on the library's mixing thread.
using AudioSyncProc = void (*)(DWORD sync, DWORD channel, DWORD data, DWORD user);

extern "C" {
// Opens the output device. device: 1 or -1, the default output. The window
// is accepted and unused. Output runs from here on.
BOOL BASS_Init(INT device, DWORD frequency, DWORD flags, HWND window, const void* reserved);
// The reason the last failing operation of the calling process failed.
INT BASS_ErrorGetCode();
BOOL BASS_Start();
BOOL BASS_Stop();
BOOL BASS_Free();
// The output volume, or 0xFFFFFFFF before BASS_Init.
DWORD BASS_GetVolume();
BOOL BASS_SetVolume(DWORD volume);
BOOL BASS_Set3DFactors(float distance, float rollOff, float doppler);
void BASS_Apply3D();
// Returns the option's value now in effect, 0xFFFFFFFF for an unknown option.
DWORD BASS_SetConfig(DWORD option, DWORD value);
// memory must be 1: data points at an Ogg Vorbis stream that the caller keeps
// valid and unchanged until BASS_StreamFree; it is decoded while it plays.
AudioHandle BASS_StreamCreateFile(BOOL memory, const void* data, DWORD offset, DWORD length, DWORD flags);
// memory must be 1: data points at a RIFF WAV file (PCM, 8 or 16 bits, mono
// or stereo, any rate), copied and converted to the device's rate.
// maxPlaybacks: how many channels of the sample may play at once.
AudioHandle BASS_SampleLoad(BOOL memory, const void* data, DWORD offset, DWORD length, DWORD maxPlaybacks, DWORD flags);
// A channel to play the sample on: a free one, or with onlyNew 0 the one
// that has played longest when all are busy.
AudioHandle BASS_SampleGetChannel(AudioHandle sample, BOOL onlyNew);
BOOL BASS_SampleStop(AudioHandle sample);
BOOL BASS_SampleFree(AudioHandle sample);
BOOL BASS_StreamFree(AudioHandle stream);
// 1 while the stream or sample channel plays, 0 otherwise.
DWORD BASS_ChannelIsActive(AudioHandle channel);
// restart 1 plays from the beginning, also when the channel is playing.
BOOL BASS_ChannelPlay(AudioHandle channel, BOOL restart);
BOOL BASS_ChannelSetFlags(AudioHandle channel, DWORD flags);
AudioHandle BASS_ChannelSetSync(AudioHandle channel, DWORD type, DWORD parameter, AudioSyncProc proc, DWORD user);
}

// The same operations as pointer types, for binding by name.
using AudioInitFn = decltype(&BASS_Init);
using AudioErrorGetCodeFn = decltype(&BASS_ErrorGetCode);
using AudioStartFn = decltype(&BASS_Start);
using AudioStopFn = decltype(&BASS_Stop);
using AudioFreeFn = decltype(&BASS_Free);
using AudioGetVolumeFn = decltype(&BASS_GetVolume);
using AudioSetVolumeFn = decltype(&BASS_SetVolume);
using AudioSet3DFactorsFn = decltype(&BASS_Set3DFactors);
using AudioApply3DFn = decltype(&BASS_Apply3D);
using AudioSetConfigFn = decltype(&BASS_SetConfig);
using AudioStreamCreateFileFn = decltype(&BASS_StreamCreateFile);
using AudioSampleLoadFn = decltype(&BASS_SampleLoad);
using AudioSampleGetChannelFn = decltype(&BASS_SampleGetChannel);
using AudioSampleStopFn = decltype(&BASS_SampleStop);
using AudioSampleFreeFn = decltype(&BASS_SampleFree);
using AudioStreamFreeFn = decltype(&BASS_StreamFree);
using AudioChannelIsActiveFn = decltype(&BASS_ChannelIsActive);
using AudioChannelPlayFn = decltype(&BASS_ChannelPlay);
using AudioChannelSetFlagsFn = decltype(&BASS_ChannelSetFlags);
using AudioChannelSetSyncFn = decltype(&BASS_ChannelSetSync);
