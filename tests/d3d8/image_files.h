// Small picture files written in memory for the texture-loading and
// picture tests.
#pragma once

#include <cstdint>
#include <vector>

namespace d3d8_test {

struct Rgba {
  std::uint8_t r, g, b, a;
};

// Uncompressed true-colour TGA, rows stored top first; 32 bits with alpha or 24 without.
std::vector<std::uint8_t> MakeTga(int width, int height, const std::vector<Rgba>& pixels, bool alpha);
// 24-bit BMP, rows stored bottom first as the format has it.
std::vector<std::uint8_t> MakeBmp(int width, int height, const std::vector<Rgba>& pixels);
// Baseline JPEG at the highest quality.
std::vector<std::uint8_t> MakeJpeg(int width, int height, const std::vector<Rgba>& pixels);
// 8-bit RGBA PNG.
std::vector<std::uint8_t> MakePng(int width, int height, const std::vector<Rgba>& pixels);

}  // namespace d3d8_test
