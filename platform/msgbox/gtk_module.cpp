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
// host's libexec link resolves to the same file); in a build tree, where
// the build put it.
std::vector<std::string> ModuleCandidates() {
  std::vector<std::string> candidates;
  char self[PATH_MAX];
  if (realpath("/proc/self/exe", self) != nullptr) {
    std::string folder(self);
    folder.erase(folder.find_last_of('/') + 1);
    candidates.push_back(folder + "../lib/oceloft/" + kModuleName);
  }
#ifdef OCELOFT_GTK_MODULE_BUILD_PATH
  candidates.push_back(OCELOFT_GTK_MODULE_BUILD_PATH);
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
