// The saver's sound system: the audio library bound at run time from the
// executable's resource "BASS" 471, and the lists of what was loaded into
// it. Entries are addressed by their index; an entry is appended even when
// its load failed, and every later operation on it does nothing. Sound
// failures are never reported: the saver simply stays silent.
#pragma once

#include <vector>

#include "platform/audio/audio_library.h"
#include "platform/win32/win32.h"
#include "sound/audio_library_module.h"

struct SoundSample {
  DWORD handle = 0;  // the library's sample; 0 when the load failed
  char name[128] = {};
  bool loaded = false;
  DWORD channel = 0;  // the channel it last played on; 0 until played
};

struct SoundStream {
  DWORD handle = 0;  // the library's stream; 0 when the creation failed
  char name[128] = {};
  bool loaded = false;
};

inline constexpr const char* kAudioLibraryResourceType = "BASS";
inline constexpr int kAudioLibraryResourceId = 471;

class SoundSystem {
 public:
  SoundSystem() = default;
  // At process exit without Shutdown (the window closed), the output is
  // closed and the temporary library file removed all the same.
  ~SoundSystem();
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  void Init(HWND window);
  void SetMasterVolume(BYTE volume);
  void SetStreamVolume(BYTE volume);
  void SetSampleVolume(BYTE volume);
  // The memory must stay valid and unchanged while the stream exists.
  int LoadStreamFromMemory(const void* data, DWORD length, DWORD flags);
  int LoadSampleFromMemory(const void* data, DWORD length, DWORD flags);
  void PlayStream(int index, bool loop);
  void PlaySample(int index, bool loop);
  void SetStreamSync(int index, DWORD type, AudioSyncProc callback);

  // kProcessEnds is for an end right before the process's own (a quit
  // signal): the output is given back its volume and stopped as always,
  // but the device stays open and the library bound, for the kernel to
  // close and unmap at the exit. Closing the device would cost the buffer
  // in play and then two periods more that SDL sleeps "to drain", which no
  // call of SDL's lets a program skip. The library's file went at its load.
  enum class Ending { kRelease, kProcessEnds };
  void Shutdown(Ending ending = Ending::kRelease);

  // The bound library, for tests that look behind the sound system.
  const AudioLibraryModule& library() const { return library_; }

  INT enabled = 1;
  BYTE masterVolume = 100;
  BYTE savedVolume = 0;
  BYTE streamVolume = 100;
  BYTE sampleVolume = 100;
  std::vector<SoundSample> samples;
  std::vector<SoundStream> streams;

 private:
  bool LoadLibrary();
  const SoundStream* LoadedStream(int index) const;
  SoundSample* LoadedSample(int index);

  AudioLibraryModule library_;
};

// The one sound system of the process.
extern SoundSystem g_soundSystem;
