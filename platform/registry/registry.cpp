#include "platform/registry/registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/registry/registry_document.h"

struct RegistryKey {
  std::string path;
  bool writable = false;
  bool unwritten = false;      // values set (or the key created) since the last write
  RegistryKeyRecord view;      // the key as this handle sees it
  RegistryKeyRecord changes;   // what this handle has set, to merge into the file
};

namespace {

constexpr const char* kRootName = "HKEY_CURRENT_USER";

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
  return folder / "oceloft" / "registry.reg";
}

// The file's keys; an empty document when it is missing, unreadable or damaged.
RegistryDocument ReadRegistryFile() {
  const auto path = RegistryFilePath();
  if (!path) return {};
  std::ifstream in(*path, std::ios::binary);
  if (!in) return {};
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return {};
  return RegistryDocument::Parse(text).value_or(RegistryDocument{});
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

// Replaces the file with `text`: a new file beside it, synced, renamed
// over the old one, then the folder synced so the rename itself survives.
bool ReplaceRegistryFile(const std::string& text) {
  const auto path = RegistryFilePath();
  if (!path) return false;
  std::error_code error;
  std::filesystem::create_directories(path->parent_path(), error);
  std::string temporary = path->string() + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  const bool written = WriteAll(fd, text) && fsync(fd) == 0;
  if (close(fd) != 0 || !written || rename(temporary.c_str(), path->c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  const int folder = open(path->parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
  return true;
}

bool IsOpenKey(HKEY key) { return key != nullptr && key != HKEY_CURRENT_USER; }

LONG WriteChanges(HKEY key) {
  if (!key->unwritten) return ERROR_SUCCESS;
  RegistryDocument document = ReadRegistryFile();
  RegistryKeyRecord& record = document.AddKey(key->path);
  for (const RegistryValue& value : key->changes.values) RegistryDocument::SetValue(record, value.name, value.data);
  if (!ReplaceRegistryFile(document.Serialize())) return ERROR_WRITE_FAULT;
  key->unwritten = false;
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

  const RegistryDocument document = ReadRegistryFile();
  const RegistryKeyRecord* existing = document.FindKey(path);
  auto* opened = new RegistryKey;
  opened->path = existing != nullptr ? existing->path : path;
  opened->writable = (access & KEY_SET_VALUE) != 0;
  if (existing != nullptr) opened->view = *existing;
  // A new key comes into the file with the first write through a writing handle.
  opened->unwritten = existing == nullptr && opened->writable;
  if (disposition != nullptr) *disposition = existing != nullptr ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  *result = opened;
  return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, const char* name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
  if (!IsOpenKey(key)) return ERROR_INVALID_HANDLE;
  const RegistryValue* value = RegistryDocument::FindValue(key->view, name != nullptr ? name : "");
  if (value == nullptr) return ERROR_FILE_NOT_FOUND;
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
  std::memcpy(data, &value->data, 4);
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
  RegistryDocument::SetValue(key->view, valueName, value);
  RegistryDocument::SetValue(key->changes, valueName, value);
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
