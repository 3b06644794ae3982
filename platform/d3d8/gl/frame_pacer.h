// The wait of one device's Present: a steady schedule of frame times at the
// rate frame_pacing.h describes, slept out (never spun) before each swap. A
// frame that comes late starts the schedule again from now instead of being
// followed by a burst, so no second ever holds more frames than the rate.
// A quit signal ends the sleep at once.
#pragma once

#include <cstdint>

struct SDL_Window;

namespace d3d8 {

class FramePacer {
 public:
  // `swapPaced`: the swap itself waits for the refresh (the driver took
  // the swap interval); `software`: the renderer is a software one.
  FramePacer(bool swapPaced, bool software) : swapPaced_(swapPaced), software_(software) {}

  // The frames a second Present keeps to for `window`; 0: no wait.
  double Rate(SDL_Window* window) const;
  // Sleeps until the frame's turn; call just before the swap.
  void WaitForTurn(SDL_Window* window);

 private:
  bool swapPaced_;
  bool software_;
  std::int64_t nextUs_ = 0;  // on the monotonic clock; 0 before the first frame
};

// The refresh rate of the monitor `window` is on, 60 when unknown.
double RefreshRateOf(SDL_Window* window);

}  // namespace d3d8
