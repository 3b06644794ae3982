/*
 * Finds the display adapters, modes, depth formats and multisample types that Direct3D accepts,
 * and keeps the current choice among them. Create makes the Direct3D object and runs Enumerate,
 * which gathers raw modes in a Candidates, tests their formats and fills one record per usable
 * adapter. SelectMode and FillDialogControls then work on the current record, so they need a
 * successful Create first. Each path that changes the choice ends in UpdateSelection, which copies
 * it into selection. Failures pass through ReportError, which logs them, shows a message box and
 * hands the code back.
 */
#include "graphics/adapter_list.h"

#include "core/log_file.h"
#include "platform/d3d8/failure_cause.h"
#include "platform/dialog/dialog_controls.h"
#include "platform/msgbox/message_box.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

struct ErrorText {
  HRESULT code;
  const char* message;
};

// Searched from the top by ErrorMessage. A code without an entry here gets the generic text.
constexpr ErrorText kErrorTexts[] = {
    {ErrNoDirect3D,
     "Could not initialize Direct3D. You may\n"
     "want to check that the latest version of\n"
     "DirectX is correctly installed on your\n"
     "system."},
    {ErrNoCompatibleDevice,
     "Could not find any compatible Direct3D\n"
     "devices."},
    {ErrDesktopModeUnusable,
     "This program cannot run in a desktop\n"
     "window with the current display settings.\n"
     "Please change your desktop settings to a\n"
     "16- or 32-bit display mode and re-run this\n"
     "program."},
    {ErrNoHardwareDevice,
     "No hardware-accelerated Direct3D devices\n"
     "were found."},
    {ErrHardwareLacksFeatures,
     "This program requires functionality that is\n"
     "not available on your Direct3D hardware\n"
     "accelerator."},
    {ErrNoWindowedRendering,
     "Your Direct3D hardware accelerator cannot\n"
     "render into a window."},
    {ErrNoWindowedRenderingInMode,
     "Your Direct3D hardware accelerator cannot\n"
     "render into a window with the current\n"
     "desktop display settings."},
    {ErrHardwareLacksFeaturesInMode,
     "This program requires functionality that is\n"
     "not available on your Direct3D hardware\n"
     "accelerator with the current desktop display\n"
     "settings."},
    {ErrObjectsNotReleased,
     "A D3D object has a non-zero reference\n"
     "count (meaning things were not properly\n"
     "cleaned up."},
    {ErrMediaNotFound, "Could not load required media."},
    {ErrResetFailed, "Could not reset the Direct3D device."},
    {E_OUTOFMEMORY, "Not enough memory."},
    {D3DERR_OUTOFVIDEOMEMORY, "Not enough video memory."},
};

// Each format here needs its own flag in the record. The choice in Enumerate sends whatever is
// neither D16 nor D24X8 to depthD32Ok, so a fourth format would need a branch there too.
constexpr D3DFORMAT kDepthFormats[] = {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D32};

// The modes and display formats one adapter offers, before the checks.
struct Candidates {
  // Holds at most kMaxModes entries, so the modes that pass the checks and are copied to a record
  // cannot exceed that number either.
  DisplayModeEntry modes[AdapterRecord::kMaxModes];
  UINT modeCount = 0;
  D3DFORMAT formats[AdapterList::kMaxFormats];
  UINT formatCount = 0;

  bool HasMode(const D3DDISPLAYMODE& mode) const {
    return std::any_of(modes, modes + modeCount, [&](const DisplayModeEntry& m) {
      return m.width == mode.Width && m.height == mode.Height && m.format == mode.Format;
    });
  }
  bool HasFormat(D3DFORMAT format) const {
    return std::find(formats, formats + formatCount, format) != formats + formatCount;
  }

  // Keeps a new size and format; refresh-rate variants of a kept mode fall
  // away. Lists that are full stop the collection.
  void Add(const D3DDISPLAYMODE& mode) {
    // Sizes below 640 x 400 are dropped: 640 x 400 stays, 512 x 384 goes.
    if (mode.Width < 640 || mode.Height < 400 || HasMode(mode) || modeCount == AdapterRecord::kMaxModes) return;
    if (!HasFormat(mode.Format)) {
      // Returning before the mode is stored keeps the rule that each kept mode has its format in
      // formats; Enumerate relies on it. Modes in an already known format are still accepted when
      // this list is full.
      if (formatCount == AdapterList::kMaxFormats) return;
      formats[formatCount++] = mode.Format;
    }
    modes[modeCount++] = {mode.Width, mode.Height, mode.Format};
  }
};

}  // namespace

