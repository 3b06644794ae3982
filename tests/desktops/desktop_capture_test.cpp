// The desktop picture on real X screens: only the primary monitor's part of
// a screen with two monitors, and 8-bit (colour-mapped) and 16-bit screens
// read through their colour map and masks. Each suite runs on the Xvfb
// screen it names (see CMakeLists.txt); the picture goes all the way to
// the BMP file the texture manager reads, decoded again here.
#include <gtest/gtest.h>
// Xlib after GoogleTest: its macros (None, Bool) would rename gtest's own names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "media/desktop_dib.h"
#include "platform/d3d8/d3dx/image_codec.h"
#include "platform/screen/screen_capture.h"

namespace {

struct Rgb {
  int r, g, b;
};

struct Area {
  int x, y, width, height;
  Rgb colour;
};

class XScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr) << "no X display (run through tests/support/run_on_xvfb.sh)";
  }
  void TearDown() override {
    if (display_ != nullptr) XCloseDisplay(display_);
  }

  int Depth() const { return DefaultDepth(display_, DefaultScreen(display_)); }
  int Width() const { return DisplayWidth(display_, DefaultScreen(display_)); }

  // Paints the root window's background with the areas, later ones over
  // earlier ones, so the picture stays whatever else happens.
  void PaintDesktop(const std::vector<Area>& areas) {
    const int screen = DefaultScreen(display_);
    const Window root = RootWindow(display_, screen);
    Pixmap picture = XCreatePixmap(display_, root, DisplayWidth(display_, screen), DisplayHeight(display_, screen),
                                   Depth());
    GC gc = XCreateGC(display_, picture, 0, nullptr);
    for (const Area& area : areas) {
      XColor colour = {};
      colour.red = static_cast<unsigned short>(area.colour.r * 257);
      colour.green = static_cast<unsigned short>(area.colour.g * 257);
      colour.blue = static_cast<unsigned short>(area.colour.b * 257);
      ASSERT_TRUE(XAllocColor(display_, DefaultColormap(display_, screen), &colour));
      XSetForeground(display_, gc, colour.pixel);
      XFillRectangle(display_, picture, gc, area.x, area.y, area.width, area.height);
    }
    XFreeGC(display_, gc);
    XSetWindowBackgroundPixmap(display_, root, picture);
    XClearWindow(display_, root);
    XFreePixmap(display_, picture);
    XSync(display_, False);
  }

  Display* display_ = nullptr;
};

// The capture as the texture manager gets it: a BMP file, through the
// texture loader's own decoder.
struct Decoded {
  d3d8::DecodedImage image;
  Rgb At(int x, int y) const {
    const std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {p[0], p[1], p[2]};
  }
};

Decoded DecodeBmp(const std::vector<std::uint8_t>& bmp) {
  Decoded decoded;
  if (!d3d8::DecodeImage(bmp.data(), bmp.size(), &decoded.image)) decoded.image = d3d8::DecodedImage{};
  return decoded;
}

