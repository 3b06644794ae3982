#include "shell/screen_saver_base.h"

// The stored mode and antialiasing chosen among what the adapter offers,
// then the choice copied back, so that `settings` names the mode that
// will really be used (nothing is written to the registry here).
void ScreenSaverBase::SelectSettingsMode() {
  adapters.SelectMode(settings.Width, settings.Height, settings.BitCount,
                      static_cast<D3DMULTISAMPLE_TYPE>(settings.FSAA));
  settings.Width = adapters.selection.width;
  settings.Height = adapters.selection.height;
  settings.BitCount = ModeBitDepth(adapters.selection.format);
  settings.FSAA = static_cast<DWORD>(adapters.selection.multisampleType);
}
