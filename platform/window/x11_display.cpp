/*
 * Opens a single X connection on first use and runs the window layer's requests over it. X reports
 * most failures late and through a process-wide handler, so requests run inside an ErrorTrap,
 * usually by way of Checked, which waits for the server's answers and turns an error into a return
 * value. Child windows are also listed with their parents, and ReadChildEvents keeps that list and
 * the children's sizes current while passing exposures and destructions to its caller. The
 * searches at the end walk the window tree by properties, treating a window that vanishes
 * meanwhile as one without properties or children.
 */
#include "platform/window/x11_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace x11 {
namespace {

Display* g_display = nullptr;
// Set before the first attempt, so a failed connection is remembered too: setting DISPLAY later in
// the run has no effect.
bool g_tried = false;
// The code of the latest error, 0 for none. ErrorTrap clears it on entry and leaves it alone on
// exit, so it can be read after the trap until another one starts.
int g_lastError = 0;

// Other programs' windows may vanish at any moment; an error about one
// must not end the saver (Xlib's default handler exits).
int NoteError(Display*, XErrorEvent* event) {
  g_lastError = event->error_code;
  return 0;
}

Display* Connection() {
  if (!g_tried) {
    g_tried = true;
    const char* name = std::getenv("DISPLAY");
    if (name != nullptr && name[0] != '\0') g_display = XOpenDisplay(nullptr);
    // The handler belongs to the whole process, not to this connection, so errors on other Xlib
    // connections reach NoteError as well.
    if (g_display != nullptr) XSetErrorHandler(NoteError);
  }
  return g_display;
}

// While alive, X errors are only noted, whoever installed a handler
// since (GTK does, for its boxes); on leaving, every request made in the
// scope has had its answer.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display) : display_(display) {
    // Errors of requests sent earlier must arrive before the switch; otherwise they would be
    // counted against this scope.
    XSync(display_, False);
    previous_ = XSetErrorHandler(NoteError);
    g_lastError = 0;
  }
  ~ErrorTrap() {
    // Requests are buffered and their errors come later, so the round trip has to happen while
    // NoteError is still installed. With the two lines swapped, a late error would reach the
    // previous handler, which may exit.
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

 private:
  Display* display_;
  XErrorHandler previous_ = nullptr;
};

// Runs `call` and reports whether X accepted it.
template <typename Call>
bool Checked(Display* display, Call call) {
  {
    ErrorTrap trap(display);
    call();
  }
  // Read after the inner block has closed, because the trap's destructor is what collects the
  // errors of `call`. A query that fails by its return value is for the lambda itself to record.
  return g_lastError == 0;
}

// Asks for zero items, so no contents are transferred: the type alone answers, being None when the
// window lacks the property.
bool HasProperty(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &type, &format, &count,
                                        &after, &data);
  if (data != nullptr) XFree(data);
  return status == Success && type != None;
}

// The length counts 32-bit units, so at most 4096 bytes are read and a longer text comes back cut.
// A missing property, a failed request or items that are not bytes give an empty string.
std::string TextProperty(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr && format == 8) {
    text.assign(reinterpret_cast<const char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  return text;
}

// Either criterion is enough: a window of another class still matches by its title. With both null
// nothing matches.
bool Matches(Display* display, Window window, const char* className, const char* title) {
  if (className != nullptr) {
    XClassHint hint = {};
    if (XGetClassHint(display, window, &hint)) {
      const bool same = hint.res_class != nullptr && std::strcmp(hint.res_class, className) == 0;
      if (hint.res_name) XFree(hint.res_name);
      if (hint.res_class) XFree(hint.res_class);
      if (same) return true;
    }
  }
  if (title != nullptr) {
    // Atoms belong to a server; keeping this one for the whole run works because there is just one
    // connection.
    static const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    if (TextProperty(display, window, XA_WM_NAME) == title || TextProperty(display, window, netName) == title) {
      return true;
    }
  }
  return false;
}

// A property of 32-bit items (windows, atoms, cardinals) of the given type.
std::vector<unsigned long> CardinalProperty(Display* display, Window window, Atom property, Atom wanted) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> items;
  if (XGetWindowProperty(display, window, property, 0, 4096, False, wanted, &type, &format, &count, &after, &data) ==
          Success &&
      data != nullptr && type == wanted && format == 32) {
    // Xlib hands out 32-bit items as an array of long, which is 8 bytes each on 64-bit Linux.
    // Reading them as 32-bit integers would yield a zero after each value there.
    const unsigned long* values = reinterpret_cast<const unsigned long*>(data);
    items.assign(values, values + count);
  }
  if (data != nullptr) XFree(data);
  return items;
}

