// The aquarium over the framework: its defaults, its three extra settings
// and (with the scene) the loading, stepping and drawing of the tank.
#pragma once

#include <memory>

#include "platform/screen/screen_capture.h"
#include "scene/aquarium_scene.h"
#include "shell/screen_saver_base.h"

class AquariumSaver : public ScreenSaverBase {
 public:
  void InitDefaults() override;
  void LoadExtraSettings() override;
  void SaveExtraSettings() override;
  void ResetExtraSettings() override;
  // Its three check boxes in the configuration dialog (aquarium_dialog.cpp).
  void InitExtraControls(DialogControls& dialog) override;
  LRESULT OnExtraCommand(DialogControls& dialog, UINT message, WPARAM wParam, LPARAM lParam) override;
  // Music and the bubbling (aquarium_sound_ops.cpp).
  void StartSound() override;
  void StopSound() override;
  // The tank itself (aquarium_scene_ops.cpp).
  HRESULT RestoreDeviceState(IDirect3DDevice8* device) override;
  // The scene's files start loading on worker threads once the loading
  // picture is up; LoadScene then builds the scene on the device.
  void BeginSceneLoad() override;
  HRESULT LoadScene(IDirect3DDevice8* device) override;
  HRESULT AdvanceFrame(IDirect3DDevice8* device, float elapsedMs) override;
  HRESULT RenderFrame(IDirect3DDevice8* device) override;

  bool bubblesOn = kDefaultSceneSwitches.bubblesOn;
  bool useDesktop = kDefaultSceneSwitches.useDesktop;
  bool underwaterOn = kDefaultSceneSwitches.underwaterOn;
  // Taken by InitDefaults, before any saver window covers the screen, when
  // the stored settings ask for the desktop; null otherwise and without an
  // X display.
  std::unique_ptr<DesktopBitmap> desktopImage;
  // Paths, population, bubbles, water and background; large, so the
  // application object must have static storage or live on the heap.
  AquariumScene scene;

 private:
  bool StoredUseDesktop() const;
  // Entries of media archive 453, from any thread.
  static MediaFetch SceneFetch();
};