void ExpectNear(Rgb got, Rgb want, int tolerance, const char* where) {
  EXPECT_NEAR(got.r, want.r, tolerance) << where;
  EXPECT_NEAR(got.g, want.g, tolerance) << where;
  EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

constexpr Rgb kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kYellow{255, 255, 0}, kRed{255, 0, 0};

// two_monitors.sh's layout: the primary, 1024 x 768, at (800, 0) on an
// 1824 x 768 screen, beside an 800 x 600 monitor.
using TwoMonitors = XScreen;
TEST_F(TwoMonitors, CaptureIsThePrimaryMonitorAlone) {
  ASSERT_EQ(Width(), 1824) << "needs the 1824 x 768 screen of two_monitors.sh";
  PaintDesktop(
      {{0, 0, 1824, 768, kGreen}, {800, 0, 1024, 768, kBlue}, {800, 0, 10, 10, kWhite}, {1814, 758, 10, 10, kYellow}});
  std::unique_ptr<DesktopBitmap> desktop = CaptureDesktop();
  ASSERT_NE(desktop, nullptr);
  EXPECT_EQ(desktop->width, 1024);
  EXPECT_EQ(desktop->height, 768);
  const Decoded picture = DecodeBmp(DibToBmpFile(BitmapToDib(desktop.get())));
  ASSERT_EQ(picture.image.width, 1024);
  ASSERT_EQ(picture.image.height, 768);
  ExpectNear(picture.At(0, 0), kWhite, 0, "the primary's top-left corner");
  ExpectNear(picture.At(1023, 767), kYellow, 0, "the primary's bottom-right corner");
  ExpectNear(picture.At(512, 384), kBlue, 0, "the primary's middle");
  ExpectNear(picture.At(20, 700), kBlue, 0, "the primary's left edge, below the other monitor");
}

// two_heads_on_xephyr.sh's screens: Xinerama's first head, 800 x 600 at the
// origin, is the primary; the second, 1024 x 768, lies on its right.
using XineramaHeads = XScreen;
TEST_F(XineramaHeads, CaptureIsTheFirstHeadAlone) {
  ASSERT_EQ(Width(), 1824) << "needs the two heads of two_heads_on_xephyr.sh";
  PaintDesktop(
      {{0, 0, 1824, 768, kGreen}, {0, 0, 800, 600, kBlue}, {0, 0, 10, 10, kWhite}, {790, 590, 10, 10, kYellow}});
  std::unique_ptr<DesktopBitmap> desktop = CaptureDesktop();
  ASSERT_NE(desktop, nullptr);
  EXPECT_EQ(desktop->width, 800);
  EXPECT_EQ(desktop->height, 600);
  const Decoded picture = DecodeBmp(DibToBmpFile(BitmapToDib(desktop.get())));
  ASSERT_EQ(picture.image.width, 800);
  ASSERT_EQ(picture.image.height, 600);
  ExpectNear(picture.At(0, 0), kWhite, 0, "the primary's top-left corner");
  ExpectNear(picture.At(799, 599), kYellow, 0, "the primary's bottom-right corner");
  ExpectNear(picture.At(400, 300), kBlue, 0, "the primary's middle");
}

// An 8-bit screen: its default visual maps indices through a colour map.
using EightBitScreen = XScreen;
TEST_F(EightBitScreen, CaptureReadsTheColourMap) {
  ASSERT_EQ(Depth(), 8) << "needs an 8-bit screen (Xvfb -screen 0 1024x768x8)";
  PaintDesktop({{0, 0, 1024, 768, kRed}, {0, 0, 16, 16, kWhite}, {1000, 740, 24, 28, kBlue}});
  std::unique_ptr<DesktopBitmap> desktop = CaptureDesktop();
  ASSERT_NE(desktop, nullptr);
  const std::vector<std::uint8_t> dib = BitmapToDib(desktop.get());
  ASSERT_EQ(dib.size(), 40u + 1024u + 1024u * 768u) << "8 bits a pixel after a 256-entry colour table";
  EXPECT_EQ(dib[14], 8);
  const Decoded picture = DecodeBmp(DibToBmpFile(dib));
  ASSERT_EQ(picture.image.width, 1024);
  ExpectNear(picture.At(500, 400), kRed, 0, "the desktop");
  ExpectNear(picture.At(3, 3), kWhite, 0, "the top-left corner");
  ExpectNear(picture.At(1010, 760), kBlue, 0, "the bottom-right corner");
}

// A 16-bit screen (5, 6 and 5 bits a channel) through its masks.
using SixteenBitScreen = XScreen;
TEST_F(SixteenBitScreen, CaptureReadsTheChannelMasks) {
  ASSERT_EQ(Depth(), 16) << "needs a 16-bit screen (Xvfb -screen 0 1024x768x16)";
  const Rgb orange{255, 128, 64};
  PaintDesktop({{0, 0, 1024, 768, orange}, {0, 0, 16, 16, kBlue}});
  std::unique_ptr<DesktopBitmap> desktop = CaptureDesktop();
  ASSERT_NE(desktop, nullptr);
  const std::vector<std::uint8_t> dib = BitmapToDib(desktop.get());
  ASSERT_EQ(dib.size(), 40u + 1024u * 768u * 3u);
  const Decoded picture = DecodeBmp(DibToBmpFile(dib));
  ASSERT_EQ(picture.image.width, 1024);
  ExpectNear(picture.At(500, 400), orange, 8, "the desktop");  // 5 and 6 bits a channel
  ExpectNear(picture.At(3, 3), kBlue, 0, "the top-left corner");
}

}  // namespace