// Copies the list so that Xlib's memory is freed before the caller descends further. Empty for a
// window without children and for one that is gone.
std::vector<Window> Children(Display* display, Window window) {
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> result;
  if (XQueryTree(display, window, &root, &parent, &children, &count) && children != nullptr) {
    result.assign(children, children + count);
  }
  if (children != nullptr) XFree(children);
  return result;
}

std::uint32_t ChannelValue(std::uint8_t value, unsigned long mask) {
  // Without this the search for the lowest set bit would never find one.
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  int bits = 0;
  while ((mask >> (shift + bits)) & 1) ++bits;
  // Fits 8 bits to the width of the mask. For the mask 0xF800, shift is 11 and bits is 5: the
  // value 200 becomes 200 >> 3 = 25, then 25 << 11 = 0xC800. A 10-bit channel shifts up by 2
  // instead, so 255 becomes 1020.
  const std::uint32_t scaled = bits >= 8 ? static_cast<std::uint32_t>(value) << (bits - 8) : value >> (8 - bits);
  return scaled << shift;
}

// Child windows keep their parent's size: the parent's resizes are
// watched and passed on (the child is then exposed and painted again).
struct ChildOf {
  Window child, parent;
};
std::vector<ChildOf> g_children;

void FollowParentSize(Display* display, Window child, Window parent) {
  g_children.push_back(ChildOf{child, parent});
  Checked(display, [&] {
    XWindowAttributes attributes = {};
    if (XGetWindowAttributes(display, parent, &attributes)) {
      // XSelectInput replaces this connection's whole mask for the window, so what was already
      // selected there is kept by adding to it.
      XSelectInput(display, parent, attributes.your_event_mask | StructureNotifyMask);
    }
  });
}

// Children select structure events too, so their own resizes also arrive here; they match no
// entry's parent unless they have children in the list, and so set off nothing further.
void ParentResized(Display* display, const XConfigureEvent& event) {
  for (const ChildOf& entry : g_children) {
    if (entry.parent != event.window) continue;
    Checked(display, [&] { XResizeWindow(display, entry.child, event.width, event.height); });
  }
}

// Either side going ends the pairing, since X destroys a child together with its parent. A window
// not in the list is ignored.
void ForgetChild(Window window) {
  std::erase_if(g_children, [window](const ChildOf& entry) { return entry.child == window || entry.parent == window; });
}

}  // namespace

bool Available() { return Connection() != nullptr; }

_XDisplay* SharedConnection() { return Connection(); }

HWND CreateChildWindow(HWND parent, int x, int y, int width, int height) {
  Display* display = Connection();
  if (display == nullptr || parent == 0 || !WindowExists(parent)) return 0;
  Window child = 0;
  const int screen = DefaultScreen(display);
  // X refuses a width or height of zero, hence the minimum of 1 in the call. Xlib picks the window
  // id itself before the server answers, so a refused request still leaves `child` nonzero and
  // `made` has to be tested.
  const bool made = Checked(display, [&] {
    child = XCreateSimpleWindow(display, static_cast<Window>(parent), x, y, width > 0 ? width : 1,
                                height > 0 ? height : 1, 0, BlackPixel(display, screen), BlackPixel(display, screen));
  });
  if (!made || child == 0) return 0;
  // The parent may go at any moment; then so does the child.
  Checked(display, [&] {
    // Selected before mapping, or the first Expose, the one that gets the child painted, could be
    // missed.
    XSelectInput(display, child, ExposureMask | StructureNotifyMask);
    XStoreName(display, child, "Oceloft");
    XMapWindow(display, child);
  });
  FollowParentSize(display, child, static_cast<Window>(parent));
  return child;
}

void DestroyChildWindow(HWND window) {
  Display* display = Connection();
  if (display == nullptr || window == 0) return;
  // Unlisted first, so that no later resize of the parent is sent to a destroyed child. The
  // DestroyNotify still arrives, and ReadChildEvents hands this handle to the destroyed handler.
  ForgetChild(static_cast<Window>(window));
  Checked(display, [&] { XDestroyWindow(display, static_cast<Window>(window)); });
}

bool WindowExists(HWND window) {
  Display* display = Connection();
  // X ids are 32 bits wide on the wire. A larger handle would be cut down, 0x100000005 to 5, and
  // could name an unrelated window.
  if (display == nullptr || window == 0 || window > 0xFFFFFFFFull) return false;
  XWindowAttributes attributes;
  bool exists = false;
  Checked(display, [&] { exists = XGetWindowAttributes(display, static_cast<Window>(window), &attributes) != 0; });
  return exists && g_lastError == 0;
}

