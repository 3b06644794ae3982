// Block layout of a RAR 2.0 archive: the marker, the main header and the
// entry headers, as the reader walks them and rarpack writes them.
#pragma once

#include <cstdint>

namespace rar {

// "Rar!", 0x1A, 0x07, 0x00.
inline constexpr std::uint8_t kMarker[7] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};

inline constexpr std::uint32_t kMarkerSize = 7;
inline constexpr std::uint32_t kMainHeaderSize = 13;
inline constexpr std::uint32_t kEntryHeaderSize = 32;  // before the name
inline constexpr std::uint32_t kMinBlockHeaderSize = 7;
// A name longer than this is cut when read (a 260-byte buffer with its terminator).
inline constexpr std::uint32_t kMaxNameLength = 259;

enum BlockType : std::uint8_t {
  kMainBlock = 0x73,
  kEntryBlock = 0x74,
  kSubBlock = 0x77,  // ends the search for an entry
};

// Main header flags.
inline constexpr std::uint16_t kArchiveSolid = 0x0008;

// Entry header flags.
inline constexpr std::uint16_t kEntryEncrypted = 0x0004;
inline constexpr std::uint16_t kEntrySolid = 0x0010;  // continues the previous entry's state
inline constexpr std::uint16_t kEntryDictionaryMask = 0x00E0;
inline constexpr std::uint16_t kEntryDirectory = 0x00E0;  // all dictionary bits set
inline constexpr std::uint16_t kBlockHasData = 0x8000;    // a data area follows the header

// Dictionary-size bits: n << 5 announces a window of 64 KiB << n (n = 0..4).
inline constexpr std::uint16_t DictionaryBits(std::uint32_t n) { return static_cast<std::uint16_t>(n << 5); }

// Byte offsets inside a block header (the entry header layout).
namespace offset {
inline constexpr int kHeaderCrc = 0;
inline constexpr int kType = 2;
inline constexpr int kFlags = 3;
inline constexpr int kHeaderSize = 5;
inline constexpr int kPackedSize = 7;
inline constexpr int kUnpackedSize = 11;
inline constexpr int kHostSystem = 15;
inline constexpr int kFileCrc = 16;
inline constexpr int kFileTime = 20;
inline constexpr int kUnpackVersion = 24;
inline constexpr int kMethod = 25;
inline constexpr int kNameSize = 26;
inline constexpr int kAttributes = 28;
inline constexpr int kName = 32;
}  // namespace offset

inline constexpr std::uint8_t kMethodStored = 0x30;
inline constexpr std::uint8_t kMethodNormal = 0x33;
inline constexpr std::uint8_t kMinUnpackVersion = 13;
inline constexpr std::uint8_t kMaxUnpackVersion = 20;

inline constexpr std::uint8_t kHostWin32 = 2;

inline std::uint16_t LoadLe16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
inline std::uint32_t LoadLe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

}  // namespace rar
