// Deterministic sample contents for archive tests and benchmarks: text,
// noise, repeats and PCM sound of one to four byte channels.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace sample_data {

using Bytes = std::vector<std::uint8_t>;

// A small xorshift generator, so that every run sees the same bytes.
class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  std::uint32_t Below(std::uint32_t n) { return Next() % n; }

 private:
  std::uint32_t state_;
};

inline Bytes Noise(std::size_t size, std::uint32_t seed) {
  Random r(seed);
  Bytes b(size);
  for (auto& x : b) x = static_cast<std::uint8_t>(r.Next() >> 24);
  return b;
}

// Words from a small vocabulary with skewed frequencies, in lines.
inline Bytes Text(std::size_t size, std::uint32_t seed) {
  static const char* const kWords[] = {"the",   "fish",    "swims",   "along", "its",   "path",  "through", "water",
                                       "and",   "bubbles", "rise",    "from",  "sand",  "tank",  "light",   "of",
                                       "a",     "coral",   "slowly",  "turns", "under", "green", "glass",   "while",
                                       "clock", "shows",   "time",    "star",  "rests", "on",    "stone",   "near",
                                       "plant", "sways",   "current", "in",    "quiet", "deep",  "blue",    "shadow"};
  constexpr std::uint32_t kCount = sizeof kWords / sizeof kWords[0];
  Random r(seed);
  std::string s;
  std::size_t line = 0;
  while (s.size() < size) {
    const std::uint32_t a = r.Below(kCount), b = r.Below(kCount);
    const char* w = kWords[a < b ? a : b];
    s += w;
    line += std::char_traits<char>::length(w) + 1;
    if (line > 60) {
      s += ".\n";
      line = 0;
    } else {
      s += ' ';
    }
  }
  s.resize(size);
  return Bytes(s.begin(), s.end());
}

// One block of noise repeated with small changes.
inline Bytes Repeats(std::size_t size, std::size_t period, std::uint32_t seed) {
  const Bytes block = Noise(period, seed);
  Random r(seed + 7);
  Bytes b(size);
  for (std::size_t i = 0; i < size; ++i) b[i] = block[i % period];
  for (std::size_t i = 0; i < size / 5000; ++i) b[r.Below(static_cast<std::uint32_t>(size))] ^= 0x55;
  return b;
}

// Interleaved byte channels of slowly varying tones with a little noise:
// channels 1 gives 8-bit mono, 2 gives 8-bit stereo or 16-bit mono, 4
// gives 16-bit stereo (low and high bytes are channels of their own).
inline Bytes Pcm(std::size_t frames, std::uint32_t channels, bool sixteenBit, std::uint32_t seed) {
  Random r(seed);
  Bytes b;
  const std::uint32_t voices = sixteenBit ? channels / 2 : channels;
  for (std::size_t i = 0; i < frames; ++i) {
    for (std::uint32_t c = 0; c < voices; ++c) {
      const double t = static_cast<double>(i);
      const double v = 0.5 * std::sin(t * 0.013 * (c + 1)) + 0.25 * std::sin(t * 0.051 * (c + 2) + c) +
                       (static_cast<double>(r.Below(1000)) / 1000.0 - 0.5) * 0.01;
      if (sixteenBit) {
        const auto s = static_cast<std::int16_t>(v * 24000);
        b.push_back(static_cast<std::uint8_t>(s & 0xFF));
        b.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
      } else {
        b.push_back(static_cast<std::uint8_t>(128 + static_cast<int>(v * 120)));
      }
    }
  }
  return b;
}

// Matches at the distances where the length bonuses begin, each met twice
// so that the old-distance codes see them too.
inline Bytes FarCopies() {
  Bytes b = Noise(0x41000, 3);
  Random r(4);
  for (std::uint32_t d : {0x100u, 0x101u, 0x1FFFu, 0x2000u, 0x3FFFFu, 0x40000u, 0x40001u, 0xF0000u}) {
    while (b.size() < d + 64) b.push_back(static_cast<std::uint8_t>(r.Next()));
    for (int copy = 0; copy < 2; ++copy) {
      const std::size_t from = b.size() - d;
      for (std::size_t i = 0; i < 40u + copy * 30; ++i) b.push_back(b[from + i]);
      for (int i = 0; i < 7; ++i) b.push_back(static_cast<std::uint8_t>(r.Next()));
    }
  }
  return b;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes b;
  for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
  return b;
}

}  // namespace sample_data
