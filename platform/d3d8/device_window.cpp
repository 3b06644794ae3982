#include "platform/d3d8/device_window.h"

#include <SDL2/SDL.h>
#include <strings.h>

#include "platform/d3d8/failure_cause.h"

#include <cstdlib>
#include <map>

namespace d3d8 {

namespace {

std::map<HWND, SDL_Window*>& Registry() {
  static std::map<HWND, SDL_Window*> windows;
  return windows;
}

}  // namespace

bool StartVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  const char* named = std::getenv("SDL_VIDEODRIVER");
  const char* driver = named != nullptr && named[0] != '\0' ? named : "x11";
  SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
  // On X the context comes through EGL, as it does headless: through GLX,
  // SDL makes a context of its own first to read the extensions, with all
  // the driver's threads and buffers of a context, and the first frame came
  // 40 to 80 ms later on llvmpipe. GlContext falls back to GLX where EGL
  // gives no context. Whoever decided first wins: the environment
  // (SDL_VIDEO_X11_FORCE_EGL), or host mode, which draws into the host's
  // window through GLX (foreign_window::PrepareSdlFor).
  if (SDL_GetHint(SDL_HINT_VIDEO_X11_FORCE_EGL) == nullptr) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    NoteSdlFailure(std::string("SDL_InitSubSystem(SDL_INIT_VIDEO) with the \"") + driver + "\" video driver");
    return false;
  }
  const char* taken = SDL_GetCurrentVideoDriver();
  if (taken != nullptr && strcasecmp(taken, driver) == 0) return true;
  NoteFailureCause(std::string("SDL started the \"") + (taken ? taken : "?") + "\" video driver, not \"" + driver +
                   "\"");
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return false;
}

void RegisterDeviceWindow(HWND handle, SDL_Window* window) {
  if (handle != 0 && window) Registry()[handle] = window;
}

void UnregisterDeviceWindow(HWND handle) { Registry().erase(handle); }

SDL_Window* FindDeviceWindow(HWND handle) {
  auto found = Registry().find(handle);
  return found == Registry().end() ? nullptr : found->second;
}

}  // namespace d3d8
