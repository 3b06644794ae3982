// The Direct3D object and what it offers: for every adapter the full-screen
// display modes of at least 640 x 400 that the hardware device can use, the
// depth formats and antialiasing types it supports, and the current choice
// of mode, antialiasing and depth format. The configuration dialog fills
// its lists from here and writes the user's choice back; a saver run
// selects the stored choice; device creation reads it.
//
// Start-up failures come back as the codes below; ReportError turns any
// code into its message, writes it to the log and shows the "Error!" box.
#pragma once

#include "platform/d3d8/d3d8.h"

class DialogControls;
class LogFile;

// Codes of the start-up errors of the graphics device.
constexpr HRESULT ErrNoDirect3D = static_cast<HRESULT>(0x82000001u);
constexpr HRESULT ErrNoCompatibleDevice = static_cast<HRESULT>(0x82000003u);
constexpr HRESULT ErrDesktopModeUnusable = static_cast<HRESULT>(0x82000004u);
constexpr HRESULT ErrNoHardwareDevice = static_cast<HRESULT>(0x82000005u);
constexpr HRESULT ErrHardwareLacksFeatures = static_cast<HRESULT>(0x82000006u);
constexpr HRESULT ErrNoWindowedRendering = static_cast<HRESULT>(0x82000007u);
constexpr HRESULT ErrNoWindowedRenderingInMode = static_cast<HRESULT>(0x82000008u);
constexpr HRESULT ErrHardwareLacksFeaturesInMode = static_cast<HRESULT>(0x82000009u);
constexpr HRESULT ErrObjectsNotReleased = static_cast<HRESULT>(0x8200000Au);
constexpr HRESULT ErrMediaNotFound = static_cast<HRESULT>(0x8200000Bu);
constexpr HRESULT ErrResetFailed = static_cast<HRESULT>(0x8200000Cu);

// The message of an error code: its lines joined by line feeds.
const char* ErrorMessage(HRESULT code);

// Antialiasing types in the order of the dialog's list: none, then 2 to 16
// samples.
constexpr int kMultisampleTypeCount = 16;
constexpr D3DMULTISAMPLE_TYPE MultisampleType(int index) {
  return index == 0 ? D3DMULTISAMPLE_NONE : static_cast<D3DMULTISAMPLE_TYPE>(index + 1);
}

// 32 for the two 8-bit-per-channel formats, 16 for every other.
constexpr UINT ModeBitDepth(D3DFORMAT format) {
  return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 ? 32 : 16;
}

struct ModeSelection {
  UINT width = 0, height = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
  D3DMULTISAMPLE_TYPE multisampleType = D3DMULTISAMPLE_NONE;
};

struct DisplayModeEntry {
  UINT width = 0, height = 0;
  D3DFORMAT format = D3DFMT_UNKNOWN;
};

struct AdapterRecord {
  static constexpr UINT kMaxModes = 150;

  D3DCAPS8 caps = {};  // of the adapter's hardware device
  UINT modeCount = 0;
  DisplayModeEntry modes[kMaxModes] = {};  // by width, then height
  UINT currentMode = 0;
  D3DMULTISAMPLE_TYPE multisampleType = D3DMULTISAMPLE_NONE;
  BOOL multisampleOk[kMultisampleTypeCount] = {};  // per MultisampleType(index)
  D3DFORMAT depthFormat = D3DFMT_UNKNOWN;
  // Each flag: the depth format works with at least one display format.
  BOOL depthD16Ok = FALSE, depthD24X8Ok = FALSE, depthD32Ok = FALSE;
};

class AdapterList {
 public:
  static constexpr UINT kMaxRecords = 10;
  // While collecting one adapter's modes: distinct display formats kept.
  static constexpr UINT kMaxFormats = 22;

  // Creates the Direct3D object and enumerates; 0, or the code already
  // reported through ReportError.
  HRESULT Create();
  // 0, or ErrNoCompatibleDevice when no adapter keeps a mode.
  HRESULT Enumerate();
  // Chooses the stored mode and antialiasing where the current record has
  // them; otherwise the earlier choice stays.
  void SelectMode(UINT width, UINT height, UINT bitCount, D3DMULTISAMPLE_TYPE multisampleType);
  // Copies the current record's choice into `selection`.
  void UpdateSelection();
  // Fills the antialiasing list (1047) and the video-mode list (1011).
  void FillDialogControls(DialogControls& dialog);
  // Logs the message of `code`, shows it in the "Error!" box and returns
  // `code`.
  HRESULT ReportError(HRESULT code);
  // Beside a start-up error's box: one line with the real cause (the SDL,
  // OpenGL or X call that failed and what it said) on standard error and
  // in the log. Nothing when no cause is known.
  void ReportCause();

  AdapterRecord& CurrentRecord() { return records[currentRecord]; }

  ModeSelection selection;
  AdapterRecord records[kMaxRecords];
  UINT recordCount = 0;
  UINT currentRecord = 0;
  IDirect3D8* direct3d = nullptr;  // released by the shell's Shutdown
  LogFile* log = nullptr;          // may be null: nothing is logged

 private:
  void Log(const char* text);
};

// Control ids of the configuration dialog's two lists.
constexpr INT kAntialiasingListId = 1047;
constexpr INT kVideoModeListId = 1011;
