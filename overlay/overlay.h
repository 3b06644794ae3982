// The clock in the lower right corner and the frame counter in the upper
// left, written with fifteen glyph pictures over the finished scene. Each
// glyph is two screen quads: a slightly larger copy that darkens what lies
// under it, then the glyph added in the overlay colour, so the characters
// read over any background.
#pragma once

#include "media/media_fetch.h"
#include "media/texture_manager.h"
#include "overlay/clock_layout.h"
#include "platform/d3d8/d3d8.h"

#include <cstddef>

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
  // Loads the glyphs (media_names::kGlyphFiles); a glyph fetch cannot give
  // draws as a plain rectangle.
  void LoadDigitTextures(const MediaFetch& fetch);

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
