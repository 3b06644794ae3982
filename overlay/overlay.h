// The clock in the lower right corner and the frame counter in the upper
// left, written with fifteen glyph pictures over the finished scene. Each
// glyph is two screen quads: a slightly larger copy that darkens what lies
// under it, then the glyph added in the overlay colour, so the characters
// read over any background.
#pragma once

#include "media/texture_manager.h"
#include "overlay/clock_layout.h"
#include "platform/d3d8/d3d8.h"

#include <cstddef>
#include <functional>

// What one frame's overlay shows.
struct OverlayFrame {
  bool showTime = true;
  bool twentyFourHour = false;
  bool showFps = false;
  int framesPerSecond = 0;
  char time[9] = "00:00:00";  // local time, HH:MM:SS
};

class Overlay {
 public:
  // The glyph files in the "Digits\" folder, by glyph index.
  static const char* const kGlyphFiles[kGlyphCount];

  // Loads the glyphs; fetch(entry name) hands over a malloc'd copy of an
  // archive entry and its size, or answers false (that glyph then draws as
  // a plain rectangle).
  using Fetch = std::function<bool(const char* entryName, void** data, std::size_t* size)>;
  void LoadDigitTextures(const Fetch& fetch);

  // Draws one glyph in the cell whose top-left corner is (x, y), in
  // fractions of the viewport.
  void DrawGlyph(IDirect3DDevice8* device, int glyph, float x, float y);
  void DrawOverlays(IDirect3DDevice8* device, const OverlayFrame& frame);

  TextureRef digitTextures[kGlyphCount];
  int overlayQuad = -1;  // the loading screen's 4-vertex quad, shared
  unsigned char clockColour[3] = {255, 255, 255};
  float glyphHeight = 0.06375f;
  float glyphWidth = 0.047f;
  float glyphAdvance = 0.79f;
  float clockX = 0.69f, clockY = 0.92f;
  float fpsX = 0.01f, fpsY = 0.01f;
};
