/*
 * Loads the glyph textures and draws the clock and frame counter with them. DrawOverlays sets the
 * shared render states and binds the quad, has the layout functions turn values into cells, then
 * calls DrawGlyph for each visible cell. DrawGlyph relies on that setup and changes only the
 * texture, the blend factors and the quad's contents.
 */
#include "overlay/overlay.h"

#include "graphics/vertex_buffer_pool.h"
#include "media/media_names.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

// LoadDigitTextures uses one index for both file and texture, so the file names must follow the
// order of OverlayGlyph. This checks only their number.
static_assert(std::size(media_names::kGlyphFiles) == kGlyphCount);

namespace {
using media_names::kGlyphFiles;
using media_names::kGlyphFolder;
constexpr float kShadowGrowth = 1.07f;  // the darkening copy reaches 7 % further right and down
}  // namespace

void Overlay::LoadDigitTextures(const MediaFetch& fetch) {
  for (int i = 0; i < kGlyphCount; ++i) {
    char path[64];
    std::snprintf(path, sizeof path, "%s%s", kGlyphFolder, kGlyphFiles[i]);
    void* data = nullptr;
    std::size_t size = 0;
    // Without a fetched picture the texture slot stays as it was.
    if (!fetch || !fetch(path, &data, &size)) continue;
    digitTextures[i] = g_textureManager.LoadTextureFromMemory(data, static_cast<UINT>(size), kGlyphFiles[i],
                                                              kGlyphFolder, true);
    // The fetched block belongs to this loop and is released with free, so fetch must supply
    // memory from malloc.
    std::free(data);
  }
}

void Overlay::DrawGlyph(IDirect3DDevice8* device, int glyph, float x, float y) {
  if (glyph < 0 || glyph >= kGlyphCount) return;
  g_textureManager.BindTexture(0, digitTextures[glyph]);
  // Darken the frame below in proportion to the glyph's brightness...
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ZERO);
  // The frame is multiplied by 1 - source colour: a source of 0.25 leaves 75 % of it, and black
  // leaves it unchanged.
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCCOLOR);
  g_vertexBufferPool.SetScreenQuad(overlayQuad, x, y, glyphWidth * kShadowGrowth, glyphHeight * kShadowGrowth,
                                   0xFFFFFFFF, 0, 0, 1, 1);
  device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  // ...then add the glyph in the overlay colour.
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  const D3DCOLOR colour = D3DCOLOR_ARGB(0xFF, clockColour[0], clockColour[1], clockColour[2]);
  // Both passes share one quad, so each rewrite must come directly before its own draw.
  g_vertexBufferPool.SetScreenQuad(overlayQuad, x, y, glyphWidth, glyphHeight, colour, 0, 0, 1, 1);
  device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
}

void Overlay::DrawOverlays(IDirect3DDevice8* device, const OverlayFrame& frame) {
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetTexture(0, nullptr);
  device->SetRenderState(D3DRS_ALPHAREF, 0);
  const bool bound = g_vertexBufferPool.BindBuffer(0, overlayQuad);

  // Cells advance by less than a glyph's width: 0.047 * 0.79 = 0.03713 with the default values, so
  // neighbouring quads overlap.
  const float pitch = glyphWidth * glyphAdvance;
  if (bound && frame.showTime) {
    int cells[kMaxClockCells];
    const int count = LayoutClock(frame.time, frame.twentyFourHour, cells);
    // The 12-hour clock starts two cells further left to make room for A M / P M.
    const float x0 = frame.twentyFourHour ? clockX : clockX - 2 * pitch;
    for (int k = 0; k < count; ++k) {
      // An empty cell still takes up its pitch, so the remaining characters keep their places.
      if (cells[k] != kEmptyCell) DrawGlyph(device, cells[k], x0 + static_cast<float>(k) * pitch, clockY);
    }
  }
  if (bound && frame.showFps) {
    int cells[kMaxCounterCells];
    const int count = LayoutCounter(frame.framesPerSecond, cells);
    for (int k = 0; k < count; ++k) DrawGlyph(device, cells[k], fpsX + static_cast<float>(k) * pitch, fpsY);
  }

  // Reached even if binding failed, so depth testing and blending are always switched back.
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}
