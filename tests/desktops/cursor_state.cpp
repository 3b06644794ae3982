// Prints whether the pointer shows on the X display: "visible" when the
// current cursor image has a pixel that is not fully transparent, else
// "hidden". Exit status 2 without a display or the XFIXES extension.
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  int eventBase = 0, errorBase = 0;
  if (display == nullptr || !XFixesQueryExtension(display, &eventBase, &errorBase)) {
    std::fprintf(stderr, "cursor_state: no X display with XFIXES\n");
    return 2;
  }
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  bool visible = false;
  for (unsigned long i = 0; image != nullptr && i < static_cast<unsigned long>(image->width) * image->height; ++i) {
    visible = visible || (image->pixels[i] >> 24) != 0;
  }
  if (image != nullptr) XFree(image);
  XCloseDisplay(display);
  std::puts(visible ? "visible" : "hidden");
  return 0;
}
