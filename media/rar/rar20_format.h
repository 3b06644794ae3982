// The RAR 2.0 compressed stream: alphabets, symbols and the constant
// tables shared by the decoder and rarpack's encoder.
#pragma once

#include <cstdint>

namespace rar {

inline constexpr std::uint32_t kWindowSize = 0x100000;  // 1 MiB
inline constexpr std::uint32_t kWindowMask = kWindowSize - 1;

// Alphabet sizes.
inline constexpr std::uint32_t kLiteralLengthSymbols = 298;
inline constexpr std::uint32_t kDistanceSymbols = 48;
inline constexpr std::uint32_t kRepeatLengthSymbols = 28;
inline constexpr std::uint32_t kBitLengthSymbols = 19;
inline constexpr std::uint32_t kAudioSymbols = 257;
inline constexpr std::uint32_t kMaxAudioChannels = 4;
inline constexpr std::uint32_t kMaxSymbols = kLiteralLengthSymbols;

// A table set lists the code lengths of all alphabets of its kind.
inline constexpr std::uint32_t kLzTableSetSize = kLiteralLengthSymbols + kDistanceSymbols +
                                                 kRepeatLengthSymbols;                // 374
inline constexpr std::uint32_t kMaxTableSetSize = kAudioSymbols * kMaxAudioChannels;  // 1028
inline constexpr std::uint32_t kMaxCodeLength = 15;

// Leading bits of a table set.
inline constexpr std::uint32_t kTableSetAudio = 0x8000;
inline constexpr std::uint32_t kTableSetKeepPrevious = 0x4000;  // lengths are differences

// Codes of the bit-length alphabet.
inline constexpr std::uint32_t kRepeatPreviousLength = 16;  // 2 bits: 3..6 times
inline constexpr std::uint32_t kShortZeroRun = 17;          // 3 bits: 3..10 zeros
inline constexpr std::uint32_t kLongZeroRun = 18;           // 7 bits: 11..138 zeros

// Symbols of the literal/length alphabet.
inline constexpr std::uint32_t kRepeatLastMatch = 256;
inline constexpr std::uint32_t kFirstOldDistance = 257;    // 257..260: the four recent distances
inline constexpr std::uint32_t kFirstShortDistance = 261;  // 261..268: length 2, distance 1..256
inline constexpr std::uint32_t kLzTableSwitch = 269;
inline constexpr std::uint32_t kFirstLengthSlot = 270;  // 270..297
// In an audio block, 256 reads a new table set.
inline constexpr std::uint32_t kAudioTableSwitch = 256;

inline constexpr std::uint8_t kLengthBase[28] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  10,  12,  14,  16,  20,
                                                 24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224};
inline constexpr std::uint8_t kLengthBits[28] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2,
                                                 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};

inline constexpr std::uint32_t kDistanceBase[48] = {
    0,      1,      2,      3,      4,      6,      8,      12,     16,     24,     32,     48,
    64,     96,     128,    192,    256,    384,    512,    768,    1024,   1536,   2048,   3072,
    4096,   6144,   8192,   12288,  16384,  24576,  32768,  49152,  65536,  98304,  131072, 196608,
    262144, 327680, 393216, 458752, 524288, 589824, 655360, 720896, 786432, 851968, 917504, 983040};
inline constexpr std::uint8_t kDistanceBits[48] = {0,  0,  0,  0,  1,  1,  2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                                   7,  7,  8,  8,  9,  9,  10, 10, 11, 11, 12, 12, 13, 13, 14, 14,
                                                   15, 15, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16};

inline constexpr std::uint8_t kShortDistanceBase[8] = {0, 4, 8, 16, 32, 64, 128, 192};
inline constexpr std::uint8_t kShortDistanceBits[8] = {2, 2, 3, 4, 5, 6, 6, 6};

// Distances from these on make a match one byte longer than its code says
// (old-distance codes count all three, new matches the upper two).
inline constexpr std::uint32_t kBonusDistance1 = 0x101;
inline constexpr std::uint32_t kBonusDistance2 = 0x2000;
inline constexpr std::uint32_t kBonusDistance3 = 0x40000;

}  // namespace rar
