// Reading entries out of the media archives (RAR 2.0) held in memory.
//
//   ResourceBlob blob;
//   LoadResourceBlob(blob, 453);
//   BYTE* data;
//   DWORD size;
//   if (ExtractFile(&data, &size, "Data/Map.emp", blob, kMediaPassword)) {
//     ... use data[0 .. size) ...
//     std::free(data);
//   }
//
// Names match as ArchiveNamesEqual says, so "Data/Map.emp" finds the
// stored "Data\Map.emp". Each call walks the archive from its start; keep
// one blob per archive and call as often as needed. Calls do not share
// state, so any number may run at once on different blobs.
#pragma once

#include "media/resource_blob.h"
#include "platform/win32/win32.h"

// Extracts the entry `name` of the archive in `blob`, decompressed and
// checked against its CRC-32.
//
// Answers 1 with *outData pointing to a new buffer of the entry's size,
// allocated with malloc and owned by the caller (release it with free),
// and *outSize holding that size; a directory entry gives a buffer of
// size 0, still to be freed. Answers 0 with *outData = null and
// *outSize = 0 when the blob is empty or not an archive, the name is not
// in it, the entry is damaged, encrypted or of an unknown version, or
// memory runs out. Whatever the blob holds, nothing is read or written
// outside it and the buffers.
//
// `password` may be null; it matters only for encrypted entries, which
// this reader refuses. The blob's position is reset at the start and left
// where the scan stopped.
int ExtractFile(BYTE** outData, DWORD* outSize, const char* name, ResourceBlob& blob, const char* password = nullptr);

// Frees the calling thread's decoder window (1 MiB), which extractions on
// that thread share; the next extraction there makes a new one. For the
// end of a loading.
void ReleaseExtractionWindow();

// Whether a requested name and a stored name denote the same entry: both
// slashes compare equal to each other and to the underscore, and letters
// compare without regard to case.
bool ArchiveNamesEqual(const char* wanted, const char* stored);
