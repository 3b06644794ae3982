/*
 * Fetches the host's picture over a short-lived X connection of its own: the window's property
 * yields a pixmap id, and the pixmap is then converted pixel by pixel with the window's visual.
 * Meanwhile a temporary error handler counts X errors in a global instead of letting Xlib's
 * default handler end the process, and any error counted discards the picture. A separate function
 * reads the user's permission from the settings file and needs no display.
 */
#include "platform/screen/host_picture.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// Global because Xlib passes its error handler no context pointer.
int g_failures = 0;

int NoteFailure(Display*, XErrorEvent*) {
  ++g_failures;
  return 0;
}

// One 8-bit channel of a pixel, from the channel's mask in the visual.
std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
  // A zero mask has no set bit, so the shift loop below would never find one.
  if (mask == 0) return 0;
  int low = 0;
  while (((mask >> low) & 1ul) == 0) ++low;
  // Scales the channel's full range to 0..255. With mask 0x07E0, low is 5 and top is 63, so a
  // channel value of 32 becomes 32 * 255 / 63 = 129.
  const unsigned long top = mask >> low;
  return static_cast<std::uint8_t>(((pixel >> low) & top) * 255ul / top);
}

Pixmap NamedPixmap(Display* display, Window window) {
  const Atom property = XInternAtom(display, "_SCREENSAVER_SCREENSHOT", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Pixmap pixmap = None;
  // Xlib returns format 32 items as an array of long, even where long is 64 bits, hence the cast
  // to unsigned long below. A missing property leaves the type None and so fails the check.
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after, &data) ==
          Success &&
      type == XA_PIXMAP && format == 32 && count == 1 && data != nullptr) {
    pixmap = static_cast<Pixmap>(*reinterpret_cast<unsigned long*>(data));
  }
  // Xlib may allocate the buffer even when the type does not match, so it is freed whatever the
  // check said.
  if (data != nullptr) XFree(data);
  return pixmap;
}

std::unique_ptr<DesktopBitmap> ReadPixmap(Display* display, Window window, Pixmap pixmap) {
  XWindowAttributes attributes = {};
  Window root = None;
  int x = 0, y = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  // The window's channel masks fit the pixmap's pixels only when both have the same depth, and
  // only a TrueColor pixel can be split by masks without a colour map.
  if (!XGetWindowAttributes(display, window, &attributes) ||
      !XGetGeometry(display, pixmap, &root, &x, &y, &width, &height, &border, &depth) || width == 0 || height == 0 ||
      static_cast<int>(depth) != attributes.depth || attributes.visual->c_class != TrueColor) {
    return nullptr;
  }
  XImage* image = XGetImage(display, pixmap, 0, 0, width, height, AllPlanes, ZPixmap);
  if (image == nullptr) return nullptr;
  // A pixmap has no visual of its own: its pixels are the window's.
  const Visual& visual = *attributes.visual;
  auto picture = std::make_unique<DesktopBitmap>();
  picture->width = static_cast<int>(width);
  picture->height = static_cast<int>(height);
  picture->pixels.resize(static_cast<std::size_t>(width) * height * 4);
  std::uint8_t* out = picture->pixels.data();
  for (unsigned int row = 0; row < height; ++row) {
    for (unsigned int column = 0; column < width; ++column, out += 4) {
      const unsigned long pixel = XGetPixel(image, static_cast<int>(column), static_cast<int>(row));
      out[0] = Channel(pixel, visual.blue_mask);
      out[1] = Channel(pixel, visual.green_mask);
      out[2] = Channel(pixel, visual.red_mask);
      out[3] = 0;
    }
  }
  XDestroyImage(image);
  return picture;
}

}  // namespace

std::unique_ptr<DesktopBitmap> HostDesktopPicture(unsigned long window) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || name[0] == '\0' || window == 0) return nullptr;
  Display* display = XOpenDisplay(name);
  if (display == nullptr) return nullptr;
  // The host may free the pixmap or the window at any moment.
  XSync(display, False);
  const XErrorHandler previous = XSetErrorHandler(NoteFailure);
  g_failures = 0;
  std::unique_ptr<DesktopBitmap> picture;
  const Pixmap pixmap = NamedPixmap(display, static_cast<Window>(window));
  if (pixmap != None && g_failures == 0) picture = ReadPixmap(display, static_cast<Window>(window), pixmap);
  // Errors arrive asynchronously. This waits until the server has handled every request, so the
  // count is final before it is tested and before the previous handler returns.
  XSync(display, False);
  if (g_failures != 0) picture.reset();
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return picture;
}

bool HostAllowsDesktopPictures(const char* home) {
  if (home == nullptr || home[0] == '\0') return true;
  std::ifstream file(std::string(home) + "/.xscreensaver");
  std::string line;
  bool allowed = true;
  while (std::getline(file, line)) {
    // "grabDesktopImages:<blanks>True" or "False"; the last line counts.
    static const std::string kName = "grabDesktopImages:";
    if (line.compare(0, kName.size(), kName) != 0) continue;
    std::size_t at = kName.size();
    while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) ++at;
    // Only the first letter of the value decides: "False", "no" and "0" refuse, anything else
    // allows, and an empty value is taken as 't'.
    const char first = at < line.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(line[at]))) : 't';
    allowed = !(first == 'f' || first == 'n' || first == '0');
  }
  return allowed;
}
