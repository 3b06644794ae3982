/*
 * Walks the blocks of an archive held in memory and copies out the fields of each entry header
 * without unpacking data. The size of a block's header plus its data gives the next position, so a
 * wrong size ends the walk early while the entries already read are kept.
 */
#include "tools/rarpack/archive_listing.h"

#include <cstring>

#include "media/crc32.h"
#include "media/rar/archive_format.h"

namespace rarpack {

using namespace rar;

bool ListArchive(const std::vector<std::uint8_t>& archive, std::vector<ListedEntry>& entries) {
  const std::size_t size = archive.size();
  const std::uint8_t* a = archive.data();
  if (size < kMarkerSize + kMainHeaderSize || std::memcmp(a, kMarker, kMarkerSize) != 0) return false;
  std::size_t pos = kMarkerSize + LoadLe16(a + kMarkerSize + offset::kHeaderSize);
  while (pos + kMinBlockHeaderSize <= size) {
    const std::uint8_t* h = a + pos;
    const std::uint16_t flags = LoadLe16(h + offset::kFlags);
    const std::uint16_t headerSize = LoadLe16(h + offset::kHeaderSize);
    // A header size below the minimum could leave pos where it is, so the walk stops here.
    if (headerSize < kMinBlockHeaderSize || pos + headerSize > size) break;
    std::uint64_t dataSize = 0;
    if ((flags & kBlockHasData) && headerSize >= offset::kUnpackedSize) dataSize = LoadLe32(h + offset::kPackedSize);
    if (h[offset::kType] == kEntryBlock && headerSize >= kEntryHeaderSize) {
      ListedEntry e;
      e.flags = flags;
      e.packedSize = LoadLe32(h + offset::kPackedSize);
      e.unpackedSize = LoadLe32(h + offset::kUnpackedSize);
      e.fileCrc = LoadLe32(h + offset::kFileCrc);
      e.unpackVersion = h[offset::kUnpackVersion];
      e.method = h[offset::kMethod];
      std::size_t nameSize = LoadLe16(h + offset::kNameSize);
      if (nameSize > headerSize - kEntryHeaderSize) nameSize = headerSize - kEntryHeaderSize;
      e.name.assign(reinterpret_cast<const char*>(h + kEntryHeaderSize), nameSize);
      // The checksum skips its own two bytes. A mismatch only marks the entry, which is still
      // listed.
      e.headerCrcGood = (Crc32(h + 2, headerSize - 2) & 0xFFFF) == LoadLe16(h);
      entries.push_back(std::move(e));
    }
    // Data running past the end just ends the loop, after their entry was listed.
    pos += headerSize + dataSize;
  }
  return true;
}

}  // namespace rarpack
