// Whole-frame read-back for --screenshot, the media gallery and picture
// tests.
//
// The back buffer is read as it stands. Right after Present it holds the
// frame just shown, with a device that draws into an off-screen back
// buffer (every device without a window); a device that draws straight
// into its window keeps it only after KeepPresentedFrames: call that once
// before the frames, and these after the last Present to capture the last
// frame.
// The picture is the back buffer itself, before the gamma ramp (which the
// stand-in applies on the way to the window, as a display would), and
// always opaque: whatever alpha the drawing left in the back buffer is
// dropped. A recording device gives a picture filled with its last
// Clear colour.
#pragma once

#include "platform/d3d8/d3d8.h"

#include <cstdint>
#include <vector>

namespace d3d8 {

// RGB, 8 bits per channel, rows top first; false when the device cannot say.
bool ReadBackBuffer(IDirect3DDevice8* device, std::vector<std::uint8_t>* rgb, UINT* width, UINT* height);

// Makes every frame `device` presents from now on readable after its
// Present (for a device drawing into its window, at the cost of a copy).
void KeepPresentedFrames(IDirect3DDevice8* device);

// Writes the back buffer to `fileName` as a PNG; false when it cannot.
bool SaveBackBufferPng(IDirect3DDevice8* device, const char* fileName);

// The PNG writer behind it, for pictures made elsewhere (RGB rows top first).
bool WritePng(const char* fileName, const std::uint8_t* rgb, UINT width, UINT height);

}  // namespace d3d8
