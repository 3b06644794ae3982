#include "platform/registry/registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry/registry_document.h"

struct RegistryKey {
  std::string path;
  bool writable = false;
  bool unwritten = false;  // values set (or the key created) since the last write
  // What this handle has set, in the order set: read back through it, and
  // merged into the file when it writes.
  std::vector<std::pair<std::string, DWORD>> changes;
  std::pair<std::string, DWORD>* Change(const char* name) {
    for (auto& change : changes) {
      if (RegistryNamesEqual(change.first, name)) return &change;
    }
    return nullptr;
  }
};

namespace {

constexpr const char* kRootName = "HKEY_CURRENT_USER";
constexpr const char* kFileName = "registry.reg";
// A settings file is a few kilobytes; anything near this is not one.
constexpr off_t kMaxFileSize = 8 << 20;

std::optional<std::filesystem::path> RegistryFilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::filesystem::path folder;
  if (config != nullptr && config[0] != '\0') {
    folder = config;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') return std::nullopt;
    folder = std::filesystem::path(home) / ".config";
  }
  return folder / "oceloft" / kFileName;
}

void Report(const std::filesystem::path& path, const char* what) {
  std::fprintf(stderr, "oceloft: settings file %s: %s\n", path.c_str(), what);
}

// What is at the file's place: nothing, a file we read, or something we
// neither read nor replace (a folder, a device, a pipe, a file too large
// or unreadable).
struct FileState {
  enum Kind { kAbsent, kRead, kRefused } kind = kAbsent;
  std::string text;
  struct stat identity {};
};

