// A stand-in for a screen-saver host's window, for the host-mode tests:
//   host_window WIDTH HEIGHT [SCREEN]
// makes a mapped window of that size on the display (on SCREEN, default
// the display's default one), prints its id as 0x... on a line of its own
// and then obeys one command a line on standard input:
//   resize W H      resizes the window
//   picture R G B   keeps a pixmap of the window's size in that colour and
//                   names it in _SCREENSAVER_SCREENSHOT, as a host does
//   destroy         destroys the window (the program stays)
//   quit            ends (also at the end of the input)
// Each command is answered with "ok" once the server has carried it out.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: host_window WIDTH HEIGHT [SCREEN]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "host_window: cannot open the display\n");
    return 1;
  }
  const int screen = argc > 3 ? std::atoi(argv[3]) : DefaultScreen(display);
  const unsigned width = static_cast<unsigned>(std::atoi(argv[1]));
  const unsigned height = static_cast<unsigned>(std::atoi(argv[2]));
  Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                      BlackPixel(display, screen), BlackPixel(display, screen));
  XStoreName(display, window, "oceloft host window");
  XMapWindow(display, window);
  XSync(display, False);
  std::printf("0x%lx\n", window);
  std::fflush(stdout);

  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "resize") {
      unsigned w = 0, h = 0;
      words >> w >> h;
      XResizeWindow(display, window, w, h);
    } else if (command == "picture") {
      int r = 0, g = 0, b = 0;
      words >> r >> g >> b;
      XWindowAttributes attributes;
      XGetWindowAttributes(display, window, &attributes);
      Pixmap pixmap = XCreatePixmap(display, window, attributes.width, attributes.height, attributes.depth);
      XGCValues values;
      values.foreground = (static_cast<unsigned long>(r) << 16) | (static_cast<unsigned long>(g) << 8) | b;
      GC gc = XCreateGC(display, pixmap, GCForeground, &values);
      XFillRectangle(display, pixmap, gc, 0, 0, attributes.width, attributes.height);
      XFreeGC(display, gc);
      const Atom property = XInternAtom(display, "_SCREENSAVER_SCREENSHOT", False);
      XChangeProperty(display, window, property, XA_PIXMAP, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&pixmap), 1);
    } else if (command == "destroy") {
      XDestroyWindow(display, window);
    } else if (command == "quit") {
      break;
    } else {
      std::printf("unknown command %s\n", command.c_str());
      std::fflush(stdout);
      continue;
    }
    XSync(display, False);
    std::printf("ok\n");
    std::fflush(stdout);
  }
  XCloseDisplay(display);
  return 0;
}
