#include "sound/audio_library_module.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/dynamic_library.h"
#include "platform/system/temp_files.h"

namespace {

// Writes the whole image over the (new, empty) file.
bool WriteImage(const char* name, const void* image, std::size_t size) {
  const int fd = open(name, O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  const char* from = static_cast<const char*>(image);
  std::size_t left = size;
  while (left > 0) {
    const ssize_t written = write(fd, from, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) break;
    from += written;
    left -= static_cast<std::size_t>(written);
  }
  return close(fd) == 0 && left == 0;
}

template <typename Fn>
bool Bind(HMODULE module, const char* name, Fn& slot) {
  slot = reinterpret_cast<Fn>(GetProcAddress(module, name));
  return slot != nullptr;
}

}  // namespace

bool AudioLibraryModule::Load(const void* image, std::size_t size) {
  if (loaded() || image == nullptr || size == 0) return false;
  char folder[MAX_PATH];
  const DWORD length = GetTempPathA(MAX_PATH, folder);
  if (length == 0 || length >= MAX_PATH || GetTempFileNameA(folder, "bas", 0, fileName_) == 0) {
    fileName_[0] = '\0';
    return false;
  }
  if (WriteImage(fileName_, image, size)) {
    module_ = LoadLibraryA(fileName_);
    if (module_ != nullptr && BindAll()) return true;
    if (module_ != nullptr) FreeLibrary(module_);
  }
  module_ = nullptr;
  functions_ = AudioFunctions{};
  DeleteFileA(fileName_);
  fileName_[0] = '\0';
  return false;
}

bool AudioLibraryModule::BindAll() {
  AudioFunctions& f = functions_;
  return Bind(module_, "BASS_Init", f.Init) && Bind(module_, "BASS_ErrorGetCode", f.ErrorGetCode) &&
         Bind(module_, "BASS_Start", f.Start) && Bind(module_, "BASS_GetVolume", f.GetVolume) &&
         Bind(module_, "BASS_SetVolume", f.SetVolume) && Bind(module_, "BASS_Set3DFactors", f.Set3DFactors) &&
         Bind(module_, "BASS_Apply3D", f.Apply3D) && Bind(module_, "BASS_SetConfig", f.SetConfig) &&
         Bind(module_, "BASS_StreamCreateFile", f.StreamCreateFile) &&
         Bind(module_, "BASS_SampleLoad", f.SampleLoad) &&
         Bind(module_, "BASS_SampleGetChannel", f.SampleGetChannel) &&
         Bind(module_, "BASS_ChannelIsActive", f.ChannelIsActive) &&
         Bind(module_, "BASS_ChannelPlay", f.ChannelPlay) &&
         Bind(module_, "BASS_ChannelSetFlags", f.ChannelSetFlags) &&
         Bind(module_, "BASS_ChannelSetSync", f.ChannelSetSync) &&
         Bind(module_, "BASS_SampleStop", f.SampleStop) && Bind(module_, "BASS_SampleFree", f.SampleFree) &&
         Bind(module_, "BASS_StreamFree", f.StreamFree) && Bind(module_, "BASS_Stop", f.Stop) &&
         Bind(module_, "BASS_Free", f.Free);
}

void AudioLibraryModule::Unload() {
  functions_ = AudioFunctions{};
  if (module_ == nullptr) return;
  FreeLibrary(module_);
  module_ = nullptr;
  DeleteFileA(fileName_);
  fileName_[0] = '\0';
}