const char* ErrorMessage(HRESULT code) {
  for (const ErrorText& entry : kErrorTexts) {
    if (entry.code == code) return entry.message;
  }
  return "Generic application error.";
}

void AdapterList::Log(const char* text) {
  if (log) log->Write(text);
}

// Returns the code unchanged, so a caller can report and return in one statement. The cause goes
// to the log ahead of the general message.
HRESULT AdapterList::ReportError(HRESULT code) {
  const char* message = ErrorMessage(code);
  ReportCause();
  Log(message);
  MessageBoxA(0, message, "Error!", MB_ICONERROR);
  return code;
}

// The detailed cause goes to the log and standard error, not to the message box. An empty cause
// writes nothing.
void AdapterList::ReportCause() {
  const std::string cause = d3d8::LastFailureCause();
  if (cause.empty()) return;
  Log(("Cause: " + cause).c_str());
  std::fprintf(stderr, "oceloft: %s\n", cause.c_str());
}

HRESULT AdapterList::Create() {
  direct3d = Direct3DCreate8(D3D_SDK_VERSION);
  if (!direct3d) return ReportError(ErrNoDirect3D);
  // The first letter is the Cyrillic capital Es, as the log has always had it.
  Log("\xD0\xA1reate D3D complete");
  const HRESULT result = Enumerate();
  if (result != 0) {
    Log("Cant Enumerate Device List");
    // Released and cleared before reporting, so after a failed Create the pointer is null and not
    // dangling.
    direct3d->Release();
    direct3d = nullptr;
    return ReportError(result);
  }
  Log("Enumerate Device List complete");
  return 0;
}

HRESULT AdapterList::Enumerate() {
  recordCount = 0;
  const UINT adapterCount = direct3d ? direct3d->GetAdapterCount() : 0;
  for (UINT adapter = 0; adapter < adapterCount && recordCount < kMaxRecords; ++adapter) {
    // The slot is claimed only at the end of the loop, when a mode has survived. Until then an
    // adapter without usable modes leaves its values here for the next one to overwrite, which is
    // why the fields are reset below.
    AdapterRecord& record = records[recordCount];

    Candidates candidates;
    const UINT offered = direct3d->GetAdapterModeCount(adapter);
    for (UINT m = 0; m < offered; ++m) {
      D3DDISPLAYMODE mode = {};
      if (direct3d->EnumAdapterModes(adapter, m, &mode) == D3D_OK) candidates.Add(mode);
    }
    // Sorted by width, then height. The stable sort leaves modes of equal size but different
    // format in the order the adapter reported them.
    std::stable_sort(candidates.modes, candidates.modes + candidates.modeCount,
                     [](const DisplayModeEntry& a, const DisplayModeEntry& b) {
                       return a.width != b.width ? a.width < b.width : a.height < b.height;
                     });

    record.caps = {};
    direct3d->GetDeviceCaps(adapter, D3DDEVTYPE_HAL, &record.caps);
    record.modeCount = 0;
    record.currentMode = 0;
    record.multisampleType = D3DMULTISAMPLE_NONE;
    record.depthD16Ok = record.depthD24X8Ok = record.depthD32Ok = FALSE;
    std::fill(std::begin(record.multisampleOk), std::end(record.multisampleOk), FALSE);

    bool usable[kMaxFormats] = {};
    for (UINT f = 0; f < candidates.formatCount; ++f) {
      const D3DFORMAT format = candidates.formats[f];
      // The display and back buffer formats are the same, and FALSE asks about full-screen use. A
      // rejected format adds nothing to the flags below, and its modes are dropped later.
      if (FAILED(direct3d->CheckDeviceType(adapter, D3DDEVTYPE_HAL, format, format, FALSE))) continue;
      usable[f] = true;
      for (D3DFORMAT depth : kDepthFormats) {
        // Two questions are needed: whether the depth format exists on this adapter at all, and
        // whether it can be paired with this colour format.
        if (SUCCEEDED(direct3d->CheckDeviceFormat(adapter, D3DDEVTYPE_HAL, format, D3DUSAGE_DEPTHSTENCIL,
                                                  D3DRTYPE_SURFACE, depth)) &&
            SUCCEEDED(direct3d->CheckDepthStencilMatch(adapter, D3DDEVTYPE_HAL, format, format, depth))) {
          BOOL& flag = depth == D3DFMT_D16     ? record.depthD16Ok
                       : depth == D3DFMT_D24X8 ? record.depthD24X8Ok
                                               : record.depthD32Ok;
          // The depth and multisample flags belong to the whole adapter: one usable display format
          // that passes is enough to set them.
          flag = TRUE;
        }
      }
      for (int k = 0; k < kMultisampleTypeCount; ++k) {
        if (SUCCEEDED(
                direct3d->CheckDeviceMultiSampleType(adapter, D3DDEVTYPE_HAL, format, FALSE, MultisampleType(k)))) {
          record.multisampleOk[k] = TRUE;
        }
      }
    }

    for (UINT m = 0; m < candidates.modeCount; ++m) {
      const DisplayModeEntry& mode = candidates.modes[m];
      // The search always succeeds because Add stores the format before the mode, so f stays a
      // valid index into usable.
      const UINT f = static_cast<UINT>(
          std::find(candidates.formats, candidates.formats + candidates.formatCount, mode.format) - candidates.formats);
      if (usable[f]) record.modes[record.modeCount++] = mode;
    }
    // Record numbers can differ from adapter numbers: if adapter 0 has no usable mode, adapter 1
    // lands in records[0].
    if (record.modeCount > 0) ++recordCount;
  }

  if (recordCount == 0) return ErrNoCompatibleDevice;
  currentRecord = 0;
  AdapterRecord& first = records[0];
  first.currentMode = 0;
  first.multisampleType = D3DMULTISAMPLE_NONE;
  // Prefers the 32-bit depth format, then D24X8, and falls back to D16.
  first.depthFormat = first.depthD32Ok ? D3DFMT_D32 : first.depthD24X8Ok ? D3DFMT_D24X8 : D3DFMT_D16;
  UpdateSelection();
  return 0;
}

