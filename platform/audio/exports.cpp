// The exported operations of the audio library: the output device over SDL
// audio, and thin locked calls into the mixer for everything else.
#include <SDL.h>
#include <dlfcn.h>

#include <atomic>
#include <mutex>

#include "platform/audio/audio_library.h"
#include "platform/audio/mixer.h"

#define AUDIO_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// 11.6 ms at 44.1 kHz. Closing the device waits for the mixing thread,
// which SDL wakes about twice a period: a shorter period lets the saver
// end sooner after a signal (half the wait of 1024 frames).
constexpr Uint16 kDeviceBufferFrames = 512;
constexpr DWORD kNoValue = 0xFFFFFFFFu;

struct Library {
  AudioMixer mixer;
  SDL_AudioDeviceID device = 0;           // 0 until BASS_Init succeeds
  std::atomic<unsigned> buffersAsked{0};  // by the device's thread, since the start
  std::atomic<INT> lastError{kAudioOk};
};

// Never destroyed: at process exit the mixing thread may still be running
// (an application that ends without BASS_Free), and it must not find its
// channels gone. CloseOnUnload stops that thread first.
Library& Lib() {
  static Library* library = new Library;
  return *library;
}

BOOL Result(bool ok, INT failure) {
  Lib().lastError = ok ? kAudioOk : failure;
  return ok ? TRUE : FALSE;
}

AudioHandle HandleResult(AudioHandle handle) {
  Lib().lastError = handle != 0 ? kAudioOk : Lib().mixer.error();
  return handle;
}

BOOL MixerResult(bool ok) { return Result(ok, Lib().mixer.error()); }

void SDLCALL FillDeviceBuffer(void*, Uint8* stream, int length) {
  Library& lib = Lib();
  lib.buffersAsked.fetch_add(1, std::memory_order_release);
  std::lock_guard lock(lib.mixer.Mutex());
  lib.mixer.Mix(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / 4);
}

void QuietAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints its own complaints (no card, "Unknown PCM default") on
// standard error as SDL probes it; a machine without sound is no news. The
// handler is set in the library SDL will load, which stays loaded.
void SilenceAlsa() {
  static bool done = false;
  if (done) return;
  done = true;
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (alsa == nullptr) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(QuietAlsaMessage);
}

// Opens SDL audio without taking over SIGINT and SIGTERM: that is the
// business of whoever runs the event loop, not of a sound library.
bool StartSdlAudio() {
  SilenceAlsa();
  if (SDL_WasInit(SDL_INIT_EVENTS) != 0) return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  const char* previous = SDL_GetHint(SDL_HINT_NO_SIGNAL_HANDLERS);
  const bool hadHint = previous != nullptr;
  char kept[16] = {};
  if (hadHint) SDL_strlcpy(kept, previous, sizeof kept);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const bool ok = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, hadHint ? kept : nullptr);
  return ok;
}

bool Initialised() { return Lib().device != 0; }

