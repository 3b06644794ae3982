/*
 * Turns a library image held in memory into a loaded module by way of a short-lived file, since
 * the loader takes a file name and not bytes. Load writes the file, loads it, deletes it and fills
 * the function table; Unload empties the table and releases the module. The process id that Load
 * puts in the file name is what RemoveStaleAudioLibraryFiles reads back to tell a dead process's
 * leftover from a file that may still be in use.
 */
#include "sound/audio_library_module.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/system/dynamic_library.h"
#include "platform/system/temp_files.h"

namespace {

// Writes the whole image over the (new, empty) file.
bool WriteImage(const char* name, const void* image, std::size_t size) {
  // Without O_CREAT the file must exist already; GetTempFileNameA has created it by the time Load
  // calls this.
  const int fd = open(name, O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) return false;
  const char* from = static_cast<const char*>(image);
  std::size_t left = size;
  while (left > 0) {
    const ssize_t written = write(fd, from, left);
    if (written < 0 && errno == EINTR) continue;
    // A write that makes no progress ends the loop, which would otherwise spin for ever; left then
    // stays above zero and the result is false.
    if (written <= 0) break;
    from += written;
    left -= static_cast<std::size_t>(written);
  }
  // Some write errors show only at close, so its result counts as well as the bytes left.
  return close(fd) == 0 && left == 0;
}

template <typename Fn>
bool Bind(HMODULE module, const char* name, Fn& slot) {
  slot = reinterpret_cast<Fn>(GetProcAddress(module, name));
  return slot != nullptr;
}

// The file names are "bas", the process id, "-" and the six characters
// mkstemp puts in: the id tells whose file it is.
constexpr char kPrefix[] = "bas";
constexpr std::size_t kUniqueTail = 6;

std::string OwnPrefix() { return kPrefix + std::to_string(getpid()) + "-"; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsTailCharacter(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The process id in a name made by Load, or 0 when the name is not one.
pid_t OwnerOfName(const char* name) {
  const std::size_t prefix = sizeof kPrefix - 1;
  if (std::string(name).compare(0, prefix, kPrefix) != 0) return 0;
  const char* p = name + prefix;
  // Up to ten digits are read, which a long long holds, and the range is checked afterwards.
  // "bas1234-aB3xZ9" gives 1234; "bas0123-aB3xZ9" gives 0, because to_string writes no leading
  // zero.
  long long pid = 0;
  const char* digits = p;
  while (IsDigit(*p) && p - digits < 10) pid = pid * 10 + (*p++ - '0');
  if (p == digits || *digits == '0' || *p != '-') return 0;
  ++p;
  std::size_t tail = 0;
  while (IsTailCharacter(p[tail])) ++tail;
  if (tail != kUniqueTail || p[tail] != '\0' || pid > 0x7FFFFFFF) return 0;
  return static_cast<pid_t>(pid);
}

// Signal 0 delivers nothing and only asks whether the process exists. A failure with EPERM means
// it lives under another user, so ESRCH alone counts as gone.
bool ProcessGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

void RemoveStaleAudioLibraryFiles() {
  char folder[MAX_PATH];
  const DWORD length = GetTempPathA(MAX_PATH, folder);
  if (length == 0 || length >= MAX_PATH) return;
  DIR* listing = opendir(folder);
  if (listing == nullptr) return;
  const int folderFd = dirfd(listing);
  while (const dirent* entry = readdir(listing)) {
    const pid_t pid = OwnerOfName(entry->d_name);
    if (pid == 0 || pid == getpid()) continue;
    struct stat info {};
    // A symbolic link is examined itself, not its target, so the regular-file test below turns it
    // down.
    if (fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != geteuid() || !ProcessGone(pid)) continue;
    unlinkat(folderFd, entry->d_name, 0);
  }
  closedir(listing);
}

bool AudioLibraryModule::Load(const void* image, std::size_t size) {
  if (loaded() || image == nullptr || size == 0) return false;
  char folder[MAX_PATH];
  char fileName[MAX_PATH];
  const DWORD length = GetTempPathA(MAX_PATH, folder);
  if (length == 0 || length >= MAX_PATH || GetTempFileNameA(folder, OwnPrefix().c_str(), 0, fileName) == 0) {
    return false;
  }
  if (WriteImage(fileName, image, size)) module_ = LoadLibraryA(fileName);
  // Bound or not, the file has done its work.
  DeleteFileA(fileName);
  if (module_ != nullptr && BindAll()) return true;
  // BindAll may have filled part of the table before a name was missing, so the table is cleared
  // along with the module.
  if (module_ != nullptr) FreeLibrary(module_);
  module_ = nullptr;
  functions_ = AudioFunctions{};
  return false;
}

// The chain stops at the first name not found, so a module counts as loaded only with the whole
// table filled, and callers need not test single pointers.
bool AudioLibraryModule::BindAll() {
  AudioFunctions& f = functions_;
  return Bind(module_, "BASS_Init", f.Init) && Bind(module_, "BASS_ErrorGetCode", f.ErrorGetCode) &&
         Bind(module_, "BASS_Start", f.Start) && Bind(module_, "BASS_GetVolume", f.GetVolume) &&
         Bind(module_, "BASS_SetVolume", f.SetVolume) && Bind(module_, "BASS_Set3DFactors", f.Set3DFactors) &&
         Bind(module_, "BASS_Apply3D", f.Apply3D) && Bind(module_, "BASS_SetConfig", f.SetConfig) &&
         Bind(module_, "BASS_StreamCreateFile", f.StreamCreateFile) && Bind(module_, "BASS_SampleLoad", f.SampleLoad) &&
         Bind(module_, "BASS_SampleGetChannel", f.SampleGetChannel) &&
         Bind(module_, "BASS_ChannelIsActive", f.ChannelIsActive) && Bind(module_, "BASS_ChannelPlay", f.ChannelPlay) &&
         Bind(module_, "BASS_ChannelSetFlags", f.ChannelSetFlags) &&
         Bind(module_, "BASS_ChannelSetSync", f.ChannelSetSync) && Bind(module_, "BASS_SampleStop", f.SampleStop) &&
         Bind(module_, "BASS_SampleFree", f.SampleFree) && Bind(module_, "BASS_StreamFree", f.StreamFree) &&
         Bind(module_, "BASS_Stop", f.Stop) && Bind(module_, "BASS_Free", f.Free);
}

// Emptying the table keeps no pointer into code that is about to be unmapped. A second call finds
// no module and returns.
void AudioLibraryModule::Unload() {
  functions_ = AudioFunctions{};
  if (module_ == nullptr) return;
  FreeLibrary(module_);
  module_ = nullptr;
}
