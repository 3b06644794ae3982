/*
 * Draws a picture over the viewport with a quad slot from the pool and a texture that lives only
 * for the call. The quad is made first and stays behind in overlayQuad for later drawing, while
 * the texture is released after the second Present. Failures on the way are not returned: a
 * missing texture or an unbound quad only changes what is drawn.
 */
#include "graphics/loading_screen.h"

#include "core/log_file.h"
#include "graphics/vertex_buffer_pool.h"
#include "platform/d3d8/d3dx8.h"

namespace {

void Log(LogFile* log, const char* text) {
  if (log) log->Write(text);
}

// The quad every overlay glyph re-uses: z and rhw are written once here,
// SetScreenQuad fills in position, colour and texture coordinates.
void CreateOverlayQuad(VertexBufferPool& pool, int& overlayQuad) {
  overlayQuad = -1;
  pool.CreateBuffer(overlayQuad, kFvfScreenVertex, 4);
  auto* quad = static_cast<ScreenVertex*>(pool.LockBuffer(overlayQuad));
  if (!quad) return;
  // Strip order is bottom left, top left, bottom right, top right, with v growing downwards.
  const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
  for (int i = 0; i < 4; ++i) quad[i] = {0, 0, 0.99f, 0.5f, 0xFFFFFFFF, uv[i][0], uv[i][1]};
  pool.UnlockBuffer(overlayQuad);
}

IDirect3DTexture8* CreatePictureTexture(IDirect3DDevice8* device, const void* picture, UINT size) {
  if (!picture) return nullptr;
  // A side of 0 with D3DFMT_UNKNOWN takes size and format from the picture itself. A failed
  // attempt yields null, which leads to the 128 x 128 retry.
  const auto attempt = [&](UINT side, D3DFORMAT format) {
    IDirect3DTexture8* texture = nullptr;
    const HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(device, picture, size, side, side, 0, 0, format,
                                                           D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr,
                                                           nullptr, &texture);
    return SUCCEEDED(hr) ? texture : nullptr;
  };
  // A display that refuses the picture's own size still takes a small
  // 16-bit version, stretched over the screen just the same.
  IDirect3DTexture8* texture = attempt(0, D3DFMT_UNKNOWN);
  return texture ? texture : attempt(128, D3DFMT_R5G6B5);
}

}  // namespace

HRESULT DrawLoadingScreen(IDirect3DDevice8* device, const void* picture, UINT pictureSize, int& overlayQuad,
                          UINT& flipParity, LogFile* log, VertexBufferPool& pool, const std::function<void()>& shown) {
  // Without a device the pool is not touched, so overlayQuad and flipParity keep their values.
  if (!device) return S_OK;
  CreateOverlayQuad(pool, overlayQuad);
  IDirect3DTexture8* texture = CreatePictureTexture(device, picture, pictureSize);
  Log(log, "Load Loading Texture complete.");

  for (int frame = 0; frame < 2; ++frame) {
    // Only depth: the colour buffer keeps whatever it shows.
    device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    device->BeginScene();
    D3DVIEWPORT8 viewport;
    device->GetViewport(&viewport);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    pool.SetScreenQuad(overlayQuad, 0, 0, 1, 1, 0xFFFFFFFF, 0, 0, 1, 1);
    const bool bound = pool.BindBuffer(0, overlayQuad);
    device->SetTexture(0, texture);
    if (bound) device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->EndScene();
    // Works for 0 and 1 only: a start of 0 goes to 1, then back to 0.
    flipParity = 1 - flipParity;
    device->Present(nullptr, nullptr, 0, nullptr);
    if (frame == 0 && shown) shown();
  }
  Log(log, "Draw Loading Screen complete.");

  if (texture) texture->Release();
  Log(log, "Unload Loading Data complete.");
  Log(log, "");
  return S_OK;
}
