/*
 * Runs AdapterList against a scripted Direct3D and checks the route from raw display modes to
 * records, dialog lists and the current selection. Each test describes a machine, installs it with
 * a scoped guard, and calls Create, which must come before any mode can be selected or listed.
 * SelectMode then moves the choice, and FillDialogControls copies records and choice into a fake
 * dialog that only remembers its lists. Failing starts are checked through the return code, the
 * captured error box and the log file.
 */
#include "graphics/adapter_list.h"

#include "core/log_file.h"
#include "platform/d3d8/test_hooks.h"
#include "platform/dialog/dialog_controls.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/recording_device.h"
#include "support/temp_dir.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Keeps what FillDialogControls puts into the two lists.
class ListsOnly final : public DialogControls {
 public:
  // One combo box as the fake remembers it: each item is its text and its attached data, and
  // CB_ERR means nothing is selected.
  struct List {
    std::vector<std::pair<std::string, LPARAM>> items;
    INT selection = CB_ERR;
    int resets = 0;
  };
  std::map<INT, List> lists;

  // Looking up an id that was never filled creates an empty list, so a missing list reads as no
  // items rather than failing.
  std::vector<std::string> Texts(INT id) {
    std::vector<std::string> texts;
    for (const auto& item : lists[id].items) texts.push_back(item.first);
    return texts;
  }
  std::vector<LPARAM> Data(INT id) {
    std::vector<LPARAM> data;
    for (const auto& item : lists[id].items) data.push_back(item.second);
    return data;
  }

  HWND Handle() override { return 0; }
  void SetTitle(const char*) override {}
  void EndDialog(INT) override {}
  void EnableControl(INT, bool) override {}
  void SetControlText(INT, const char*) override {}
  void CheckButton(INT, bool) override {}
  bool IsButtonChecked(INT) override { return false; }
  // Drops items and selection but carries the reset count over, so a test can tell how often a
  // list was refilled.
  void ResetList(INT id) override { lists[id] = List{{}, CB_ERR, lists[id].resets + 1}; }
  INT AddListItem(INT id, const char* text) override {
    lists[id].items.push_back({text, 0});
    // The new item's index, which the caller needs to attach data to it; until then the data is 0.
    return static_cast<INT>(lists[id].items.size()) - 1;
  }
  // at() throws on an index no item has, so a wrong index stops the test instead of writing out of
  // bounds.
  void SetListItemData(INT id, INT index, LPARAM data) override { lists[id].items.at(index).second = data; }
  LPARAM GetListItemData(INT id, INT index) override { return lists[id].items.at(index).second; }
  void SetListSelection(INT id, INT index) override { lists[id].selection = index; }
  INT GetListSelection(INT id) override { return lists[id].selection; }
  void SetTrackbarRange(INT, INT, INT) override {}
  void SetTrackbarPageSize(INT, INT) override {}
  void SetTrackbarPosition(INT, INT) override {}
  INT GetTrackbarPosition(INT) override { return 0; }
};

// The structure stores the refresh rate before the format, while the arguments put it last so that
// it can default to 60.
D3DDISPLAYMODE Mode(UINT w, UINT h, D3DFORMAT f, UINT hz = 60) { return {w, h, hz, f}; }

// A machine whose only adapter offers `modes` with the given sample counts.
d3d8::RecordingSetup Machine(std::vector<D3DDISPLAYMODE> modes, std::vector<UINT> samples = {}) {
  d3d8::RecordingSetup setup;
  setup.adapters = {d3d8::FakeAdapter(std::move(modes))};
  setup.adapters[0].sampleCounts = std::move(samples);
  return setup;
}

// Formats appear as their enum numbers: X8R8G8B8 is 22, R5G6B5 is 23 and X1R5G5B5 is 24.
std::vector<std::string> ModeTexts(const AdapterRecord& record) {
  std::vector<std::string> texts;
  for (UINT m = 0; m < record.modeCount; ++m) {
    const DisplayModeEntry& e = record.modes[m];
    texts.push_back(std::to_string(e.width) + "x" + std::to_string(e.height) + ":" + std::to_string(e.format));
  }
  return texts;
}

