// Where the sound code finds the resources it plays and the audio library
// it binds: the executable's embedded resources, or what a test serves.
#pragma once

#include "platform/win32/win32.h"

struct ResourceBytes {
  const void* data = nullptr;
  DWORD size = 0;
};

// The resource of that type and id, valid for the whole process; empty
// (null, 0) when there is none.
ResourceBytes FindSoundResource(const char* type, int id);

// Tests replace the lookup with their own table; returns the one before.
using SoundResourceLookup = ResourceBytes (*)(const char* type, int id);
SoundResourceLookup SetSoundResourceLookup(SoundResourceLookup lookup);
