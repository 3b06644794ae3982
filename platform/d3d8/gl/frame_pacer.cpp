#include "platform/d3d8/gl/frame_pacer.h"

#include <SDL2/SDL.h>

#include <ctime>

#include "platform/d3d8/frame_pacing.h"
#include "platform/system/quit_signals.h"

namespace d3d8 {

namespace {

long g_limit = kDisplayPace;

constexpr double kUnknownRefreshRate = 60.0;
constexpr double kSoftwareRate = 30.0;

std::int64_t NowUs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

}  // namespace

void SetFrameRateLimit(long framesPerSecond) { g_limit = framesPerSecond < 0 ? kDisplayPace : framesPerSecond; }

long FrameRateLimit() { return g_limit; }

double RefreshRateOf(SDL_Window* window) {
  // SDL's X11 driver reads the modes from XRandR, per monitor.
  const int display = window != nullptr ? SDL_GetWindowDisplayIndex(window) : 0;
  SDL_DisplayMode mode{};
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    return mode.refresh_rate;
  }
  return kUnknownRefreshRate;
}

double FramePacer::Rate(SDL_Window* window) const {
  const long limit = FrameRateLimit();
  if (limit > 0) return static_cast<double>(limit);
  if (limit == 0) return 0.0;
  if (software_) return kSoftwareRate;
  if (swapPaced_) return 0.0;
  return RefreshRateOf(window);
}

void FramePacer::WaitForTurn(SDL_Window* window) {
  const double rate = Rate(window);
  if (rate <= 0.0) {
    nextUs_ = 0;
    return;
  }
  const auto period = static_cast<std::int64_t>(1e6 / rate);
  std::int64_t now = NowUs();
  if (nextUs_ != 0 && now < nextUs_) {
    SleepUnlessQuit(nextUs_ - now);
    now = NowUs();
  }
  // On time or a little late: keep the cadence. Later than a whole
  // period (or the first frame): start again from now.
  const std::int64_t base = nextUs_ == 0 || now > nextUs_ + period ? now : nextUs_;
  nextUs_ = base + period;
}

}  // namespace d3d8
