#include "platform/window/foreign_window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "platform/window/x11_display.h"

namespace foreign_window {
namespace {

int g_errors = 0;

int CountError(Display*, XErrorEvent*) {
  ++g_errors;
  return 0;
}

// Runs `call` on `display` with errors counted, not reported; true when
// X raised none (the window may be gone by the time we ask).
template <typename Call>
bool WithoutErrors(Display* display, Call call) {
  XSync(display, False);
  const XErrorHandler previous = XSetErrorHandler(CountError);
  g_errors = 0;
  call();
  XSync(display, False);
  XSetErrorHandler(previous);
  return g_errors == 0;
}

// Adds StructureNotify to what `display`'s client already selects on the
// window (another part of that client may select events there too).
void SelectStructureEvents(Display* display, Window window) {
  WithoutErrors(display, [&] {
    XWindowAttributes attributes = {};
    if (XGetWindowAttributes(display, window, &attributes)) {
      XSelectInput(display, window, attributes.your_event_mask | StructureNotifyMask);
    }
  });
}

std::string Hex(HWND window) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(window));
  return text;
}

}  // namespace

bool Describe(HWND window, Facts& facts, std::string& problem) {
  Display* display = x11::SharedConnection();
  if (display == nullptr) {
    problem = "cannot open the X display to draw into window " + Hex(window);
    return false;
  }
  XWindowAttributes attributes = {};
  bool known = false;
  const bool clean = window <= 0xFFFFFFFFull && WithoutErrors(display, [&] {
                       known = XGetWindowAttributes(display, static_cast<Window>(window), &attributes) != 0;
                     });
  if (!clean || !known) {
    problem = "there is no window " + Hex(window) + " on the display";
    return false;
  }
  if (attributes.c_class == InputOnly) {
    problem = "window " + Hex(window) + " takes no drawing (it is input-only)";
    return false;
  }
  facts.width = attributes.width;
  facts.height = attributes.height;
  facts.screen = XScreenNumberOfScreen(attributes.screen);
  facts.visual = XVisualIDFromVisual(attributes.visual);
  facts.defaultVisual = attributes.visual == DefaultVisualOfScreen(attributes.screen);
  return true;
}

HWND DefaultRoot() {
  Display* display = x11::SharedConnection();
  return display != nullptr ? static_cast<HWND>(DefaultRootWindow(display)) : 0;
}

void PrepareSdlFor(const Facts& facts) {
  // The host chose the window's visual, and SDL's EGL path on X draws
  // nothing into a window it did not make; GLX does.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
  Display* display = x11::SharedConnection();
  if (display != nullptr && facts.screen != DefaultScreen(display)) {
    // SDL draws on the default screen of the display it opens: name the
    // window's screen in DISPLAY, as a host does for each of its screens.
    std::string name = DisplayString(display);
    const std::size_t colon = name.rfind(':');
    if (colon != std::string::npos) {
      std::size_t end = colon + 1;
      while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
      name = name.substr(0, end) + "." + std::to_string(facts.screen);
      setenv("DISPLAY", name.c_str(), 1);
    }
  }
  if (facts.defaultVisual) return;
  char visual[24];
  std::snprintf(visual, sizeof visual, "0x%lx", facts.visual);
  SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, visual);
}

SDL_Window* Wrap(HWND window) {
  SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
  SDL_Window* wrapped = SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(window)));
  if (wrapped == nullptr) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(wrapped, &info) && info.subsystem == SDL_SYSWM_X11) {
    SelectStructureEvents(info.info.x11.display, static_cast<Window>(window));
  }
  if (Display* display = x11::SharedConnection()) SelectStructureEvents(display, static_cast<Window>(window));
  return wrapped;
}

}  // namespace foreign_window