// Leaves `width` and `height` untouched when it returns false.
bool GetWindowSize(HWND window, int& width, int& height) {
  Display* display = Connection();
  if (display == nullptr || window == 0 || window > 0xFFFFFFFFull) return false;
  XWindowAttributes attributes = {};
  bool ok = false;
  Checked(display, [&] { ok = XGetWindowAttributes(display, static_cast<Window>(window), &attributes) != 0; });
  if (!ok || g_lastError != 0) return false;
  width = attributes.width;
  height = attributes.height;
  return true;
}

void ReadChildEvents(const ChildEvents& handlers) {
  Display* display = Connection();
  if (display == nullptr) return;
  // XPending sends buffered requests and does not block, whereas XNextEvent would wait on an empty
  // queue. Events that fit no branch are discarded, so other users of SharedConnection cannot
  // count on finding theirs afterwards.
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    // One exposure may come as several rectangles; `count` tells how many follow, and the last one
    // stands for all of them, giving one repaint.
    if (event.type == Expose && event.xexpose.count == 0) {
      if (handlers.exposed) handlers.exposed(event.xexpose.window);
    } else if (event.type == DestroyNotify && event.xdestroywindow.event == event.xdestroywindow.window) {
      // This can also be a watched parent, because its structure events are selected too. The
      // destroyed handler therefore receives handles that CreateChildWindow never returned.
      ForgetChild(event.xdestroywindow.window);
      if (handlers.destroyed) handlers.destroyed(event.xdestroywindow.window);
    } else if (event.type == ConfigureNotify && event.xconfigure.event == event.xconfigure.window) {
      ParentResized(display, event.xconfigure);
    }
  }
}

// Events that Xlib has already read into its queue, during an XSync for example, do not make the
// descriptor readable. Call ReadChildEvents before waiting on it.
int ConnectionFd() {
  Display* display = Connection();
  return display != nullptr ? ConnectionNumber(display) : -1;
}

void PutPicture(HWND window, const BitmapPixels& picture) {
  Display* display = Connection();
  int width = 0, height = 0;
  if (display == nullptr || !GetWindowSize(window, width, height)) return;
  // The picture is cropped, not scaled: a 152 by 112 picture in a 100 by 80 window shows its top
  // left 100 by 80 pixels.
  width = width < picture.width ? width : picture.width;
  height = height < picture.height ? height : picture.height;
  if (width <= 0 || height <= 0) return;
  const int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  const int depth = DefaultDepth(display, screen);
  XImage* image = XCreateImage(display, visual, depth, ZPixmap, 0, nullptr, width, height, 32, 0);
  if (image == nullptr) return;
  // The image is created without data because Xlib works out the padded row length first. The
  // buffer must come from malloc, since XDestroyImage releases it with free.
  image->data = static_cast<char*>(std::malloc(static_cast<std::size_t>(image->bytes_per_line) * height));
  if (image->data == nullptr) {
    XDestroyImage(image);
    return;
  }
  for (int y = 0; y < height; ++y) {
    // Rows are stepped by the picture's full width even when cropped. `pixels` must hold width *
    // height * 4 bytes, top row first, each pixel as blue, green, red and a fourth byte that is
    // not used.
    const std::uint8_t* row = picture.pixels.data() + static_cast<std::size_t>(y) * picture.width * 4;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = row + 4 * x;
      const unsigned long pixel = ChannelValue(p[2], visual->red_mask) | ChannelValue(p[1], visual->green_mask) |
                                  ChannelValue(p[0], visual->blue_mask);
      // XPutPixel takes care of the image's depth and byte order, which a direct write to the
      // buffer would have to handle.
      XPutPixel(image, x, y, pixel);
    }
  }
  Checked(display, [&] {
    GC gc = XCreateGC(display, static_cast<Window>(window), 0, nullptr);
    XPutImage(display, static_cast<Window>(window), gc, image, 0, 0, 0, 0, width, height);
    XFreeGC(display, gc);
  });
  XDestroyImage(image);  // frees the pixel buffer too
}

// Works on a window created over SDL's connection, which X permits to any client that knows the
// id. `className` must not be null.
void PrepareSdlWindow(HWND window, const char* className) {
  Display* display = Connection();
  if (display == nullptr || window == 0) return;
  Checked(display, [&] {
    XSetWindowBackground(display, static_cast<Window>(window), BlackPixel(display, DefaultScreen(display)));
    // A new background does not alter what is already on the screen; clearing paints it.
    XClearWindow(display, static_cast<Window>(window));
    XClassHint hint;
    // XClassHint wants writable strings, hence the local copies. The class part is what Matches
    // compares in another process's search.
    std::string name = "oceloft";
    std::string klass = className;
    hint.res_name = name.data();
    hint.res_class = klass.data();
    XSetClassHint(display, static_cast<Window>(window), &hint);
  });
}

