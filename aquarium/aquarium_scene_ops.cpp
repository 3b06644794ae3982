// The aquarium's scene operations: the fixed device state, the scene's
// load, its frame step and its frame, handed to the scene.
#include "aquarium/aquarium_saver.h"
#include "graphics/aquarium_device_state.h"
#include "media/media_entry.h"
#include "paths/camera.h"
#include "platform/resources/resources.h"
#include "platform/system/multimedia_clock.h"
#include "platform/system/quit_signals.h"

#include <ctime>

HRESULT AquariumSaver::RestoreDeviceState(IDirect3DDevice8* device) {
  ApplyAquariumDeviceState(device, CameraProjectionMatrix());
  return S_OK;
}

MediaFetch AquariumSaver::SceneFetch() {
  ResourceBlob archive;
  LoadResourceBlob(archive, kSceneArchive);
  return [archive](const char* name, void** data, std::size_t* size) {
    // Each file is a step of the loading; a quit signal leaves the rest unread.
    if (QuitSignalReceived()) {
      *data = nullptr;
      *size = 0;
      return false;
    }
    // Files are taken on several threads at once, each reading with a
    // cursor of its own.
    ResourceBlob reader = archive;
    return FetchMediaEntry(reader, name, data, size);
  };
}

void AquariumSaver::BeginSceneLoad() { scene.BeginLoadScene(SceneFetch()); }

HRESULT AquariumSaver::LoadScene(IDirect3DDevice8* device) {
  scene.switches = SceneSwitches{bubblesOn, useDesktop, underwaterOn};
  const auto seed = runOptions.seedFixed ? runOptions.seed : static_cast<std::uint32_t>(std::time(nullptr));
  scene.LoadScene(device, SceneFetch(), desktopImage.get(), seed);
  // Nothing reads the scene's archive again.
  ReleaseExtractionWindow();
  ReleaseEmbeddedResourcePages("MediaData", kSceneArchive);
  return 0;
}

HRESULT AquariumSaver::AdvanceFrame(IDirect3DDevice8* device, float elapsedMs) {
  scene.AdvanceFrame(device, elapsedMs);
  return 0;
}

HRESULT AquariumSaver::RenderFrame(IDirect3DDevice8* device) {
  scene.RenderFrame(device, overlay, CurrentOverlayFrame());
  return 0;
}
