/*
 * Loads the scene, advances it by elapsed time and draws it in layers from back to front.
 * BeginLoadScene may be called early to let workers read files while other work goes on; LoadScene
 * starts it itself if that was not done, then finishes what needs the device. Per frame,
 * AdvanceFrame comes before RenderFrame, since it moves the population and sets the camera view
 * that drawing relies on. The switches choose between the full scene and the desktop picture as
 * backdrop, and turn water and bubbles on or off.
 */
#include "scene/aquarium_scene.h"

#include "graphics/vertex_buffer_pool.h"
#include "media/desktop_dib.h"
#include "media/media_names.h"
#include "media/media_prefetch.h"
#include "paths/camera.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A frame of 16 ms advances the scene by 0.16 units.
constexpr float kTimeScale = 0.01f;  // scene units per millisecond
constexpr D3DCOLOR kClearColour = 0xFF003700;
constexpr D3DCOLOR kSceneAmbient = 0xFFC3C3C3;
constexpr D3DCOLOR kBackgroundColour = 0xFF777777;
constexpr int kBubbleCapacity = 800;
constexpr float kBubbleYaw = 0;
constexpr float kBubblePitch = -13;

// The desktop picture as a texture, through a BMP file in memory like any
// other picture; index -1 (first text "None") when there is none.
TextureRef CreateDesktopTexture(const DesktopBitmap* bitmap) {
  TextureRef none;
  std::strcpy(none.name, "None");
  std::vector<std::uint8_t> bmp = DibToBmpFile(BitmapToDib(bitmap));
  if (bmp.empty()) return none;
  return g_textureManager.LoadTextureFromMemory(bmp.data(), static_cast<UINT>(bmp.size()), "Screen", "", false);
}

}  // namespace

// The tracks come before the map because StartMapLoad checks path and segment numbers against
// them.
void AquariumScene::BeginLoadScene(const MediaFetch& fetch) {
  loadAhead_ = std::make_unique<MediaPrefetch>(fetch, g_textureManager);
  void* data = nullptr;
  std::size_t size = 0;
  if (fetch && fetch(media_names::kTracks, &data, &size)) {
    tracks.LoadTracks(nullptr, data, size);
    std::free(data);
  }
  tracks.PreparePath();
  tracks.StartPath(0, 0);

  map.tracks = &tracks;
  // Stays false when the map cannot be fetched or is refused, and LoadScene then skips
  // FinishMapLoad.
  mapStarted_ = false;
  if (fetch && fetch(media_names::kMap, &data, &size)) {
    // Textures come from the same archive as the meshes.
    mapStarted_ = map.StartMapLoad(data, size, *loadAhead_);
    // The buffer can go while workers still run: their tasks use the names copied into the map's
    // types, not this data.
    std::free(data);
  }
}

void AquariumScene::LoadScene(IDirect3DDevice8* /*device*/, const MediaFetch& fetch, const DesktopBitmap* desktopImage,
                              std::uint32_t seed) {
  random.Seed(seed);
  // After an early BeginLoadScene the tracks and map come from the fetch given there; the one
  // passed here then serves the bubble texture.
  if (!loadAhead_) BeginLoadScene(fetch);
  if (mapStarted_) map.FinishMapLoad(*loadAhead_);
  // Dropped only after FinishMapLoad has waited for the tasks that refer to it. Being null again,
  // it makes a later LoadScene start a fresh load.
  loadAhead_.reset();
  map.PlacePopulation();

  void* data = nullptr;
  std::size_t size = 0;
  emitters = BubbleEmitters{};
  if (switches.bubblesOn) {
    bubbles.InitBubbles(kBubbleCapacity);
    const std::string bubbleEntry = std::string(media_names::kBubbleFolder) + media_names::kBubbleTexture;
    if (fetch && fetch(bubbleEntry.c_str(), &data, &size)) {
      bubbles.texture = g_textureManager.LoadTextureFromMemory(
          data, static_cast<UINT>(size), media_names::kBubbleTexture, media_names::kBubbleFolder, true);
      std::free(data);
    }
  }

  g_vertexBufferPool.CreateBuffer(backgroundQuad, kFvfScreenVertex, 4);
  if (auto* quad = static_cast<ScreenVertex*>(g_vertexBufferPool.LockBuffer(backgroundQuad))) {
    // Triangle strip order: bottom left, top left, bottom right, top right, with v = 0 at the top.
    // The corner positions stay 0 here; DrawScenePass passes the real ones to SetScreenQuad.
    const float uv[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int k = 0; k < 4; ++k) quad[k] = ScreenVertex{0, 0, 0.99f, 0.5f, 0xFFFFFFFF, uv[k][0], uv[k][1]};
    g_vertexBufferPool.UnlockBuffer(backgroundQuad);
  }

  // Only the desktop mode ever draws it.
  desktopTexture = CreateDesktopTexture(switches.useDesktop ? desktopImage : nullptr);
  // AdvanceFrame and DrawScenePass test these same two switches, so turning them on after loading
  // would use water that was not set up.
  if (switches.useDesktop && switches.underwaterOn) water.InitWater(41, 41, 20, 20, desktopTexture);
}

void AquariumScene::AdvanceFrame(IDirect3DDevice8* device, float elapsedMs) {
  const float dt = elapsedMs * kTimeScale;
  if (switches.useDesktop && switches.underwaterOn) water.UpdateWater(dt);
  // The population moves first, so the emitters see this frame's positions, and bubbles they
  // release are already included in the update that follows.
  map.UpdatePopulation(dt);
  if (switches.bubblesOn) {
    emitters.RunEmitters(dt, switches.useDesktop, map.instances, map.instanceCount, random, bubbles);
    bubbles.UpdateBubbles(dt);
  }
  SetCameraView(device);
}

void AquariumScene::DrawScenePass(IDirect3DDevice8* device) {
  device->SetRenderState(D3DRS_AMBIENT, kSceneAmbient);
  if (switches.useDesktop) {
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    // The backdrop leaves no depth behind, so it cannot hide the population drawn after it.
    device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    if (switches.underwaterOn) {
      water.DrawWater(device);
    } else {
      g_vertexBufferPool.SetScreenQuad(backgroundQuad, 0, 0, 1, 1, kBackgroundColour, 0, 0, 1, 1);
      if (g_vertexBufferPool.BindBuffer(0, backgroundQuad)) {
        g_textureManager.BindTexture(0, desktopTexture);
        device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
      }
    }
    device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  }

  device->SetRenderState(D3DRS_LIGHTING, TRUE);
  device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  // With the desktop as backdrop drawAll is false, which leaves out everything but the swimmers.
  map.DrawPopulation(device, !switches.useDesktop);

  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  // Blended bubbles write no depth, so a near one does not cut out another drawn later behind it.
  // Writing is turned on again afterwards for the next frame's models.
  device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
  if (switches.bubblesOn) bubbles.DrawBubbles(kBubbleYaw, kBubblePitch, device);
  device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

void AquariumScene::RenderFrame(IDirect3DDevice8* device, Overlay& overlay, const OverlayFrame& overlayFrame) {
  // Depth is reset to 1, the farthest value. Without the desktop no backdrop is drawn, so the
  // clear colour shows wherever no model covers it.
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClearColour, 1.0f, 0);
  device->BeginScene();
  DrawScenePass(device);
  overlay.DrawOverlays(device, overlayFrame);
  device->EndScene();
  device->Present(nullptr, nullptr, 0, nullptr);
}
