#include "platform/d3d8/device_window.h"

#include <map>

namespace d3d8 {

namespace {

std::map<HWND, SDL_Window*>& Registry() {
  static std::map<HWND, SDL_Window*> windows;
  return windows;
}

}  // namespace

void RegisterDeviceWindow(HWND handle, SDL_Window* window) {
  if (handle != 0 && window) Registry()[handle] = window;
}

void UnregisterDeviceWindow(HWND handle) { Registry().erase(handle); }

SDL_Window* FindDeviceWindow(HWND handle) {
  auto found = Registry().find(handle);
  return found == Registry().end() ? nullptr : found->second;
}

}  // namespace d3d8
