#include "sound/audio_library_module.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The user's temporary folder: $TMPDIR when set, the system's otherwise.
const char* TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
}

// Creates a new, uniquely named file "bas..." readable by its owner only,
// and writes the image into it. Returns false (leaving no file) on failure.
bool WriteTemporaryFile(const void* image, std::size_t size, char (&name)[260]) {
  const int length = std::snprintf(name, sizeof name, "%s/basXXXXXX", TemporaryFolder());
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof name) return false;
  const int fd = mkostemp(name, O_CLOEXEC);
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
  const bool closed = close(fd) == 0;
  if (left != 0 || !closed) {
    unlink(name);
    return false;
  }
  return true;
}

template <typename Fn>
bool Bind(void* module, const char* name, Fn& slot) {
  slot = reinterpret_cast<Fn>(dlsym(module, name));
  return slot != nullptr;
}

}  // namespace

bool AudioLibraryModule::Load(const void* image, std::size_t size) {
  if (loaded() || image == nullptr || size == 0) return false;
  if (!WriteTemporaryFile(image, size, fileName_)) {
    fileName_[0] = '\0';
    return false;
  }
  module_ = dlopen(fileName_, RTLD_NOW | RTLD_LOCAL);
  if (module_ != nullptr && BindAll()) return true;
  if (module_ != nullptr) dlclose(module_);
  module_ = nullptr;
  functions_ = AudioFunctions{};
  unlink(fileName_);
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
  dlclose(module_);
  module_ = nullptr;
  unlink(fileName_);
  fileName_[0] = '\0';
}