bool SameIdentity(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Looks at the file without opening anything but a regular file: a link
// may lead to one, but never into a device or a pipe, and the open itself
// never waits (O_NONBLOCK) in case the file changed in between. The read
// stops at the size limit whatever the file claims.
FileState ReadSettingsFile(const std::filesystem::path& path) {
  FileState state;
  struct stat before {};
  if (stat(path.c_str(), &before) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) {
      state.kind = FileState::kRefused;
      Report(path, std::strerror(errno));
    }
    return state;
  }
  state.kind = FileState::kRefused;
  state.identity = before;
  if (!S_ISREG(before.st_mode)) {
    Report(path, "not a regular file; settings read as absent");
    return state;
  }
  if (before.st_size > kMaxFileSize) {
    Report(path, "larger than 8 MiB; settings read as absent");
    return state;
  }
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    Report(path, std::strerror(errno));
    return state;
  }
  struct stat opened {};
  if (fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != before.st_dev ||
      opened.st_ino != before.st_ino) {
    Report(path, "changed while it was opened; settings read as absent");
    close(fd);
    return state;
  }
  // What the file holds now, a little more if it grew, never more than
  // one byte past the limit.
  std::string text;
  std::size_t done = 0;
  bool failed = false;
  for (;;) {
    if (done == text.size()) {
      if (done > static_cast<std::size_t>(kMaxFileSize)) break;
      const std::size_t room = std::max<std::size_t>(static_cast<std::size_t>(opened.st_size) + 1, 2 * done);
      text.resize(std::min<std::size_t>(room, static_cast<std::size_t>(kMaxFileSize) + 1));
    }
    const ssize_t n = read(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Report(path, std::strerror(errno));
      failed = true;
      break;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(fd);
  if (failed) return state;
  if (done > static_cast<std::size_t>(kMaxFileSize)) {
    Report(path, "larger than 8 MiB; settings read as absent");
    return state;
  }
  text.resize(done);
  state.kind = FileState::kRead;
  state.text = std::move(text);
  state.identity = opened;
  return state;
}

RegistryDocument ParseSettings(const std::filesystem::path& path, const std::string& text) {
  std::vector<std::size_t> skipped;
  RegistryDocument document = RegistryDocument::Parse(text, &skipped);
  for (std::size_t i = 0; i < skipped.size() && i < 20; ++i) {
    std::fprintf(stderr, "oceloft: settings file %s, line %zu: not understood, skipped\n", path.c_str(), skipped[i]);
  }
  if (skipped.size() > 20) {
    std::fprintf(stderr, "oceloft: settings file %s: %zu more lines skipped\n", path.c_str(), skipped.size() - 20);
  }
  return document;
}

// The file as parsed, kept for the run: parsed again only when the file
// itself changed (another identity, size or time).
struct Cache {
  std::filesystem::path path;
  bool valid = false;
  FileState::Kind kind = FileState::kAbsent;
  struct stat identity {};
  RegistryDocument document;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

const RegistryDocument& CurrentDocument() {
  Cache& cache = TheCache();
  const auto path = RegistryFilePath();
  if (!path) {
    cache = Cache{};
    return cache.document;
  }
  struct stat now {};
  const bool exists = stat(path->c_str(), &now) == 0;
  if (cache.valid && cache.path == *path &&
      ((!exists && cache.kind == FileState::kAbsent) ||
       (exists && cache.kind != FileState::kAbsent && SameIdentity(now, cache.identity)))) {
    return cache.document;
  }
  FileState state = ReadSettingsFile(*path);
  cache.path = *path;
  cache.valid = true;
  cache.kind = state.kind;
  cache.identity = state.identity;
  cache.document = state.kind == FileState::kRead ? ParseSettings(*path, state.text) : RegistryDocument{};
  return cache.document;
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The temporary files of our saves are named "registry.reg.saving-PID-N"
// (the writer's process and a count within it), so that the next save
// recognises every one of them and nothing a person named.
constexpr const char* kTemporaryInfix = ".saving-";

bool AllDigits(const char* begin, const char* end) {
  if (begin == end) return false;
  for (const char* c = begin; c != end; ++c) {
    if (*c < '0' || *c > '9') return false;
  }
  return true;
}

// Earlier builds let mkstemp choose six letters and digits; of those they
// kept only names with a capital or a digit among the six, as a person's
// "registry.reg.backup" has none. Their strays are removed too.
bool IsEarlierTemporaryName(const char* rest) {
  if (std::strlen(rest) != 6) return false;
  bool chosen = false;
  for (const char* c = rest; *c != '\0'; ++c) {
    const bool lower = *c >= 'a' && *c <= 'z';
    const bool other = (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9');
    if (!lower && !other) return false;
    chosen = chosen || other;
  }
  return chosen;
}

bool IsTemporaryName(const char* name) {
  const std::size_t base = std::strlen(kFileName);
  if (std::strncmp(name, kFileName, base) != 0 || name[base] != '.') return false;
  const std::size_t infix = std::strlen(kTemporaryInfix);
  if (std::strncmp(name + base, kTemporaryInfix, infix) != 0) return IsEarlierTemporaryName(name + base + 1);
  const char* pid = name + base + infix;
  const char* dash = std::strchr(pid, '-');
  return dash != nullptr && AllDigits(pid, dash) && AllDigits(dash + 1, dash + std::strlen(dash));
}

// Removes the temporary files that saves killed before their rename left
// behind. Called with the folder locked: every save holds that lock for as
// long as its temporary file exists, so any such file found is stray.
void RemoveStrayTemporaries(int folder) {
  const int copy = dup(folder);
  if (copy < 0) return;
  DIR* dir = fdopendir(copy);
  if (dir == nullptr) {
    close(copy);
    return;
  }
  std::vector<std::string> strays;
  while (const dirent* entry = readdir(dir)) {
    if (IsTemporaryName(entry->d_name)) strays.emplace_back(entry->d_name);
  }
  closedir(dir);
  for (const std::string& name : strays) unlinkat(folder, name.c_str(), 0);
}

// The folder, opened and locked for one save; unlocked when closed.
class FolderLock {
 public:
  explicit FolderLock(const std::filesystem::path& folder)
      : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0 && flock(fd_, LOCK_EX) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Creates a temporary file of ours beside the file. There is no moment at
// which a file of another name exists (a chooser that made names and threw
// away the ones it disliked had one), so a save killed anywhere after this
// leaves a stray the next save's clean-up knows. O_EXCL keeps it from
// taking over a file an earlier process of the same id left.
int CreateTemporaryFile(const std::filesystem::path& path, std::string& temporary) {
  static std::atomic<unsigned> count{0};
  for (int attempt = 0; attempt < 1000; ++attempt) {
    temporary = path.string() + kTemporaryInfix + std::to_string(getpid()) + '-' + std::to_string(count++);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Replaces the file with `text`: a new file beside it, synced, renamed
// over the old one, then the folder synced so the rename itself survives.
// Killed before the rename, a save leaves the old file and its stray;
// after it, the new file and nothing else.
bool ReplaceRegistryFile(const std::filesystem::path& path, int folder, const std::string& text) {
  std::string temporary;
  const int fd = CreateTemporaryFile(path, temporary);
  if (fd < 0) return false;
  const bool written = WriteAll(fd, text) && fsync(fd) == 0;
  if (close(fd) != 0 || !written || rename(temporary.c_str(), path.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  fsync(folder);
  return true;
}

bool IsOpenKey(HKEY key) { return key != nullptr && key != HKEY_CURRENT_USER; }

// Reads the file again, puts the handle's values into it and replaces it.
// A file that is there but cannot be read (or is no regular file) is left
// alone: replacing it would lose what it holds.
LONG WriteChanges(HKEY key) {
  if (!key->unwritten) return ERROR_SUCCESS;
  const auto path = RegistryFilePath();
  if (!path) return ERROR_WRITE_FAULT;
  std::error_code error;
  std::filesystem::create_directories(path->parent_path(), error);
  FolderLock lock(path->parent_path());
  if (lock.fd() < 0) return ERROR_WRITE_FAULT;
  RemoveStrayTemporaries(lock.fd());
  const FileState state = ReadSettingsFile(*path);
  if (state.kind == FileState::kRefused) {
    Report(*path, "left as it is; settings not saved");
    return ERROR_WRITE_FAULT;
  }
  RegistryDocument document = state.kind == FileState::kRead ? RegistryDocument::Parse(state.text) : RegistryDocument{};
  document.AddKey(key->path);
  for (const auto& [name, value] : key->changes) document.SetDword(key->path, name, value);
  const std::string text = document.Serialize();
  if (!ReplaceRegistryFile(*path, lock.fd(), text)) return ERROR_WRITE_FAULT;
  key->unwritten = false;
  // The next open finds the file as written without parsing it again.
  Cache& cache = TheCache();
  struct stat written {};
  if (stat(path->c_str(), &written) == 0) {
    cache.path = *path;
    cache.valid = true;
    cache.kind = FileState::kRead;
    cache.identity = written;
    cache.document = std::move(document);
  } else {
    cache.valid = false;
  }
  return ERROR_SUCCESS;
}

}  // namespace

LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD, char*, DWORD, DWORD access, void*, HKEY* result,
                     DWORD* disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::string path;
  if (key == HKEY_CURRENT_USER) {
    path = kRootName;
  } else if (key != nullptr) {
    path = key->path;
  } else {
    return ERROR_INVALID_HANDLE;
  }
  if (subKey != nullptr && subKey[0] != '\0') {
    path += '\\';
    path += subKey;
  }

  const RegistryDocument& document = CurrentDocument();
  const bool existing = document.HasKey(path);
  auto* opened = new RegistryKey;
  opened->path = document.KeyPath(path);
  opened->writable = (access & KEY_SET_VALUE) != 0;
  // A new key comes into the file with the first write through a writing handle.
  opened->unwritten = !existing && opened->writable;
  if (disposition != nullptr) *disposition = existing ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  *result = opened;
  return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  if (!IsOpenKey(key)) return ERROR_INVALID_HANDLE;
  std::optional<DWORD> value;
  if (const auto* change = key->Change(name != nullptr ? name : "")) {
    value = change->second;
  } else {
    value = CurrentDocument().FindDword(key->path, name != nullptr ? name : "");
  }
  if (!value) return ERROR_FILE_NOT_FOUND;
  if (type != nullptr) *type = REG_DWORD;
  if (data == nullptr) {
    if (size != nullptr) *size = 4;
    return ERROR_SUCCESS;
  }
  if (size == nullptr) return ERROR_INVALID_PARAMETER;
  if (*size < 4) {
    *size = 4;
    return ERROR_MORE_DATA;
  }
  std::memcpy(data, &*value, 4);
  *size = 4;
  return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, const char* name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  if (!IsOpenKey(key)) return ERROR_INVALID_HANDLE;
  if (!key->writable) return ERROR_ACCESS_DENIED;
  if (type != REG_DWORD || size != 4 || data == nullptr) return ERROR_INVALID_PARAMETER;
  DWORD value = 0;
  std::memcpy(&value, data, 4);
  const char* valueName = name != nullptr ? name : "";
  if (auto* change = key->Change(valueName)) {
    change->second = value;
  } else {
    key->changes.emplace_back(valueName, value);
  }
  key->unwritten = true;
  return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY key) {
  if (!IsOpenKey(key)) return ERROR_INVALID_HANDLE;
  return WriteChanges(key);
}

LONG RegCloseKey(HKEY key) {
  if (!IsOpenKey(key)) return ERROR_INVALID_HANDLE;
  const LONG result = WriteChanges(key);
  delete key;
  return result;
}
