// The framework's side of the clock and counter: loading their glyphs and
// saying what a frame shows.
#include "media/media_entry.h"
#include "shell/screen_saver_base.h"

#include <cstdio>
#include <ctime>

HRESULT ScreenSaverBase::LoadDigitTextures(IDirect3DDevice8*) {
  ResourceBlob archive;
  LoadResourceBlob(archive, kInterfaceArchive);
  // The overlay asks for each glyph by name and the callback fetches it from the archive. It holds
  // the local `archive` by reference, so it must not be kept after this method returns.
  overlay.LoadDigitTextures([&archive](const char* name, void** data, std::size_t* size) {
    return FetchMediaEntry(archive, name, data, size);
  });
  log.Write("Load Digit textures complete");
  return 0;
}

OverlayFrame ScreenSaverBase::CurrentOverlayFrame() const {
  OverlayFrame frame;
  frame.showTime = settings.ShowTime;
  frame.twentyFourHour = settings.DigClock_24H;
  frame.showFps = settings.ShowFPS;
  frame.framesPerSecond = static_cast<int>(framesPerSecond);
  int hour, minute, second;
  if (runOptions.clockFixed) {
    hour = runOptions.clockHour, minute = runOptions.clockMinute, second = runOptions.clockSecond;
  } else {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    hour = local.tm_hour, minute = local.tm_min, second = local.tm_sec;
  }
  // The remainders hold each field to two digits, so the text is always eight characters: 9, 5 and
  // 7 give "09:05:07". The fixed clock and the local time both pass through here.
  std::snprintf(frame.time, sizeof frame.time, "%02u:%02u:%02u", unsigned(hour) % 100, unsigned(minute) % 100,
                unsigned(second) % 100);
  return frame;
}