TEST(AdapterList, CollectsSortsAndFiltersTheModes) {
  d3d8::RecordingSetup setup = Machine({
      Mode(1024, 768, D3DFMT_R5G6B5),
      Mode(800, 600, D3DFMT_X8R8G8B8, 60),
      Mode(800, 600, D3DFMT_X8R8G8B8, 75),
      Mode(800, 600, D3DFMT_X8R8G8B8, 85),
      Mode(640, 350, D3DFMT_X8R8G8B8),
      Mode(512, 384, D3DFMT_X8R8G8B8),
      Mode(640, 400, D3DFMT_X8R8G8B8),
      Mode(1024, 768, D3DFMT_X1R5G5B5),
      Mode(640, 480, D3DFMT_A4R4G4B4),
  });
  // The hardware renders into none of the A4R4G4B4 modes.
  std::erase(setup.adapters[0].displayFormats, D3DFMT_A4R4G4B4);
  d3d8::ScopedRecordingDirect3D scoped(setup);
  AdapterList adapters;
  ASSERT_EQ(adapters.Create(), 0);
  ASSERT_EQ(adapters.recordCount, 1u);
  // The three 800x600 entries differ only in refresh rate and become one. 640x350 is dropped while
  // 640x400 stays, so height alone can rule a mode out. The two 1024x768 modes have equal size and
  // are ordered by format number.
  EXPECT_THAT(ModeTexts(adapters.records[0]), ElementsAre("640x400:22", "800x600:22", "1024x768:23", "1024x768:24"));

  ListsOnly dialog;
  adapters.FillDialogControls(dialog);
  EXPECT_THAT(dialog.Texts(kVideoModeListId),
              ElementsAre("640 x 400 32 bits", "800 x 600 32 bits", "1024 x 768 16 bits", "1024 x 768 16 bits"));
  // The data is the index into the record's modes. The two 16-bit items read the same, so only
  // this number tells them apart.
  EXPECT_THAT(dialog.Data(kVideoModeListId), ElementsAre(0, 1, 2, 3));
  EXPECT_EQ(dialog.lists[kVideoModeListId].selection, 0);
  EXPECT_THAT(dialog.Texts(kAntialiasingListId), ElementsAre("None"));
  EXPECT_EQ(adapters.selection.width, 640u);
  EXPECT_EQ(adapters.selection.height, 400u);
  // A successful Create leaves its Direct3D reference in direct3d, and the test gives it back by
  // hand while the guard is still alive.
  adapters.direct3d->Release();
}

TEST(AdapterList, AntialiasingItemsCountOnlySupportedTypes) {
  d3d8::ScopedRecordingDirect3D scoped(Machine({Mode(800, 600, D3DFMT_X8R8G8B8)}, {2, 4}));
  AdapterList adapters;
  ASSERT_EQ(adapters.Create(), 0);
  // The choice is made before the lists are filled, because filling is what shows it in the
  // dialog.
  adapters.SelectMode(800, 600, 32, static_cast<D3DMULTISAMPLE_TYPE>(4));
  ListsOnly dialog;
  adapters.FillDialogControls(dialog);
  EXPECT_THAT(dialog.Texts(kAntialiasingListId), ElementsAre("None", "2 samples", "4 samples"));
  // The data is a position among the supported types, with 0 for none, and not a sample count: 4
  // samples is item 2, while the selection itself holds 4.
  EXPECT_THAT(dialog.Data(kAntialiasingListId), ElementsAre(0, 1, 2));
  EXPECT_EQ(dialog.lists[kAntialiasingListId].selection, 2);
  EXPECT_EQ(adapters.selection.multisampleType, 4u);
  // Filling again starts from empty lists.
  adapters.FillDialogControls(dialog);
  // Three items and not six, since each fill resets the list before adding.
  EXPECT_EQ(dialog.lists[kAntialiasingListId].items.size(), 3u);
  EXPECT_EQ(dialog.lists[kVideoModeListId].resets, 2);
  adapters.direct3d->Release();
}

TEST(AdapterList, StoredChoicesTheAdapterLacksLeaveTheFirstMode) {
  d3d8::ScopedRecordingDirect3D scoped(
      Machine({Mode(640, 480, D3DFMT_R5G6B5), Mode(800, 600, D3DFMT_X8R8G8B8), Mode(1024, 768, D3DFMT_X8R8G8B8)}, {2}));
  AdapterList adapters;
  ASSERT_EQ(adapters.Create(), 0);

  // 1024x768 exists, but only in 32 bits, so the depth must match as well as the size. The adapter
  // also lacks 4 samples, so neither part of the request is taken. The first mode is 640x480
  // although its format number, 23, is above the others' 22: size is compared before format.
  adapters.SelectMode(1024, 768, 16, static_cast<D3DMULTISAMPLE_TYPE>(4));
  EXPECT_EQ(adapters.records[0].currentMode, 0u);
  EXPECT_EQ(adapters.selection.width, 640u);
  EXPECT_EQ(adapters.selection.format, D3DFMT_R5G6B5);
  EXPECT_EQ(adapters.selection.multisampleType, D3DMULTISAMPLE_NONE);

  adapters.SelectMode(1024, 768, 32, static_cast<D3DMULTISAMPLE_TYPE>(2));
  EXPECT_EQ(adapters.records[0].currentMode, 2u);
  EXPECT_EQ(adapters.selection.width, 1024u);
  EXPECT_EQ(adapters.selection.format, D3DFMT_X8R8G8B8);
  EXPECT_EQ(adapters.selection.multisampleType, 2u);

  // A miss keeps the earlier choice rather than going back to the start.
  adapters.SelectMode(1600, 1200, 32, static_cast<D3DMULTISAMPLE_TYPE>(8));
  EXPECT_EQ(adapters.selection.width, 1024u);
  EXPECT_EQ(adapters.selection.multisampleType, 2u);
  adapters.direct3d->Release();
}

