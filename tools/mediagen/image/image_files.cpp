// The file writers. The image writer's implementation is compiled here with
// static linkage so that it cannot clash with another copy in the program's
// libraries that the gallery links against.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <cstdio>
#include <cstring>

#include "tools/mediagen/image/image.h"

namespace mediagen {

bool WriteJpeg(const Image& image, const std::string& path, int quality) {
  auto bytes = image.Bytes(3);
  return stbi_write_jpg(path.c_str(), image.width(), image.height(), 3, bytes.data(), quality) != 0;
}

bool WriteTga(const Image& image, const std::string& path) {
  // A global switch of the writer library, set before each write so that the file holds plain
  // pixels without run-length packing.
  stbi_write_tga_with_rle = 0;
  auto bytes = image.Bytes(4);
  return stbi_write_tga(path.c_str(), image.width(), image.height(), 4, bytes.data()) != 0;
}

bool WriteBmp(const Image& image, const std::string& path) {
  auto bytes = image.Bytes(3);
  return stbi_write_bmp(path.c_str(), image.width(), image.height(), 3, bytes.data()) != 0;
}

bool WritePng(const Image& image, const std::string& path, bool alpha) {
  int channels = alpha ? 4 : 3;
  auto bytes = image.Bytes(channels);
  return stbi_write_png(path.c_str(), image.width(), image.height(), channels, bytes.data(),
                        image.width() * channels) != 0;
}

namespace {
// Writes the low byte first, as the icon format demands, whatever the byte order of the host.
void Put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<std::uint8_t>& out, unsigned v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
}  // namespace

// Builds every picture's DIB first, because the directory at the head of the file must state the
// size and offset of each. Only the width is read, so the pictures must be square.
bool WriteIcon(const std::vector<Image>& sizes, const std::string& path) {
  std::vector<std::uint8_t> out;
  Put16(out, 0);  // reserved
  Put16(out, 1);  // icon
  Put16(out, static_cast<unsigned>(sizes.size()));
  std::vector<std::vector<std::uint8_t>> dibs;
  for (const Image& img : sizes) {
    int n = img.width();
    std::vector<std::uint8_t> dib;
    Put32(dib, 40);
    Put32(dib, n);
    Put32(dib, 2 * n);  // colour rows plus mask rows
    Put16(dib, 1);
    Put16(dib, 32);
    Put32(dib, 0);
    // The mask has one bit per pixel, with rows padded to 32 bits: a width of 48 needs 8 bytes.
    int maskStride = ((n + 31) / 32) * 4;
    Put32(dib, n * n * 4 + maskStride * n);
    for (int i = 0; i < 4; ++i) Put32(dib, 0);
    auto px = img.Bytes(4);
    for (int y = n - 1; y >= 0; --y) {  // bottom-up, BGRA
      for (int x = 0; x < n; ++x) {
        const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * n + x) * 4];
        dib.push_back(p[2]);
        dib.push_back(p[1]);
        dib.push_back(p[0]);
        dib.push_back(p[3]);
      }
    }
    for (int y = n - 1; y >= 0; --y) {
      std::vector<std::uint8_t> row(maskStride, 0);
      for (int x = 0; x < n; ++x)
        if (px[(static_cast<std::size_t>(y) * n + x) * 4 + 3] < 128) row[x / 8] |= 0x80 >> (x % 8);
      dib.insert(dib.end(), row.begin(), row.end());
    }
    dibs.push_back(std::move(dib));
  }
  // The data starts after the 6-byte header and one 16-byte entry for each picture: with three
  // pictures, at byte 54.
  unsigned offset = 6 + 16 * static_cast<unsigned>(sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    int n = sizes[i].width();
    // The size fields are single bytes, in which 0 stands for 256.
    out.push_back(n >= 256 ? 0 : n);
    out.push_back(n >= 256 ? 0 : n);
    out.push_back(0);
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, static_cast<unsigned>(dibs[i].size()));
    Put32(out, offset);
    offset += static_cast<unsigned>(dibs[i].size());
  }
  for (auto& d : dibs) out.insert(out.end(), d.begin(), d.end());
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // The file is closed even after a failed write, and the close counts too, as buffered bytes may
  // fail to reach the disk only then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace mediagen
