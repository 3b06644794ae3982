/*
 * Rebuilds a Win32-style message queue over SDL events, X child-window events, quit signals and
 * power announcements. A peek first gathers what those sources hold into one shared queue and the
 * window records, then picks a single message by priority; a blocking get repeats that with short
 * sleeps between. Posted messages are stored, while quits, paints and timers stay flags or due
 * times until looked for, so repeats fold into one. Window procedures run on dispatch but also
 * during gathering (cursor setting, windows destroyed elsewhere), so a record may vanish there.
 * Nothing is locked: keep to one thread.
 */
#include <SDL2/SDL.h>
#include <poll.h>

#include <deque>
#include <vector>

#include "platform/system/multimedia_clock.h"
#include "platform/system/quit_signals.h"
#include "platform/window/power_events.h"
#include "platform/window/window_messages.h"
#include "platform/window/window_table.h"
#include "platform/window/x11_display.h"

namespace {

// A timer is known by its window and id together; `due` is a timeGetTime() value and wraps with
// that clock.
struct Timer {
  HWND window;
  std::uintptr_t id;
  DWORD period;
  DWORD due;
};

struct Queue {
  std::deque<MSG> posted;
  std::vector<Timer> timers;
  // A flag rather than a posted message, so that the quit waits behind posted messages and a
  // second PostQuitMessage only replaces the code.
  bool quitPending = false;
  INT quitCode = 0;
  bool signalSeen = false;  // a quit signal has been turned into WM_QUIT
  bool applicationActive = false;
  bool deactivationPending = false;
  // False until a first position is stored, so that a first motion to (0, 0) still counts as a
  // move.
  bool pointerKnown = false;
  int pointerX = 0, pointerY = 0;  // on the screen
};

Queue& TheQueue() {
  static Queue queue;
  return queue;
}

// Caps each sleep, so that a source that cannot end the wait is still looked at soon: with a timer
// 25 ms away the wait is 10, with one 3 ms away it is 3.
constexpr DWORD kLongestWaitMs = 10;

void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TheQueue().posted.push_back(MSG{window, message, wParam, lParam});
}

HWND FirstWindow() {
  const auto& records = window_table::Records();
  return records.empty() ? 0 : records.front()->handle;
}

// Input for a window not in the table goes to the oldest window left, or to window 0 when there is
// none.
HWND WindowOfEvent(std::uint32_t sdlId) {
  if (const window_table::WindowRecord* record = window_table::FindBySdlId(sdlId)) return record->handle;
  return FirstWindow();
}

// Packs y into the high and x into the low 16 bits. Masking keeps a negative x out of y's half:
// (-1, 2) gives 0x0002FFFF. The shift is done unsigned because y may have its top bit set.
LPARAM PointParam(int x, int y) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(y & 0xFFFF) << 16) | static_cast<std::uint32_t>(x & 0xFFFF));
}

// The application is active while one of its windows has the focus. It
// is told when it becomes active, and when it lost the focus and none of
// its windows took it back by the end of the batch of events, so the focus
// moving between its own windows tells it nothing.
void NoteFocusGained(window_table::WindowRecord& record) {
  Queue& queue = TheQueue();
  record.hasFocus = true;
  queue.deactivationPending = false;
  if (queue.applicationActive) return;
  queue.applicationActive = true;
  Post(record.handle, WM_ACTIVATEAPP, 1, 0);
}

// Only marks the loss; FinishActivation decides once the whole batch is read.
void NoteFocusLost(window_table::WindowRecord& record) {
  record.hasFocus = false;
  if (TheQueue().applicationActive) TheQueue().deactivationPending = true;
}

void FinishActivation() {
  Queue& queue = TheQueue();
  if (!queue.deactivationPending) return;
  queue.deactivationPending = false;
  for (const auto& record : window_table::Records()) {
    // Covers a gain that came before the loss: "B gained, A lost" leaves the loss pending, but B
    // has the focus, so the application stays active. In the other order NoteFocusGained has
    // already cleared the mark.
    if (record->hasFocus) return;
  }
  queue.applicationActive = false;
  if (const HWND first = FirstWindow()) Post(first, WM_ACTIVATEAPP, 0, 0);
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
  window_table::WindowRecord* record = window_table::FindBySdlId(event.windowID);
  // Unlike input, window events are not passed on to another window.
  if (record == nullptr) return;
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE: Post(record->handle, WM_CLOSE, 0, 0); break;
    // Only a flag, so several exposures before the next paint give one WM_PAINT.
    case SDL_WINDOWEVENT_EXPOSED: record->needsPaint = true; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: NoteFocusGained(*record); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: NoteFocusLost(*record); break;
    case SDL_WINDOWEVENT_ENTER: window_table::PointerOver(record->handle); break;
    default: break;
  }
}

void TranslateSdlEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: PostQuitMessage(0); break;
    case SDL_WINDOWEVENT: TranslateWindowEvent(event.window); break;
    case SDL_KEYDOWN:
      // The low bits hold a repeat count of 1; bit 30 says the key was already down, which marks
      // an auto-repeat.
      Post(WindowOfEvent(event.key.windowID), WM_KEYDOWN, static_cast<WPARAM>(event.key.keysym.sym & 0xFFFF),
           event.key.repeat ? (1 << 30) | 1 : 1);
      break;
    case SDL_MOUSEBUTTONDOWN: {
      UINT message = WM_LBUTTONDOWN;
      if (event.button.button == SDL_BUTTON_RIGHT) message = WM_RBUTTONDOWN;
      if (event.button.button == SDL_BUTTON_MIDDLE) message = WM_MBUTTONDOWN;
      Post(WindowOfEvent(event.button.windowID), message, 0, PointParam(event.button.x, event.button.y));
      break;
    }
    case SDL_MOUSEMOTION: {
      // Only a pointer that moved is a mouse move.
      Queue& queue = TheQueue();
      // Positions are compared on the screen, so that a window moving under a resting pointer does
      // not pass for a mouse move.
      int left = 0, top = 0;
      if (const window_table::WindowRecord* record = window_table::FindBySdlId(event.motion.windowID)) {
        SDL_GetWindowPosition(record->sdlWindow, &left, &top);
      }
      // This calls the window's procedure, which may destroy the window. The position was
      // therefore read before, and the handle is looked up afresh for the post below.
      if (const HWND under = WindowOfEvent(event.motion.windowID)) window_table::PointerOver(under);
      const int x = left + event.motion.x, y = top + event.motion.y;
      if (queue.pointerKnown && x == queue.pointerX && y == queue.pointerY) break;
      queue.pointerKnown = true;
      queue.pointerX = x;
      queue.pointerY = y;
      Post(WindowOfEvent(event.motion.windowID), WM_MOUSEMOVE, 0, PointParam(event.motion.x, event.motion.y));
      break;
    }
    default: break;
  }
}

// A suspend announced by the session reaches every top-level window as the
// system's broadcast: the query, then the suspend itself. The saver's
// windows start the listening.
void GatherPowerEvents() {
  bool saverWindows = false;
  // Child windows have no SDL window; they neither start the listening nor receive the broadcast.
  for (const auto& record : window_table::Records()) saverWindows |= record->sdlWindow != nullptr;
  if (!saverWindows) return;
  power_events::Listen();
  if (!power_events::TakeSuspendAnnouncement()) return;
  // Every window gets the query before any gets the suspend, as the outer loop runs over the
  // events.
  for (const WPARAM event : {PBT_APMQUERYSUSPEND, PBT_APMSUSPEND}) {
    for (const auto& record : window_table::Records()) {
      if (record->sdlWindow != nullptr) Post(record->handle, WM_POWERBROADCAST, event, 0);
    }
  }
}

void GatherSystemEvents() {
  if (QuitSignalReceived() && !TheQueue().signalSeen) {
    TheQueue().signalSeen = true;
    PostQuitMessage(0);
  }
  if (SDL_WasInit(SDL_INIT_VIDEO)) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) TranslateSdlEvent(event);
    // Must follow the whole loop: judged event by event, focus passing from one of our windows to
    // another would look like a deactivation.
    FinishActivation();
  }
  x11::ReadChildEvents(x11::ChildEvents{
      [](HWND window) {
        if (window_table::WindowRecord* record = window_table::Find(window)) record->needsPaint = true;
      },
      [](HWND window) { window_table::DestroyedElsewhere(window); },
  });
  GatherPowerEvents();
}

bool Wanted(const MSG& message, HWND filter) { return filter == 0 || message.hwnd == filter; }

// The next message in the system's order: posted ones, then the quit,
// then paints, then timers.
bool NextMessage(MSG* out, HWND filter, bool remove) {
  Queue& queue = TheQueue();
  for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
    // Messages for other windows are passed over and keep their place in the queue.
    if (!Wanted(*it, filter)) continue;
    *out = *it;
    if (remove) queue.posted.erase(it);
    return true;
  }
  // The quit ignores the filter, so a loop that reads one window's messages still ends.
  if (queue.quitPending) {
    *out = MSG{0, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0};
    if (remove) queue.quitPending = false;
    return true;
  }
  for (const auto& record : window_table::Records()) {
    if (!record->needsPaint || (filter != 0 && record->handle != filter)) continue;
    *out = MSG{record->handle, WM_PAINT, 0, 0};
    // Painting validates the window; the message stands until it is taken.
    if (remove) record->needsPaint = false;
    return true;
  }
  const DWORD now = timeGetTime();
  for (Timer& timer : queue.timers) {
    if (filter != 0 && timer.window != filter) continue;
    // The signed difference survives the clock's wrap: due 0xFFFFFFF0 and now 5 give 21, so the
    // timer has expired, though 5 is the smaller number.
    if (static_cast<std::int32_t>(now - timer.due) < 0) continue;
    *out = MSG{timer.window, WM_TIMER, static_cast<WPARAM>(timer.id), 0};
    // Counted from now, so missed periods are not made up: period 40, due at 100 and taken at 190
    // gives one message and a next due time of 230.
    if (remove) timer.due = now + timer.period;
    return true;
  }
  return false;
}

