// A picture in linear floating-point RGBA, the canvas every texture and
// bitmap is painted on before it is written as JPEG, TGA, BMP or PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mediagen {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

inline Rgba Hex(std::uint32_t rgb, float a = 1.0f) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}
inline Rgba MixColour(Rgba p, Rgba q, float t) {
  return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}
inline Rgba Scale(Rgba p, float s) { return {p.r * s, p.g * s, p.b * s, p.a}; }

class Image {
 public:
  Image() = default;
  Image(int width, int height, Rgba fill = {0, 0, 0, 1});

  int width() const { return width_; }
  int height() const { return height_; }
  Rgba& At(int x, int y) { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  const Rgba& At(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
  // Bilinear sample at texture coordinates (u, v) in 0..1, wrapping.
  Rgba Sample(float u, float v) const;
  // Nearest-neighbour fetch with clamping.
  Rgba Fetch(int x, int y) const;

  // Mixes colour c over the pixel with coverage t (0..1), leaving alpha.
  void Blend(int x, int y, Rgba c, float t);
  // Soft-edged disc and capsule (a line with round ends) in pixel units.
  void FillDisc(float cx, float cy, float radius, Rgba c, float softness = 1.0f);
  void FillCapsule(float x0, float y0, float x1, float y1, float radius, Rgba c, float softness = 1.0f);
  // Adds light: c * t on top of the pixel.
  void AddLight(int x, int y, Rgba c, float t);

  Image Resized(int width, int height) const;
  Image BoxBlurred(int radius) const;

  // 8-bit interleaved bytes, channels 3 (RGB) or 4 (RGBA), rounded.
  std::vector<std::uint8_t> Bytes(int channels) const;

 private:
  int width_ = 0, height_ = 0;
  std::vector<Rgba> pixels_;
};

// Writers. Each returns false when the file cannot be written. JPEG quality
// is 1..100; the output of each is a pure function of the pixels.
bool WriteJpeg(const Image& image, const std::string& path, int quality = 92);
bool WriteTga(const Image& image, const std::string& path);  // 32-bit, alpha kept
bool WriteBmp(const Image& image, const std::string& path);  // 24-bit
bool WritePng(const Image& image, const std::string& path, bool alpha = false);
// A Windows icon file holding the given square pictures, each as a 32-bit
// DIB with its AND mask.
bool WriteIcon(const std::vector<Image>& sizes, const std::string& path);

}  // namespace mediagen
