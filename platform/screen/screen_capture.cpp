/*
 * Takes the picture in one XGetImage of the primary monitor's rectangle, clipped to the root
 * window, over a connection opened just for this. The image then goes one of two ways: a
 * colour-mapped screen keeps its indices and gets a colour table, any other is turned into B, G,
 * R, X through its channel masks. The result owns its own copy of the pixels, so the X image and
 * the connection are released before it is returned.
 */
#include "platform/screen/screen_capture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>

#include "platform/screen/x11_monitors.h"

namespace {

// The position of a channel's lowest set bit and its width, for turning an
// image of any true-colour visual into 8-bit channels.
struct ChannelShift {
  int shift = 0;
  int bits = 0;
};

// Assumes the mask's set bits are contiguous, as counting stops at the first gap: 0x07E0 gives
// shift 5 and bits 6. A zero mask gives zero bits, which Expand turns into 0.
ChannelShift ShiftOf(unsigned long mask) {
  ChannelShift c;
  if (mask == 0) return c;
  while (!(mask & 1)) {
    mask >>= 1;
    ++c.shift;
  }
  while (mask & 1) {
    mask >>= 1;
    ++c.bits;
  }
  return c;
}

std::uint8_t Expand(unsigned long pixel, ChannelShift c) {
  if (c.bits == 0) return 0;
  unsigned long v = (pixel >> c.shift) & ((1ul << c.bits) - 1);
  // Wide channels keep their top 8 bits (10-bit 1023 >> 2 = 255); narrow ones are scaled so that
  // their maximum reaches 255 (5-bit 16 becomes 16 * 255 / 31 = 131).
  if (c.bits >= 8) return static_cast<std::uint8_t>(v >> (c.bits - 8));
  return static_cast<std::uint8_t>((v * 255) / ((1ul << c.bits) - 1));
}

// The primary monitor's rectangle on the root window, kept inside it: a
// display whose reports disagree must not be read past its edge.
bool PrimaryArea(Display* display, int& x, int& y, int& width, int& height) {
  const int screen = DefaultScreen(display);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, RootWindow(display, screen), &attributes)) return false;
  // DisplayWidth is what Xlib recorded for the screen, while the attributes come fresh from the
  // server. The smaller of the two is used, since XGetImage fails for a rectangle reaching outside
  // the root window.
  const int rootWidth = std::min(DisplayWidth(display, screen), attributes.width);
  const int rootHeight = std::min(DisplayHeight(display, screen), attributes.height);
  const std::vector<x11_monitors::MonitorArea> monitors = x11_monitors::ScreenMonitors(display);
  x11_monitors::MonitorArea primary{0, 0, rootWidth, rootHeight};
  if (!monitors.empty()) primary = monitors.front();
  x = std::clamp(primary.x, 0, rootWidth);
  y = std::clamp(primary.y, 0, rootHeight);
  // The right edge is clipped before the already clamped x is taken off: a monitor at x = -100,
  // 800 wide, on a 1920 root gives x = 0 and width 700. One lying wholly outside ends with a width
  // or height of zero or less and is refused below.
  width = std::min(primary.x + primary.width, rootWidth) - x;
  height = std::min(primary.y + primary.height, rootHeight) - y;
  return width > 0 && height > 0;
}

bool IsColourMapped(const Visual* visual) {
  return visual->c_class == PseudoColor || visual->c_class == StaticColor || visual->c_class == GrayScale ||
         visual->c_class == StaticGray;
}

