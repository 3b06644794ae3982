// The persisted settings, one field per registry value of the saver's key,
// in the order the rest of the saver (and the configuration dialog) knows
// them. Flags are 32-bit booleans except DigClock_24H, which is one byte.
#pragma once

#include "platform/win32/win32.h"

struct SaverSettings {
  BOOL ShowFPS;
  BOOL ExitOnMouseMove;
  BOOL ShowTime;
  BOOL Music;
  BOOL SFX;
  DWORD MusicVolume;  // 1 ... 100
  DWORD Width;
  DWORD Height;
  DWORD BitCount;  // 16 or 32
  DWORD FSAA;      // 0 = none, 2 ... 16 = that many samples
  BOOL UseDesktopSettings;
  bool DigClock_24H;
  BYTE GmCntrl;  // gamma in percent, 10 ... 200
};

// Copied whole by the application object's constructor and by Restore
// Defaults in the configuration dialog.
inline constexpr SaverSettings kDefaultSettings = {
    /*ShowFPS=*/0,
    /*ExitOnMouseMove=*/1,
    /*ShowTime=*/1,
    /*Music=*/1,
    /*SFX=*/1,
    /*MusicVolume=*/30,
    /*Width=*/800,
    /*Height=*/600,
    /*BitCount=*/32,
    /*FSAA=*/0,
    /*UseDesktopSettings=*/1,
    /*DigClock_24H=*/false,
    /*GmCntrl=*/100,
};
