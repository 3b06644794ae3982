// Windows of other programs that the saver draws into: the window a
// screen-saver host gives its savers, or the root window. The saver makes
// no window of its own then; it wraps the foreign one for SDL and OpenGL
// (AdoptWindowA in window.h) and leaves it to its owner: it never maps,
// moves, resizes or destroys it, and asks it for no input.
#pragma once

#include <string>

#include "platform/win32/win32.h"

struct SDL_Window;

namespace foreign_window {

struct Facts {
  int width = 0, height = 0;
  int screen = 0;             // the X screen the window is on
  unsigned long visual = 0;   // its visual's id
  bool defaultVisual = true;  // the visual is its screen's default one
};

// False with `problem` set when there is no display or no such window.
bool Describe(HWND window, Facts& facts, std::string& problem);

// The root window of the display's default screen; 0 without a display.
HWND DefaultRoot();

// Call before SDL's video starts: SDL opens the window's screen, and its
// windows (among them the one the OpenGL context is made on) take the
// window's visual when it is not the screen's default, so that the
// context can draw into it. (SDL 2.26 crashes when a visual is forced on
// a screen other than the first; a host's GL visual is the default one
// on every server we know.)
void PrepareSdlFor(const Facts& facts);

// An SDL window over the foreign one, able to take the OpenGL context.
// SDL learns the window's size changes and mapping from its own
// connection; the window layer's connection learns of its destruction.
// Null when SDL cannot wrap it.
SDL_Window* Wrap(HWND window);

}  // namespace foreign_window
