#include "platform/msgbox/gtk_module.h"

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/system/dynamic_library.h"
#include "platform/system/quit_signals.h"

namespace {

constexpr const char kModuleName[] = "liboceloft_gtk.so";

// Installed, the module sits in lib/oceloft beside the program's bin (the
// host's libexec link resolves to the same file). A program started from
// its build tree takes the one the build made. The build path is baked
// into the binary, so an installed copy must never try it: the tree may
// be gone, and whoever can write there could put code into every saver.
std::vector<std::string> ModuleCandidates() {
  std::vector<std::string> candidates;
  char self[PATH_MAX];
  if (realpath("/proc/self/exe", self) == nullptr) return candidates;
  const std::string program(self);
  candidates.push_back(program.substr(0, program.find_last_of('/') + 1) + "../lib/oceloft/" + kModuleName);
#if defined(OCELOFT_GTK_MODULE_BUILD_PATH) && defined(OCELOFT_BUILD_TREE)
  if (program.rfind(OCELOFT_BUILD_TREE, 0) == 0) candidates.push_back(OCELOFT_GTK_MODULE_BUILD_PATH);
#endif
  return candidates;
}

int HostQuitSignalNumber() { return QuitSignalNumber(); }
int HostQuitSignalDescriptor() { return QuitSignalDescriptor(); }

HMODULE StartModule() {
  static const GtkModuleHost host{HostQuitSignalNumber, HostQuitSignalDescriptor};
  for (const std::string& path : ModuleCandidates()) {
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) continue;
    using Start = bool (*)(const GtkModuleHost*);
    auto start = reinterpret_cast<Start>(GetProcAddress(module, kGtkModuleStart));
    // GTK stays loaded even when it found no display: it cannot be unloaded safely.
    return start != nullptr && start(&host) ? module : nullptr;
  }
  return nullptr;
}

}  // namespace

void* GtkModuleEntry(const char* name) {
  static const HMODULE module = StartModule();
  return module != nullptr ? GetProcAddress(module, name) : nullptr;
}