TEST(AdapterList, DepthFormatIsTheDeepestOneSupported) {
  // What the adapter offers for depth and what the record should pick. The last case offers
  // nothing and still expects D16, so that value is also the fallback.
  struct Case {
    std::vector<D3DFORMAT> offered;
    D3DFORMAT chosen;
  };
  const Case cases[] = {
      {{D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D32}, D3DFMT_D32},
      {{D3DFMT_D16, D3DFMT_D24X8}, D3DFMT_D24X8},
      {{D3DFMT_D16}, D3DFMT_D16},
      {{}, D3DFMT_D16},
  };
  for (const Case& c : cases) {
    // The guard takes the whole setup when it is built, so every case needs a fresh machine and a
    // fresh list.
    d3d8::RecordingSetup setup = Machine({Mode(800, 600, D3DFMT_X8R8G8B8)});
    setup.adapters[0].depthFormats = c.offered;
    d3d8::ScopedRecordingDirect3D scoped(setup);
    AdapterList adapters;
    ASSERT_EQ(adapters.Create(), 0);
    // The cases offer 3, 2, 1 and 0 formats, so the printed size names the one that failed.
    EXPECT_EQ(adapters.records[0].depthFormat, c.chosen) << c.offered.size();
    adapters.direct3d->Release();
  }
}

TEST(AdapterList, AnAdapterWithoutUsableModesGivesNoRecord) {
  d3d8::RecordingSetup setup;
  setup.adapters = {d3d8::FakeAdapter({Mode(640, 350, D3DFMT_X8R8G8B8)}),
                    d3d8::FakeAdapter({Mode(800, 600, D3DFMT_R5G6B5)})};
  d3d8::ScopedRecordingDirect3D scoped(setup);
  AdapterList adapters;
  ASSERT_EQ(adapters.Create(), 0);
  EXPECT_EQ(adapters.recordCount, 1u);
  // The first adapter's only mode is too low, so record 0 describes the second adapter: a record
  // index is not an adapter number.
  EXPECT_THAT(ModeTexts(adapters.records[0]), ElementsAre("800x600:23"));
  adapters.direct3d->Release();
}

TEST(AdapterList, StartUpLogsEachStep) {
  // Declared before the log so that the directory outlives it; locals are destroyed in reverse
  // order.
  TempDir dir;
  LogFile log;
  log.Open(dir.File("log.txt").c_str());
  d3d8::ScopedRecordingDirect3D scoped;
  AdapterList adapters;
  adapters.log = &log;
  ASSERT_EQ(adapters.Create(), 0);
  EXPECT_NE(adapters.direct3d, nullptr);
  // Closed before reading back, so the check does not depend on when the log flushes.
  log.Close();
  // The comparison is byte for byte, and the first letter of the message is the two bytes D0 A1,
  // not an ASCII C.
  EXPECT_THAT(ReadWholeFile(dir.File("log.txt")),
              HasSubstr("\r\n\xD0\xA1reate D3D complete\r\nEnumerate Device List complete\r\n"));
  adapters.direct3d->Release();
}

TEST(AdapterList, NoCompatibleDeviceIsReportedAndReleasesTheObject) {
  TempDir dir;
  LogFile log;
  log.Open(dir.File("log.txt").c_str());
  // The single mode is one the filter drops, so Direct3D starts but no record results.
  d3d8::ScopedRecordingDirect3D scoped(Machine({Mode(512, 384, D3DFMT_X8R8G8B8)}));
  // A reference of the test's own keeps the object countable after Create has failed. If Create
  // kept one as well, the Release below would return 2.
  scoped.object->AddRef();
  AdapterList adapters;
  adapters.log = &log;
  // The error box is written to stderr here, so capturing has to begin before Create.
  testing::internal::CaptureStderr();
  EXPECT_EQ(adapters.Create(), ErrNoCompatibleDevice);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Error!] Could not find any compatible Direct3D\ndevices.\n");
  EXPECT_EQ(adapters.direct3d, nullptr);
  EXPECT_EQ(scoped.object->Release(), 1u);  // only the guard's reference is left
  log.Close();
  // The log has the same message as the box, with each line break turned into a carriage return
  // and line feed.
  EXPECT_THAT(ReadWholeFile(dir.File("log.txt")),
              HasSubstr("reate D3D complete\r\nCant Enumerate Device List\r\nCould not find any compatible Direct3D\r\n"
                        "devices.\r\n"));
}

TEST(AdapterList, NoDirect3DIsReported) {
  // The factory is shared by the whole program, so the earlier one is kept and put back below;
  // otherwise later tests would get no Direct3D either.
  const d3d8::Direct3DFactory previous = d3d8::SetDirect3DFactory([](UINT) -> IDirect3D8* { return nullptr; });
  AdapterList adapters;
  testing::internal::CaptureStderr();
  EXPECT_EQ(adapters.Create(), ErrNoDirect3D);
  EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("[Error!] Could not initialize Direct3D. You may\n"));
  d3d8::SetDirect3DFactory(previous);
  EXPECT_EQ(adapters.recordCount, 0u);
  // The empty list still answers the dialog and the selection safely.
  ListsOnly dialog;
  adapters.FillDialogControls(dialog);
  EXPECT_TRUE(dialog.lists[kVideoModeListId].items.empty());
  EXPECT_EQ(adapters.selection.width, 0u);
}

}  // namespace
