/*
 * Thin wrappers over dlopen, dlsym and dlclose, so a module handle is the dlopen handle itself.
 */
#include "platform/system/dynamic_library.h"

#include <dlfcn.h>

HMODULE LoadLibraryA(const char* fileName) {
  if (fileName == nullptr) return nullptr;
  return dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
}

void* GetProcAddress(HMODULE module, const char* name) {
  // On Linux dlsym takes a null handle as a search of the global scope, not of one library.
  if (module == nullptr || name == nullptr) return nullptr;
  return dlsym(module, name);
}

BOOL FreeLibrary(HMODULE module) { return module != nullptr && dlclose(module) == 0 ? TRUE : FALSE; }
