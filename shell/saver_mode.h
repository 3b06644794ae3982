// What one start of the saver does, chosen by the command line.
#pragma once

#include <cstdint>

enum SaverMode : std::int32_t {
  Configure = 0,       // the configuration dialog
  Preview = 1,         // the picture inside the host's small preview window
  FullScreen = 2,      // one topmost window per monitor
  TestWindow = 3,      // one ordinary captioned window
  ChangePassword = 4,  // the password change (nothing to do on this platform)
};