void CloseDevice() {
  Library& lib = Lib();
  SDL_AudioDeviceID device;
  {
    std::lock_guard lock(lib.mixer.Mutex());
    device = lib.device;
    lib.device = 0;
  }
  // Closing waits for the mixing thread, which takes the mixer's lock: the
  // lock must not be held here.
  if (device != 0) {
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

__attribute__((destructor)) void CloseOnUnload() { CloseDevice(); }

}  // namespace

AUDIO_EXPORT BOOL BASS_Init(INT device, DWORD frequency, DWORD flags, HWND, const void*) {
  Library& lib = Lib();
  (void)flags;  // 3D positioning is accepted: every sound plays unpositioned.
  if (Initialised()) return Result(false, kAudioErrorAlreadyInitialised);
  if ((device != 1 && device != -1) || frequency < 8000 || frequency > 192000) {
    return Result(false, kAudioErrorParameter);
  }
  if (!StartSdlAudio()) return Result(false, kAudioErrorNoDevice);
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(frequency);
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = kDeviceBufferFrames;
  wanted.callback = FillDeviceBuffer;
  SDL_AudioSpec obtained{};
  {
    std::lock_guard lock(lib.mixer.Mutex());
    lib.mixer.Reset(frequency, kDeviceBufferFrames);
  }
  // No changes allowed: SDL converts to whatever the hardware wants, so the
  // mixer always renders 16-bit stereo at the asked rate.
  const SDL_AudioDeviceID opened = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (opened == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return Result(false, kAudioErrorNoDevice);
  }
  {
    std::lock_guard lock(lib.mixer.Mutex());
    lib.device = opened;
  }
  SDL_PauseAudioDevice(opened, 0);
  return Result(true, kAudioOk);
}

AUDIO_EXPORT INT BASS_ErrorGetCode() { return Lib().lastError; }

AUDIO_EXPORT BOOL BASS_Start() {
  if (!Initialised()) return Result(false, kAudioErrorNotInitialised);
  SDL_PauseAudioDevice(Lib().device, 0);
  return Result(true, kAudioOk);
}

AUDIO_EXPORT BOOL BASS_Stop() {
  if (!Initialised()) return Result(false, kAudioErrorNotInitialised);
  // Channels stopped just before fade out first (a few milliseconds; at
  // most a fifth of a second, should the device not take its buffers).
  Library& lib = Lib();
  bool faded = false;
  unsigned fadeEnd = 0;  // buffers asked for once the fade was mixed
  for (int waited = 0; waited < 100 && SDL_GetAudioDeviceStatus(lib.device) == SDL_AUDIO_PLAYING; ++waited) {
    {
      std::lock_guard lock(lib.mixer.Mutex());
      fadeEnd = lib.buffersAsked.load(std::memory_order_acquire);
      if (!lib.mixer.Fading()) break;
    }
    faded = true;
    SDL_Delay(2);
  }
  // The buffer that holds the fade's end leaves SDL's thread only after the
  // mix, and a process that ends right after its Stop (without BASS_Free,
  // which would wait for that thread) must not lose it. That thread hands
  // it on within microseconds; a device that takes buffers as fast as they
  // come (the disk driver) then asks for the next one at once, which is
  // waited for, a millisecond at most: a device that plays in real time
  // asks only a period later.
  if (faded && lib.buffersAsked.load(std::memory_order_acquire) == fadeEnd) SDL_Delay(1);
  SDL_PauseAudioDevice(Lib().device, 1);
  return Result(true, kAudioOk);
}

AUDIO_EXPORT BOOL BASS_Free() {
  if (!Initialised()) return Result(false, kAudioErrorNotInitialised);
  CloseDevice();
  Library& lib = Lib();
  std::lock_guard lock(lib.mixer.Mutex());
  lib.mixer.Reset(44100, 1);
  return Result(true, kAudioOk);
}

AUDIO_EXPORT DWORD BASS_GetVolume() {
  Library& lib = Lib();
  std::lock_guard lock(lib.mixer.Mutex());
  if (!Initialised()) {
    Result(false, kAudioErrorNotInitialised);
    return kNoValue;
  }
  Result(true, kAudioOk);
  return lib.mixer.OutputVolume();
}

AUDIO_EXPORT BOOL BASS_SetVolume(DWORD volume) {
  Library& lib = Lib();
  std::lock_guard lock(lib.mixer.Mutex());
  if (!Initialised()) return Result(false, kAudioErrorNotInitialised);
  lib.mixer.SetOutputVolume(volume);
  return Result(true, kAudioOk);
}

AUDIO_EXPORT BOOL BASS_Set3DFactors(float, float, float) {
  // Nothing is positioned, so the factors change nothing audible; they are
  // accepted once the device is open.
  return Result(Initialised(), kAudioErrorNotInitialised);
}

AUDIO_EXPORT void BASS_Apply3D() {}

AUDIO_EXPORT DWORD BASS_SetConfig(DWORD option, DWORD value) {
  Library& lib = Lib();
  std::lock_guard lock(lib.mixer.Mutex());
  if (option == kAudioConfigStreamVolume) {
    lib.mixer.SetStreamVolume(value);
    Result(true, kAudioOk);
    return lib.mixer.StreamVolume();
  }
  if (option == kAudioConfigSampleVolume) {
    lib.mixer.SetSampleVolume(value);
    Result(true, kAudioOk);
    return lib.mixer.SampleVolume();
  }
  Result(false, kAudioErrorParameter);
  return kNoValue;
}

AUDIO_EXPORT AudioHandle BASS_StreamCreateFile(BOOL memory, const void* data, DWORD offset, DWORD length, DWORD flags) {
  Library& lib = Lib();
  std::lock_guard lock(lib.mixer.Mutex());
  if (!Initialised()) return Result(false, kAudioErrorNotInitialised);
  if (!memory || data == nullptr || length == 0) return Result(false, kAudioErrorParameter);
  return HandleResult(lib.mixer.CreateStream(static_cast<const std::uint8_t*>(data) + offset, length, flags));
}

AUDIO_EXPORT AudioHandle BASS_SampleLoad(BOOL memory, const void* data, DWORD offset, DWORD length, DWORD maxPlaybacks,
                                         DWORD flags) {
  Library& lib = Lib();
  std::lock_guard lock(lib.mixer.Mutex());
  if (!Initialised()) return Result(false, kAudioErrorNotInitialised);
  if (!memory || data == nullptr || length == 0) return Result(false, kAudioErrorParameter);
  return HandleResult(
      lib.mixer.LoadSample(static_cast<const std::uint8_t*>(data) + offset, length, maxPlaybacks, flags));
}

AUDIO_EXPORT AudioHandle BASS_SampleGetChannel(AudioHandle sample, BOOL onlyNew) {
  Library& lib = Lib();
  std::lock_guard lock(lib.mixer.Mutex());
  return HandleResult(lib.mixer.GetSampleChannel(sample, onlyNew != 0));
}

AUDIO_EXPORT BOOL BASS_SampleStop(AudioHandle sample) {
  std::lock_guard lock(Lib().mixer.Mutex());
  return MixerResult(Lib().mixer.StopSample(sample));
}

AUDIO_EXPORT BOOL BASS_SampleFree(AudioHandle sample) {
  std::lock_guard lock(Lib().mixer.Mutex());
  return MixerResult(Lib().mixer.FreeSample(sample));
}

AUDIO_EXPORT BOOL BASS_StreamFree(AudioHandle stream) {
  std::lock_guard lock(Lib().mixer.Mutex());
  return MixerResult(Lib().mixer.FreeStream(stream));
}

AUDIO_EXPORT DWORD BASS_ChannelIsActive(AudioHandle channel) {
  std::lock_guard lock(Lib().mixer.Mutex());
  return Lib().mixer.IsActive(channel) ? 1 : 0;
}

AUDIO_EXPORT BOOL BASS_ChannelPlay(AudioHandle channel, BOOL restart) {
  std::lock_guard lock(Lib().mixer.Mutex());
  return MixerResult(Lib().mixer.Play(channel, restart != 0));
}

AUDIO_EXPORT BOOL BASS_ChannelSetFlags(AudioHandle channel, DWORD flags) {
  std::lock_guard lock(Lib().mixer.Mutex());
  return MixerResult(Lib().mixer.SetFlags(channel, flags));
}

AUDIO_EXPORT AudioHandle BASS_ChannelSetSync(AudioHandle channel, DWORD type, DWORD, AudioSyncProc proc, DWORD user) {
  std::lock_guard lock(Lib().mixer.Mutex());
  return HandleResult(Lib().mixer.SetSync(channel, type, proc, user));
}