DWORD MillisecondsToNextTimer() {
  DWORD wait = kLongestWaitMs;
  const DWORD now = timeGetTime();
  for (const Timer& timer : TheQueue().timers) {
    // Signed for the same reason as in NextMessage; zero or less means a timer is already due and
    // there must be no sleep.
    const std::int32_t left = static_cast<std::int32_t>(timer.due - now);
    if (left <= 0) return 0;
    if (static_cast<DWORD>(left) < wait) wait = static_cast<DWORD>(left);
  }
  return wait;
}

// Sleeps until something may have arrived: at most until the next timer
// and never long; a quit signal ends the wait at once.
void WaitForEvents() {
  const DWORD wait = MillisecondsToNextTimer();
  if (wait == 0 || QuitSignalReceived()) return;
  bool sdlWindows = false;
  for (const auto& record : window_table::Records()) sdlWindows |= record->sdlWindow != nullptr;
  if (sdlWindows) {
    // With a null event SDL leaves what arrived in its own queue, where the next
    // GatherSystemEvents finds it.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(wait));
    return;
  }
  pollfd watched[2] = {{QuitSignalDescriptor(), POLLIN, 0}, {x11::ConnectionFd(), POLLIN, 0}};
  // Without a valid X descriptor only the quit signal's is watched. Nothing is read here; the next
  // gathering does that.
  const nfds_t count = watched[1].fd >= 0 ? 2 : 1;
  poll(watched, count, static_cast<int>(wait));
}

}  // namespace

// Filters by window only; the message range is ignored. Even with PM_NOREMOVE the outside events
// are gathered, and only the chosen message stays in place.
BOOL PeekMessageA(MSG* message, HWND window, UINT, UINT, UINT remove) {
  if (message == nullptr) return FALSE;
  GatherSystemEvents();
  return NextMessage(message, window, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

// Returns -1 for a null message or a vanished window. That is not FALSE, so a loop on the result
// must test for it.
BOOL GetMessageA(MSG* message, HWND window, UINT first, UINT last) {
  if (message == nullptr) return -1;
  while (!PeekMessageA(message, window, first, last, PM_REMOVE)) {
    // Nothing can ever come for a window that is gone.
    if (window != 0 && window_table::Find(window) == nullptr) return -1;
    WaitForEvents();
  }
  return message->message == WM_QUIT ? FALSE : TRUE;
}

// Returns after one bounded sleep even if nothing came, so callers must look again.
void WaitMessage() {
  MSG waiting;
  if (!PeekMessageA(&waiting, 0, 0, 0, PM_NOREMOVE)) WaitForEvents();
}

LRESULT DispatchMessageA(const MSG* message) {
  if (message == nullptr) return 0;
  return SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
}

// Runs the procedure at once, past the queue. The record may be gone when it returns, so nothing
// of it is read afterwards.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const window_table::WindowRecord* record = window_table::Find(window);
  if (record == nullptr || record->procedure == nullptr) return 0;
  return record->procedure(window, message, wParam, lParam);
}

// Window 0 is accepted: such a message is seen only by an unfiltered read, and dispatching it does
// nothing.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window != 0 && window_table::Find(window) == nullptr) return FALSE;
  Post(window, message, wParam, lParam);
  return TRUE;
}

void PostQuitMessage(INT exitCode) {
  TheQueue().quitPending = true;
  TheQueue().quitCode = exitCode;
}

// Setting an existing pair of window and id again restarts that timer with the new period instead
// of adding a second one. The callback is ignored; expiry shows only as WM_TIMER.
std::uintptr_t SetTimer(HWND window, std::uintptr_t id, UINT milliseconds, void*) {
  if (window_table::Find(window) == nullptr) return 0;
  const DWORD due = timeGetTime() + milliseconds;
  for (Timer& timer : TheQueue().timers) {
    if (timer.window == window && timer.id == id) {
      timer.period = milliseconds;
      timer.due = due;
      return id;
    }
  }
  TheQueue().timers.push_back(Timer{window, id, milliseconds, due});
  return id;
}

BOOL KillTimer(HWND window, std::uintptr_t id) {
  auto& timers = TheQueue().timers;
  for (auto it = timers.begin(); it != timers.end(); ++it) {
    if (it->window == window && it->id == id) {
      timers.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

// Forget calls this before erasing the record, so that nothing queued reaches a later window with
// the same handle. A pending quit belongs to no window and stays.
void window_table::DropMessagesOf(HWND handle) {
  Queue& queue = TheQueue();
  std::erase_if(queue.posted, [handle](const MSG& message) { return message.hwnd == handle; });
  std::erase_if(queue.timers, [handle](const Timer& timer) { return timer.window == handle; });
}

// Called when an SDL window is made, so that a motion event which merely reports the resting
// pointer posts no WM_MOUSEMOVE.
void window_table::RememberPointer() {
  Queue& queue = TheQueue();
  SDL_GetGlobalMouseState(&queue.pointerX, &queue.pointerY);
  queue.pointerKnown = true;
}

void ResetMessageQueueForTesting() { TheQueue() = Queue{}; }
