// Checks on the saver's screenshots, for the end-to-end scripts:
//   png_check diff A.png B.png MAX_MEAN MAX_SHARE   pictures alike: mean channel
//        difference at most MAX_MEAN (0-255) and at most MAX_SHARE of the
//        pixels off by more than 48 in some channel
//   png_check scene A.png   a drawn aquarium: many colours, not the loading
//        picture's flat white, and bright glyph pixels in the clock's corner
//   png_check region A.png X0 Y0 X1 Y1 R G B TOL   the median colour of a
//        rectangle (fractions of the picture) within TOL of R, G, B
// Exit status 0 when the check holds, 1 when not, 2 on bad use.
#define STB_IMAGE_IMPLEMENTATION
#include "stb_image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace {

struct Picture {
  int width = 0, height = 0;
  unsigned char* rgb = nullptr;
  explicit Picture(const char* file) {
    int channels = 0;
    rgb = stbi_load(file, &width, &height, &channels, 3);
    if (!rgb) std::fprintf(stderr, "png_check: cannot read %s\n", file);
  }
  ~Picture() { stbi_image_free(rgb); }
  const unsigned char* At(int x, int y) const { return rgb + (static_cast<long>(y) * width + x) * 3; }
};

int Diff(const char* a, const char* b, double maxMean, double maxShare) {
  Picture pa(a), pb(b);
  if (!pa.rgb || !pb.rgb) return 2;
  if (pa.width != pb.width || pa.height != pb.height) {
    std::printf("sizes differ: %dx%d and %dx%d\n", pa.width, pa.height, pb.width, pb.height);
    return 1;
  }
  double sum = 0;
  long off = 0;
  const long pixels = static_cast<long>(pa.width) * pa.height;
  for (long i = 0; i < pixels; ++i) {
    int worst = 0;
    for (int c = 0; c < 3; ++c) {
      int d = std::abs(pa.rgb[i * 3 + c] - pb.rgb[i * 3 + c]);
      sum += d;
      if (d > worst) worst = d;
    }
    if (worst > 48) ++off;
  }
  const double mean = sum / (pixels * 3.0);
  const double share = static_cast<double>(off) / pixels;
  std::printf("mean difference %.3f, pixels off %.4f\n", mean, share);
  return mean <= maxMean && share <= maxShare ? 0 : 1;
}

int Scene(const char* file) {
  Picture p(file);
  if (!p.rgb) return 2;
  std::set<int> colours;
  long white = 0;
  for (int y = 0; y < p.height; y += 2) {
    for (int x = 0; x < p.width; x += 2) {
      const unsigned char* c = p.At(x, y);
      colours.insert((c[0] >> 3) << 10 | (c[1] >> 3) << 5 | (c[2] >> 3));
      if (c[0] > 245 && c[1] > 245 && c[2] > 245) ++white;
    }
  }
  // The clock's cells: x from 0.69 to 1.0, y from 0.92 to 0.99.
  long bright = 0;
  for (int y = static_cast<int>(p.height * 0.92); y < static_cast<int>(p.height * 0.985); ++y)
    for (int x = static_cast<int>(p.width * 0.69); x < p.width; ++x) {
      const unsigned char* c = p.At(x, y);
      if (c[0] + c[1] + c[2] > 600) ++bright;
    }
  const long samples = static_cast<long>((p.width + 1) / 2) * ((p.height + 1) / 2);
  std::printf("%zu colours, %.3f white, %ld bright clock pixels\n", colours.size(),
              static_cast<double>(white) / samples, bright);
  return colours.size() > 400 && white * 4 < samples && bright > 50 ? 0 : 1;
}

int Region(const char* file, double x0, double y0, double x1, double y1, double r, double g, double b, double tol) {
  Picture p(file);
  if (!p.rgb) return 2;
  // The median of each channel: what most of the rectangle shows, whatever
  // swims across a part of it.
  std::vector<unsigned char> channel[3];
  for (int y = static_cast<int>(p.height * y0); y < static_cast<int>(p.height * y1); ++y)
    for (int x = static_cast<int>(p.width * x0); x < static_cast<int>(p.width * x1); ++x)
      for (int c = 0; c < 3; ++c) channel[c].push_back(p.At(x, y)[c]);
  if (channel[0].empty()) return 2;
  double m[3];
  for (int c = 0; c < 3; ++c) {
    auto middle = channel[c].begin() + static_cast<long>(channel[c].size() / 2);
    std::nth_element(channel[c].begin(), middle, channel[c].end());
    m[c] = *middle;
  }
  std::printf("median colour %.0f %.0f %.0f\n", m[0], m[1], m[2]);
  return std::fabs(m[0] - r) <= tol && std::fabs(m[1] - g) <= tol && std::fabs(m[2] - b) <= tol ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && !std::strcmp(argv[1], "diff")) return Diff(argv[2], argv[3], std::atof(argv[4]), std::atof(argv[5]));
  if (argc == 3 && !std::strcmp(argv[1], "scene")) return Scene(argv[2]);
  if (argc == 11 && !std::strcmp(argv[1], "region"))
    return Region(argv[2], std::atof(argv[3]), std::atof(argv[4]), std::atof(argv[5]), std::atof(argv[6]),
                  std::atof(argv[7]), std::atof(argv[8]), std::atof(argv[9]), std::atof(argv[10]));
  std::fprintf(stderr, "usage: png_check diff A B MAX_MEAN MAX_SHARE | scene A | region A X0 Y0 X1 Y1 R G B TOL\n");
  return 2;
}
