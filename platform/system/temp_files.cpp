/*
 * Finds the temporary folder, creates uniquely named private files and removes them, all on plain
 * POSIX calls. A caller passes the folder from the first function to the second, and deletes the
 * file itself when done.
 */
#include "platform/system/temp_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

DWORD GetTempPathA(DWORD size, char* buffer) {
  const char* dir = std::getenv("TMPDIR");
  std::string path = (dir != nullptr && dir[0] != '\0') ? dir : P_tmpdir;
  if (path.empty()) return 0;
  if (path.back() != '/') path += '/';
  // With TMPDIR=/var/tmp the path is 9 characters long: a size of 10 succeeds and returns 9, a
  // smaller one returns 10.
  if (path.size() + 1 > size || buffer == nullptr) return static_cast<DWORD>(path.size() + 1);
  std::memcpy(buffer, path.c_str(), path.size() + 1);
  return static_cast<DWORD>(path.size());
}

UINT GetTempFileNameA(const char* folder, const char* prefix, UINT unique, char* name) {
  if (folder == nullptr || prefix == nullptr || name == nullptr || unique != 0) return 0;
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  path += prefix;
  // mkstemp needs these six characters at the end and replaces them in place, so path then holds
  // the real name.
  path += "XXXXXX";
  if (path.size() + 1 > MAX_PATH) return 0;
  // mkstemp creates the file exclusively with mode 0600.
  const int fd = mkstemp(path.data());
  if (fd < 0) return 0;
  fchmod(fd, S_IRUSR | S_IWUSR);
  // Only the name is handed back; the file stays on disk, empty, to be reopened by name.
  close(fd);
  std::memcpy(name, path.c_str(), path.size() + 1);
  return 1;
}

BOOL DeleteFileA(const char* name) { return name != nullptr && unlink(name) == 0 ? TRUE : FALSE; }
