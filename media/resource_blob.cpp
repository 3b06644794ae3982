/*
 * Looks a resource up, loads it and locks it in turn; the blob is emptied first, so a failed step
 * leaves no stale pointer.
 */
#include "media/resource_blob.h"

#include "platform/resources/resources.h"

void LoadResourceBlob(ResourceBlob& blob, UINT id) {
  blob = ResourceBlob{};
  HMODULE module = GetModuleHandleA(nullptr);
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), "MediaData");
  if (found == nullptr) return;
  const void* bytes = LockResource(LoadResource(module, found));
  if (bytes == nullptr) return;
  blob.data = static_cast<const BYTE*>(bytes);
  blob.size = SizeofResource(module, found);
}
