// A stand-in for the audio library that plays nothing and writes each call
// it receives, one line each, to the file named by $FAKE_AUDIO_TRACE, so a
// test can read what the sound system asked for even after it unloaded the
// library. Its answers come from the environment:
//   FAKE_AUDIO_INIT_ERROR  non-zero: BASS_Init fails with this code
//   FAKE_AUDIO_VOLUME      what BASS_GetVolume returns (default 100)
//   FAKE_AUDIO_ACTIVE      what BASS_ChannelIsActive returns (default 0)
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/audio/audio_library.h"

// C linkage keeps the names unmangled, so they can be looked up by their plain text; default
// visibility exports them even when the build hides symbols.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Opens the file for appending and closes it again on each call, so every line is written out
// before the library can be unloaded, and a later load adds to the same trace. Without the
// variable, or if the file cannot be opened, the line is dropped and the faked call goes on as
// usual.
void Trace(const char* format, ...) {
  const char* path = std::getenv("FAKE_AUDIO_TRACE");
  if (path == nullptr) return;
  std::FILE* file = std::fopen(path, "a");
  if (file == nullptr) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(file, format, args);
  va_end(args);
  std::fputc('\n', file);
  std::fclose(file);
}

// Base 0 accepts decimal, 0x for hexadecimal and a leading 0 for octal, so 010 reads as 8. A
// variable that is set but holds no number gives 0, not the fallback.
DWORD FromEnvironment(const char* name, DWORD fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? static_cast<DWORD>(std::strtoul(value, nullptr, 0)) : fallback;
}

// Written only by BASS_Init, which also clears it on success.
INT lastError = 0;
// One counter serves streams, samples and channels, so a first stream, then a sample, then a
// channel get 101, 202 and 303. The hundreds show the kind in a trace while fewer than a hundred
// handles are given out.
DWORD nextHandle = 0;

}  // namespace

FAKE_EXPORT BOOL BASS_Init(INT device, DWORD frequency, DWORD flags, HWND window, const void*) {
  // The cast makes the argument fit %llu whatever the width of HWND.
  Trace("Init %d %u %u %llu", device, frequency, flags, static_cast<unsigned long long>(window));
  lastError = static_cast<INT>(FromEnvironment("FAKE_AUDIO_INIT_ERROR", 0));
  return lastError == 0;
}
// Leaves no line in the trace, so asking for the error does not change what a test compares.
FAKE_EXPORT INT BASS_ErrorGetCode() { return lastError; }
FAKE_EXPORT BOOL BASS_Start() {
  Trace("Start");
  return TRUE;
}
FAKE_EXPORT BOOL BASS_Stop() {
  Trace("Stop");
  return TRUE;
}
FAKE_EXPORT BOOL BASS_Free() {
  Trace("Free");
  return TRUE;
}
FAKE_EXPORT DWORD BASS_GetVolume() {
  Trace("GetVolume");
  return FromEnvironment("FAKE_AUDIO_VOLUME", 100);
}
FAKE_EXPORT BOOL BASS_SetVolume(DWORD volume) {
  Trace("SetVolume %u", volume);
  return TRUE;
}
FAKE_EXPORT BOOL BASS_Set3DFactors(float distance, float rollOff, float doppler) {
  Trace("Set3DFactors %g %g %g", distance, rollOff, doppler);
  return TRUE;
}
#ifndef FAKE_WITHOUT_APPLY3D
// A build with FAKE_WITHOUT_APPLY3D lacks just this symbol, which gives a library where one lookup
// fails.
FAKE_EXPORT void BASS_Apply3D() { Trace("Apply3D"); }
#endif
FAKE_EXPORT DWORD BASS_SetConfig(DWORD option, DWORD value) {
  Trace("SetConfig %u %u", option, value);
  return value;
}
// Data of fewer than four bytes "cannot be decoded".
FAKE_EXPORT AudioHandle BASS_StreamCreateFile(BOOL memory, const void*, DWORD offset, DWORD length, DWORD flags) {
  // Only the chosen branch is evaluated, so refused data gets handle 0 and uses up no number.
  const AudioHandle handle = length < 4 ? 0 : 100 + ++nextHandle;
  Trace("StreamCreateFile %d %u %u %u -> %u", memory, offset, length, flags, handle);
  return handle;
}
FAKE_EXPORT AudioHandle BASS_SampleLoad(BOOL memory, const void*, DWORD offset, DWORD length, DWORD max, DWORD flags) {
  const AudioHandle handle = length < 4 ? 0 : 200 + ++nextHandle;
  Trace("SampleLoad %d %u %u %u %u -> %u", memory, offset, length, max, flags, handle);
  return handle;
}
FAKE_EXPORT AudioHandle BASS_SampleGetChannel(AudioHandle sample, BOOL onlyNew) {
  // A new channel comes back on each call, whatever onlyNew says; the flag is only traced.
  const AudioHandle channel = 300 + ++nextHandle;
  Trace("SampleGetChannel %u %d -> %u", sample, onlyNew, channel);
  return channel;
}
FAKE_EXPORT BOOL BASS_SampleStop(AudioHandle sample) {
  Trace("SampleStop %u", sample);
  return TRUE;
}
FAKE_EXPORT BOOL BASS_SampleFree(AudioHandle sample) {
  Trace("SampleFree %u", sample);
  return TRUE;
}
FAKE_EXPORT BOOL BASS_StreamFree(AudioHandle stream) {
  Trace("StreamFree %u", stream);
  return TRUE;
}
FAKE_EXPORT DWORD BASS_ChannelIsActive(AudioHandle channel) {
  Trace("ChannelIsActive %u", channel);
  return FromEnvironment("FAKE_AUDIO_ACTIVE", 0);
}
FAKE_EXPORT BOOL BASS_ChannelPlay(AudioHandle channel, BOOL restart) {
  Trace("ChannelPlay %u %d", channel, restart);
  return TRUE;
}
FAKE_EXPORT BOOL BASS_ChannelSetFlags(AudioHandle channel, DWORD flags) {
  Trace("ChannelSetFlags %u %u", channel, flags);
  return TRUE;
}
// Records whether a callback was given but never calls it, so no stream reaches its end here. Each
// sync gets the same handle, 900.
FAKE_EXPORT AudioHandle BASS_ChannelSetSync(AudioHandle channel, DWORD type, DWORD parameter, AudioSyncProc proc,
                                            DWORD user) {
  Trace("ChannelSetSync %u %u %u %s %u", channel, type, parameter, proc != nullptr ? "proc" : "null", user);
  return 900;
}