// A true-colour image through its channel masks (any depth, any order).
void ReadTrueColour(XImage* image, int width, int height, DesktopBitmap& result) {
  ChannelShift red = ShiftOf(image->red_mask);
  ChannelShift green = ShiftOf(image->green_mask);
  ChannelShift blue = ShiftOf(image->blue_mask);
  result.pixels.resize(static_cast<std::size_t>(width) * height * 4);
  std::uint8_t* out = result.pixels.data();
  // Rows can be copied whole only when all of these hold; otherwise each pixel goes through
  // XGetPixel, which handles the image's byte order and pixel size. The flag in both loop
  // conditions lets just one of the loops run.
  bool directBgrx = image->bits_per_pixel == 32 && image->byte_order == LSBFirst && image->red_mask == 0xFF0000 &&
                    image->green_mask == 0xFF00 && image->blue_mask == 0xFF;
  for (int y = 0; directBgrx && y < height; ++y) {
    // The common 24-bit visual already is B, G, R, X in memory.
    const char* row = image->data + static_cast<std::size_t>(y) * image->bytes_per_line;
    std::copy(row, row + static_cast<std::size_t>(width) * 4, out);
    // The fourth byte carries no colour and may hold anything, so it is cleared to match the
    // slower path.
    for (int x = 0; x < width; ++x) out[x * 4 + 3] = 0;
    out += static_cast<std::size_t>(width) * 4;
  }
  for (int y = 0; !directBgrx && y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned long pixel = XGetPixel(image, x, y);
      *out++ = Expand(pixel, blue);
      *out++ = Expand(pixel, green);
      *out++ = Expand(pixel, red);
      *out++ = 0;
    }
  }
}

// A colour-mapped image: the pixel values are indices, and the colour map
// says what they show.
void ReadColourMapped(Display* display, Colormap colourMap, const Visual* visual, XImage* image, int width, int height,
                      DesktopBitmap& result) {
  // Set to 8 even for shallower screens, which also use one byte a pixel.
  result.bitsPerPixel = 8;
  result.pixels.resize(static_cast<std::size_t>(width) * height);
  std::uint8_t* out = result.pixels.data();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) *out++ = static_cast<std::uint8_t>(XGetPixel(image, x, y) & 0xFF);
  }
  // At most 256 entries, as many as a byte index can reach.
  const int entries = std::clamp(visual->map_entries, 1, 256);
  std::vector<XColor> colours(static_cast<std::size_t>(entries));
  for (int i = 0; i < entries; ++i) colours[i].pixel = static_cast<unsigned long>(i);
  XQueryColors(display, colourMap, colours.data(), entries);
  result.colourTable.assign(static_cast<std::size_t>(entries) * 4, 0);
  for (int i = 0; i < entries; ++i) {
    // XColor channels have 16 bits; the high byte is the 8-bit value, so 0xFFFF becomes 255.
    result.colourTable[i * 4 + 0] = static_cast<std::uint8_t>(colours[i].blue >> 8);
    result.colourTable[i * 4 + 1] = static_cast<std::uint8_t>(colours[i].green >> 8);
    result.colourTable[i * 4 + 2] = static_cast<std::uint8_t>(colours[i].red >> 8);
  }
}

}  // namespace

std::unique_ptr<DesktopBitmap> CaptureDesktop() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return nullptr;
  Display* display = XOpenDisplay(name);
  if (!display) return nullptr;

  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  std::unique_ptr<DesktopBitmap> result;
  int left = 0, top = 0, width = 0, height = 0;
  if (PrimaryArea(display, left, top, width, height)) {
    XImage* image = XGetImage(display, root, left, top, width, height, AllPlanes, ZPixmap);
    if (image) {
      Visual* visual = DefaultVisual(display, screen);
      result = std::make_unique<DesktopBitmap>();
      result->width = width;
      result->height = height;
      // The depth check ensures that an index fits in one byte.
      if (IsColourMapped(visual) && image->depth <= 8) {
        ReadColourMapped(display, DefaultColormap(display, screen), visual, image, width, height, *result);
      } else {
        ReadTrueColour(image, width, height, *result);
        // Reports the screen's depth class, not the storage: depths 15 and 16 give 16 and depth 24
        // gives 32, yet the pixels take 4 bytes either way.
        result->bitsPerPixel = DefaultDepth(display, screen) > 16 ? 32 : 16;
      }
      XDestroyImage(image);
    }
  }
  XCloseDisplay(display);
  return result;
}