// The multisample type and the mode are matched separately, and a request the record does not
// offer leaves that part of the choice as it was. If several formats share the size and bit depth,
// the first in the list wins.
void AdapterList::SelectMode(UINT width, UINT height, UINT bitCount, D3DMULTISAMPLE_TYPE multisampleType) {
  AdapterRecord& record = CurrentRecord();
  for (int k = 0; k < kMultisampleTypeCount; ++k) {
    if (MultisampleType(k) == multisampleType && record.multisampleOk[k]) {
      record.multisampleType = multisampleType;
      break;
    }
  }
  for (UINT m = 0; m < record.modeCount; ++m) {
    const DisplayModeEntry& mode = record.modes[m];
    if (mode.width == width && mode.height == height && ModeBitDepth(mode.format) == bitCount) {
      record.currentMode = m;
      break;
    }
  }
  UpdateSelection();
}

// Must run after any change to the current record's mode or multisample type, since selection is a
// copy and does not follow by itself.
void AdapterList::UpdateSelection() {
  const AdapterRecord& record = CurrentRecord();
  // The dialog writes currentMode from its list's item data; a value past
  // the list selects nothing rather than reading beyond it.
  const DisplayModeEntry mode = record.currentMode < AdapterRecord::kMaxModes ? record.modes[record.currentMode]
                                                                              : DisplayModeEntry{};
  selection.width = mode.width;
  selection.height = mode.height;
  selection.format = mode.format;
  selection.multisampleType = record.multisampleType;
}

void AdapterList::FillDialogControls(DialogControls& dialog) {
  const AdapterRecord& record = CurrentRecord();
  char text[64];

  dialog.ResetList(kAntialiasingListId);
  // Counts only the supported types, so the item data is a position among those and not k. With k
  // = 0, 1 and 3 supported, the items read None, 2 samples and 4 samples and carry 0, 1 and 2.
  int ordinal = -1;
  for (int k = 0; k < kMultisampleTypeCount; ++k) {
    if (!record.multisampleOk[k]) continue;
    ++ordinal;
    if (k == 0) {
      std::snprintf(text, sizeof text, "None");
    } else {
      std::snprintf(text, sizeof text, "%i samples", k + 1);
    }
    const INT item = dialog.AddListItem(kAntialiasingListId, text);
    dialog.SetListItemData(kAntialiasingListId, item, ordinal);
    if (record.multisampleType == MultisampleType(k)) dialog.SetListSelection(kAntialiasingListId, item);
  }

  dialog.ResetList(kVideoModeListId);
  for (UINT m = 0; m < record.modeCount; ++m) {
    const DisplayModeEntry& mode = record.modes[m];
    std::snprintf(text, sizeof text, "%ld x %ld %s", static_cast<long>(mode.width), static_cast<long>(mode.height),
                  ModeBitDepth(mode.format) == 32 ? "32 bits" : "16 bits");
    const INT item = dialog.AddListItem(kVideoModeListId, text);
    // The item data is the index into record.modes, the same numbering as currentMode, so it stays
    // right whatever position the list gives the item.
    dialog.SetListItemData(kVideoModeListId, item, static_cast<LPARAM>(m));
    if (m == record.currentMode) dialog.SetListSelection(kVideoModeListId, item);
  }
  UpdateSelection();
}
