#include "platform/system/spawn.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

extern char** environ;

bool SpawnProgram(const char* const argv[]) {
  if (argv == nullptr || argv[0] == nullptr) return false;
  // A short-lived intermediate child starts the program and exits at once;
  // the program is then adopted by init and never becomes our zombie.
  const pid_t middle = fork();
  if (middle < 0) return false;
  if (middle == 0) {
    pid_t program = 0;
    const int rc = posix_spawnp(&program, argv[0], nullptr, nullptr, const_cast<char* const*>(argv), environ);
    _exit(rc == 0 ? 0 : 127);
  }
  int status = 0;
  while (waitpid(middle, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

HINSTANCE ShellExecuteA(HWND, const char* operation, const char* file, const char*, const char*, INT) {
  if (file == nullptr || (operation != nullptr && std::strcmp(operation, "open") != 0)) {
    return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(2));
  }
  const char* argv[] = {"xdg-open", file, nullptr};
  const std::uintptr_t code = SpawnProgram(argv) ? 42 : 2;
  return reinterpret_cast<HINSTANCE>(code);
}