namespace {

// The client windows (those with WM_STATE) below a window manager's frame,
// however deep the manager nests them; nothing below a client is looked
// at, so windows inside other programs' windows are never found.
Window FindClientBelow(Display* display, Window frame, Atom wmState, const char* className, const char* title,
                       int depth) {
  // The search starts at 1, so children are listed down to eight levels below the root's child.
  if (depth > 8) return 0;  // no manager nests deeper; a loop guard
  for (Window child : Children(display, frame)) {
    if (HasProperty(display, child, wmState)) {
      if (Matches(display, child, className, title)) return child;
      continue;
    }
    if (const Window found = FindClientBelow(display, child, wmState, className, title, depth + 1)) return found;
  }
  return 0;
}

}  // namespace

HWND FindTopLevelWindow(const char* className, const char* title) {
  Display* display = Connection();
  if (display == nullptr) return 0;
  // WM_STATE is set by window managers on the windows they manage, which tells a client from the
  // frames around it.
  const Atom wmState = XInternAtom(display, "WM_STATE", False);
  // Other programs' windows come and go while we look.
  ErrorTrap trap(display);
  // The root's children are top-level windows themselves (without a
  // window manager, and windows it does not manage) or its frames, with
  // the client window somewhere inside, marked by WM_STATE.
  for (Window top : Children(display, DefaultRootWindow(display))) {
    // Tested before the WM_STATE check, so a window that no manager has marked can still be found.
    if (Matches(display, top, className, title)) return top;
    // A client that did not match ends this branch; what lies inside it is not top-level.
    if (HasProperty(display, top, wmState)) continue;
    if (const Window client = FindClientBelow(display, top, wmState, className, title, 1)) return client;
  }
  return 0;
}

bool WindowManagerDoesFullScreen() {
  Display* display = Connection();
  if (display == nullptr) return false;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
  const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  ErrorTrap trap(display);
  // The check window names itself, or it is a stale one of a manager gone.
  const std::vector<unsigned long> rootCheck = CardinalProperty(display, DefaultRootWindow(display), check, XA_WINDOW);
  // Requires exactly one window id. A missing property or one of another type gives an empty list
  // and so means no such manager.
  if (rootCheck.size() != 1) return false;
  const std::vector<unsigned long> selfCheck = CardinalProperty(display, rootCheck[0], check, XA_WINDOW);
  if (selfCheck.size() != 1 || selfCheck[0] != rootCheck[0]) return false;
  for (unsigned long atom : CardinalProperty(display, DefaultRootWindow(display), supported, XA_ATOM)) {
    if (atom == fullScreen) return true;
  }
  return false;
}

void AskForFullScreen(HWND window) {
  Display* display = Connection();
  if (display == nullptr || window == 0) return;
  // Atom is an unsigned long, the form Xlib expects for 32-bit items; the count passed below must
  // equal the number of entries.
  Atom states[] = {
      XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False),
      XInternAtom(display, "_NET_WM_STATE_ABOVE", False),
      XInternAtom(display, "_NET_WM_STATE_SKIP_TASKBAR", False),
  };
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  Checked(display, [&] {
    // A window manager reads this property when the window is mapped. For a window already mapped,
    // EWMH wants a client message to the root instead, so this has to run before mapping. Replace
    // mode drops states set earlier.
    XChangeProperty(display, static_cast<Window>(window), state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states), 3);
  });
}

// Tries up to 100 times, 10 ms apart, so it can block for about a second before giving up without
// a report. A window that no longer exists uses up all the attempts.
void TakeInputFocus(HWND window) {
  Display* display = Connection();
  if (display == nullptr || window == 0) return;
  // SDL has mapped the window on its own connection; the server may not
  // have shown it viewable to ours yet.
  for (int attempt = 0; attempt < 100; ++attempt) {
    XWindowAttributes attributes = {};
    bool viewable = false;
    Checked(display, [&] {
      viewable = XGetWindowAttributes(display, static_cast<Window>(window), &attributes) != 0 &&
                 attributes.map_state == IsViewable;
    });
    if (viewable) {
      // X refuses the focus to a window that is not viewable. The window may still be hidden after
      // the test, so this request is trapped as well.
      Checked(display, [&] { XSetInputFocus(display, static_cast<Window>(window), RevertToParent, CurrentTime); });
      return;
    }
    usleep(10000);  // until the map request has been carried out
  }
}

std::vector<x11_monitors::MonitorArea> Monitors() { return x11_monitors::ScreenMonitors(Connection()); }

}  // namespace x11
