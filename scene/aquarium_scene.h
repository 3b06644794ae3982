// The aquarium's scene: what it loads and in which order, how one frame
// moves it on, and how one frame is composed (background, population,
// bubbles, overlay) and presented.
//
// Time: the frame step hands elapsed milliseconds; the scene works in
// units of 100 ms. All buffers are created once by LoadScene; the frames
// rewrite them in place and allocate nothing.
#pragma once

#include "overlay/overlay.h"
#include "paths/track_set.h"
#include "platform/screen/screen_capture.h"
#include "scene/aquarium_map.h"
#include "scene/bubble_emitters.h"
#include "scene/bubble_system.h"
#include "scene/scene_random.h"
#include "scene/water_grid.h"

#include <cstdint>
#include <memory>

struct SceneSwitches {
  bool bubblesOn = true;     // "BubblesOn"
  bool useDesktop = false;   // "UseDesktop": the desktop is the background, only swimmers are drawn
  bool underwaterOn = true;  // "UWEffOn": the desktop seen through rippling water
};
// On, off, on: shared by the defaults and Restore Defaults.
inline constexpr SceneSwitches kDefaultSceneSwitches{};

class AquariumScene {
 public:
  // Loads the paths, the map and its models, the bubbles and the
  // background from media archive 453 (fetch reads its entries), seeding
  // the bubbles with `seed`.
  void LoadScene(IDirect3DDevice8* device, const MediaFetch& fetch, const DesktopBitmap* desktopImage,
                 std::uint32_t seed);
  // The first part of LoadScene, for a caller with other work meanwhile:
  // reads the paths and the map and sets the models' files reading, and
  // their textures preparing, on worker threads; it makes no device call
  // (the texture manager must have its device). LoadScene then waits only
  // for what is not done yet. The fetch must answer from several threads
  // at once.
  void BeginLoadScene(const MediaFetch& fetch);
  // Moves the water, the population and the bubbles on and sets the view.
  void AdvanceFrame(IDirect3DDevice8* device, float elapsedMs);
  // Clears, draws the scene pass and the overlay, and presents.
  void RenderFrame(IDirect3DDevice8* device, Overlay& overlay, const OverlayFrame& overlayFrame);
  // The scene pass alone, between BeginScene and the overlay.
  void DrawScenePass(IDirect3DDevice8* device);

  SceneSwitches switches;
  TrackSet tracks;
  AquariumMap map;
  BubbleSystem bubbles;
  WaterGrid water;
  BubbleEmitters emitters;
  SceneRandom random;
  TextureRef desktopTexture;
  int backgroundQuad = -1;

 private:
  // The load begun, until LoadScene ends it; last, so that its workers
  // stop before the map they fill goes.
  std::unique_ptr<MediaPrefetch> loadAhead_;
  bool mapStarted_ = false;
};
