/*
 * Finds a resource in the running executable and returns its address and size, with each failed
 * step giving the empty result.
 */
#include "sound/sound_resources.h"

#include "platform/resources/resources.h"

LockedResource LockSoundResource(const char* type, int id) {
  const HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(static_cast<UINT>(id)), type);
  if (found == nullptr) return {};
  const DWORD size = SizeofResource(nullptr, found);
  if (size == 0) return {};
  const void* data = LockResource(LoadResource(nullptr, found));
  if (data == nullptr) return {};
  return {data, size};
}
