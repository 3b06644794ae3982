/*
 * Fetches frames from devices that implement FrameSource, found by dynamic_cast, and writes them
 * as PNG through stb_image_write, compiled privately into this unit. A device without that
 * interface makes reading fail and KeepPresentedFrames do nothing.
 */
#include "platform/d3d8/frame_capture.h"

#include "platform/d3d8/common/frame_source.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include "stb_image_write.h"
#pragma GCC diagnostic pop

namespace d3d8 {

bool ReadBackBuffer(IDirect3DDevice8* device, std::vector<std::uint8_t>* rgb, UINT* width, UINT* height) {
  auto* source = dynamic_cast<FrameSource*>(device);
  return source && rgb && width && height && source->ReadFrame(rgb, width, height);
}

void KeepPresentedFrames(IDirect3DDevice8* device) {
  if (auto* source = dynamic_cast<FrameSource*>(device)) source->KeepPresentedFrames();
}

bool WritePng(const char* fileName, const std::uint8_t* rgb, UINT width, UINT height) {
  // The 65535 limit also keeps the row stride within an int: 65535 * 3 is 196605.
  if (!fileName || !rgb || width == 0 || height == 0 || width > 65535 || height > 65535) return false;
  return stbi_write_png(fileName, int(width), int(height), 3, rgb, int(width) * 3) != 0;
}

bool SaveBackBufferPng(IDirect3DDevice8* device, const char* fileName) {
  std::vector<std::uint8_t> rgb;
  UINT width = 0, height = 0;
  // The && order matters: the size and pixels are passed to WritePng only after a successful read.
  return ReadBackBuffer(device, &rgb, &width, &height) && WritePng(fileName, rgb.data(), width, height);
}

}  // namespace d3d8
