// The executable's resources the sound code uses in place: the audio
// library ("BASS" 471) and the tracks and effect ("SOUND").
#pragma once

#include "platform/win32/win32.h"

struct LockedResource {
  const void* data = nullptr;  // valid for the whole process
  DWORD size = 0;
};

// FindResourceA (null module), SizeofResource, LoadResource, LockResource;
// empty (null, 0) for a resource that is missing or holds nothing.
LockedResource LockSoundResource(const char* type, int id);
