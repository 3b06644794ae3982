// Looks at the X display for the desktops' tests:
//   x_probe cursor    prints "visible" when the current cursor image has a
//                     pixel that is not fully transparent, else "hidden"
//   x_probe manager   exit status 0 when a window manager runs (someone
//                     holds the root window's substructure redirection)
//   x_probe grabs     exit status 0 when another client holds both the
//                     keyboard and the pointer
// Exit status 2 without a display (or, for cursor, without XFIXES).
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <cstring>

namespace {

int g_errorCode = 0;
int NoteError(Display*, XErrorEvent* event) {
  g_errorCode = event->error_code;
  return 0;
}

int CursorState(Display* display) {
  int eventBase = 0, errorBase = 0;
  if (!XFixesQueryExtension(display, &eventBase, &errorBase)) {
    std::fprintf(stderr, "x_probe: the display has no XFIXES\n");
    return 2;
  }
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  bool visible = false;
  for (unsigned long i = 0; image != nullptr && i < static_cast<unsigned long>(image->width) * image->height; ++i) {
    visible = visible || (image->pixels[i] >> 24) != 0;
  }
  if (image != nullptr) XFree(image);
  std::puts(visible ? "visible" : "hidden");
  return 0;
}

// Only one client may redirect the root's substructure: the manager.
int ManagerRuns(Display* display) {
  XSetErrorHandler(NoteError);
  XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask);
  XSync(display, False);
  return g_errorCode == BadAccess ? 0 : 1;
}

int GrabsHeld(Display* display) {
  const Window root = DefaultRootWindow(display);
  const int keyboard = XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (keyboard == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
  const int pointer = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                                   CurrentTime);
  if (pointer == GrabSuccess) XUngrabPointer(display, CurrentTime);
  XSync(display, False);
  return keyboard == AlreadyGrabbed && pointer == AlreadyGrabbed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x_probe: no X display\n");
    return 2;
  }
  int status = 2;
  if (argc == 2 && std::strcmp(argv[1], "cursor") == 0) status = CursorState(display);
  if (argc == 2 && std::strcmp(argv[1], "manager") == 0) status = ManagerRuns(display);
  if (argc == 2 && std::strcmp(argv[1], "grabs") == 0) status = GrabsHeld(display);
  XCloseDisplay(display);
  return status;
}
