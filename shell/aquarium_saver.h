// The aquarium over the framework: its defaults, its three extra settings
// and (with the scene) the loading, stepping and drawing of the tank.
#pragma once

#include <memory>

#include "platform/screen/screen_capture.h"
#include "shell/screen_saver_base.h"

// The scene switches' defaults: bubbles on, desktop off, underwater effect on.
struct SceneSwitches {
  bool bubblesOn;
  bool useDesktop;
  bool underwaterOn;
};
inline constexpr SceneSwitches kDefaultSceneSwitches = {true, false, true};

class AquariumSaver : public ScreenSaverBase {
 public:
  void InitDefaults() override;
  void LoadExtraSettings() override;
  void SaveExtraSettings() override;
  void ResetExtraSettings() override;
  // Its three check boxes in the configuration dialog (aquarium_dialog.cpp).
  void InitExtraControls(DialogControls& dialog) override;
  LRESULT OnExtraCommand(DialogControls& dialog, UINT message, WPARAM wParam, LPARAM lParam) override;

  bool bubblesOn = kDefaultSceneSwitches.bubblesOn;
  bool useDesktop = kDefaultSceneSwitches.useDesktop;
  bool underwaterOn = kDefaultSceneSwitches.underwaterOn;
  // Taken by InitDefaults, before any saver window covers the screen;
  // null without an X display.
  std::unique_ptr<DesktopBitmap> desktopImage;
};
