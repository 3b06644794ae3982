/*
 * Makes devices with CreateRenderDevice on simulated machines and checks what was asked of
 * Direct3D, which parameters came back and in what order hooks and log lines ran. A RecordingSetup
 * describes the machine; the fixture's Create installs it, enumerates its adapters, applies the
 * test's choices and then makes the device. A test fills the request before calling Create, but
 * changes the adapter selection through the callback, because the records exist only after
 * enumeration. The parameters and the device stay in the fixture, where the reset test hands them
 * on to ResetRenderDevice.
 */
#include "graphics/render_device.h"

#include "core/log_file.h"
#include "graphics/adapter_list.h"
#include "graphics/vertex_buffer_pool.h"
#include "media/texture_manager.h"
#include "platform/d3d8/test_hooks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/recording_device.h"
#include "support/temp_dir.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Writes into the log when the shell's operations run, so that their place
// among the log lines shows.
struct Hooks final : RenderDeviceHooks {
  // Set by the fixture's Create before a device is made; both hooks write through it without a
  // check.
  LogFile* log = nullptr;
  // Hook names in the order they ran. The reset test empties it first, to see only what the reset
  // calls.
  std::vector<std::string> calls;
  HRESULT RestoreDeviceState(IDirect3DDevice8*) override {
    calls.push_back("RestoreDeviceState");
    log->Write("<restore>");
    return S_OK;
  }
  HRESULT ShowLoadingScreen(IDirect3DDevice8*) override {
    calls.push_back("ShowLoadingScreen");
    log->Write("<loading screen>");
    return S_OK;
  }
};

class RenderDeviceTest : public testing::Test {
 protected:
  // Installs the machine, enumerates it, lets `choose` make the choices a
  // saver run or a test wants, and makes the device.
  int Create(d3d8::RecordingSetup setup = d3d8::RecordingSetup(),
             const std::function<void(AdapterList&)>& choose = nullptr) {
    scoped.reset();  // the old guard puts back the factory it replaced
    // Assigning over a live guard would build the new one first and destroy the old one
    // afterwards, and that would undo the new installation. Hence the reset before it.
    scoped = std::make_unique<d3d8::ScopedRecordingDirect3D>(std::move(setup));
    log.Open(dir.File("log.txt").c_str());
    adapters.log = &log;
    hooks.log = &log;
    if (adapters.Create() != 0) return -1;
    // Runs between enumeration and device creation, the only point where the records are filled
    // and a choice can still affect the device.
    if (choose) choose(adapters);
    request.textures = textures.get();
    request.pool = pool.get();
    // Drops whatever enumeration recorded, so that CreateCalls sees the calls of
    // CreateRenderDevice alone.
    scoped->object->Log().Clear();
    return CreateRenderDevice(adapters, request, hooks, params, device);
  }
  // Called by the framework after each test and once by a test itself, between two rounds of
  // Create. Setting both pointers to null keeps the second run from releasing them again. The
  // device goes before the Direct3D object that made it.
  void TearDown() override {
    if (device) device->Release();
    if (adapters.direct3d) adapters.direct3d->Release();
    device = nullptr;
    adapters.direct3d = nullptr;
  }
  // Closes the log before reading it, so a test calls this after everything it wants logged; the
  // next Create opens the file again.
  std::string LogText() {
    log.Close();
    return ReadWholeFile(dir.File("log.txt"));
  }
  // Every attempt to make a device, in order, so a refused mode and the safe mode after it both
  // show.
  std::vector<std::string> CreateCalls() {
    std::vector<std::string> texts;
    for (const d3d8::RecordedCall& c : scoped->object->Log().Only(d3d8::Call::kCreateDevice))
      texts.push_back(scoped->object->Log().Text(c));
    return texts;
  }

  // Declared before the log and so destroyed after it: the directory outlasts the file object that
  // writes into it.
  TempDir dir;
  LogFile log;
  std::unique_ptr<d3d8::ScopedRecordingDirect3D> scoped;
  AdapterList adapters;
  Hooks hooks;
  RenderDeviceRequest request;
  std::unique_ptr<TextureManager> textures = std::make_unique<TextureManager>();
  std::unique_ptr<VertexBufferPool> pool = std::make_unique<VertexBufferPool>();
  D3DPRESENT_PARAMETERS params = {};
  IDirect3DDevice8* device = nullptr;
};

TEST_F(RenderDeviceTest, SelectedModeBranchFillsTheParametersAndBindsEverything) {
  request.window = 77;
  request.useDesktopSettings = false;
  request.gamma = 200;
  d3d8::RecordingSetup setup;
  // This bit decides on hardware vertex processing, flag 0x40 in the call below. The desktop test
  // has the same shader version without the bit and gets 0x20, software processing.
  setup.adapters[0].caps.DevCaps = D3DDEVCAPS_TLVERTEXSYSTEMMEMORY;
  setup.adapters[0].caps.VertexShaderVersion = D3DVS_VERSION(1, 1);
  // 800 x 600 x 32 with 2 samples, chosen as a saver run chooses it.
  ASSERT_EQ(Create(setup, [](AdapterList& a) { a.SelectMode(800, 600, 32, static_cast<D3DMULTISAMPLE_TYPE>(2)); }),
            kDeviceCreated);

  ASSERT_NE(device, nullptr);
  EXPECT_EQ(params.BackBufferWidth, 800u);
  EXPECT_EQ(params.BackBufferHeight, 600u);
  EXPECT_EQ(params.BackBufferFormat, D3DFMT_X8R8G8B8);
  EXPECT_EQ(params.BackBufferCount, 1u);
  EXPECT_EQ(params.MultiSampleType, 2u);
  EXPECT_EQ(params.SwapEffect, D3DSWAPEFFECT_DISCARD);
  // The window 77 does not appear here: it reaches Direct3D as the focus window argument of
  // CreateDevice, and the pool keeps it too.
  EXPECT_EQ(params.hDeviceWindow, 0u);
  EXPECT_EQ(params.Windowed, FALSE);
  EXPECT_EQ(params.EnableAutoDepthStencil, TRUE);
  EXPECT_EQ(params.AutoDepthStencilFormat, D3DFMT_D32);
  EXPECT_EQ(params.Flags, 0u);
  EXPECT_EQ(params.FullScreen_RefreshRateInHz, 0u);
  EXPECT_EQ(params.FullScreen_PresentationInterval, 0u);
  // Read as adapter 0, device type 1 (HAL), window 77, creation flags, size, format 22
  // (D3DFMT_X8R8G8B8), depth format 71 (D3DFMT_D32) and sample count.
  EXPECT_THAT(CreateCalls(), ElementsAre("CreateDevice(0, 1, 77, 0x40, 800x600 22 depth 71 samples 2)"));

  EXPECT_EQ(textures->device(), device);
  EXPECT_EQ(textures->compressedFormat(), D3DFMT_DXT5);
  EXPECT_EQ(pool->device(), device);
  EXPECT_EQ(pool->window(), 77u);
  EXPECT_EQ(pool->viewport().Width, 800u);

  D3DGAMMARAMP ramp;
  device->GetGammaRamp(&ramp);
  // Gamma 200 lifts the darkest entry to 38325 and leaves the brightest at 65355, still below the
  // 65535 a 16-bit entry can hold.
  EXPECT_EQ(ramp.red[0], 38325);
  EXPECT_EQ(ramp.blue[255], 65355);
  // The list starts at the first GetGammaRamp. Had the ramp been set without reading it first,
  // that would be the test's own read just above, and no SetGammaRamp would follow it.
  EXPECT_THAT(CallsFrom(d3d8::AsRecording(device)->Log(), "GetGammaRamp"),
              testing::IsSupersetOf({"GetGammaRamp", "SetGammaRamp(1)"}));
  EXPECT_THAT(hooks.calls, ElementsAre("RestoreDeviceState", "ShowLoadingScreen"));
  EXPECT_THAT(LogText(), HasSubstr("Enumerate Device List complete\r\nCreate D3D_Device Complete\r\n<restore>\r\n"
                                   "Init D3D_Device Complete\r\n<loading screen>\r\n"));
}

TEST_F(RenderDeviceTest, DesktopBranchTakesClientSizeAndAvoids24BitBuffers) {
  request.clientWidth = 600;
  request.clientHeight = 400;
  d3d8::RecordingSetup setup;
  setup.adapters[0].desktop = {1280, 1024, 60, D3DFMT_R8G8B8};
  setup.adapters[0].caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;  // not the bit that matters
  setup.adapters[0].caps.VertexShaderVersion = D3DVS_VERSION(1, 1);
  ASSERT_EQ(Create(setup), kDeviceCreated);
  // The size is the client area's, not the desktop's 1280x1024. The 24-bit desktop format gives
  // way to 23, D3DFMT_R5G6B5, and 0x20 asks for software vertex processing.
  EXPECT_THAT(CreateCalls(), ElementsAre("CreateDevice(0, 1, 0, 0x20, 600x400 23 depth 71 samples 0)"));
}

TEST_F(RenderDeviceTest, RefusedDepthAndSamplesFallBackQuietly) {
  d3d8::RecordingSetup setup;
  // The machine offers 2 samples and no other count, so the 8 chosen below is turned down and the
  // device starts without multisampling. D24S8 gives way to D16 in the same manner.
  setup.adapters[0].sampleCounts = {2};
  // Choices the checks before creation turn down.
  ASSERT_EQ(Create(setup,
                   [](AdapterList& a) {
                     a.records[0].depthFormat = D3DFMT_D24S8;
                     a.records[0].multisampleType = static_cast<D3DMULTISAMPLE_TYPE>(8);
                     a.UpdateSelection();
                   }),
            kDeviceCreated);
  EXPECT_EQ(params.AutoDepthStencilFormat, D3DFMT_D16);
  EXPECT_EQ(params.MultiSampleType, D3DMULTISAMPLE_NONE);
  // The choices are corrected before the first CreateDevice, so no attempt fails and the safe mode
  // is not needed.
  EXPECT_THAT(LogText(), testing::Not(HasSubstr("safe mode")));
}

TEST_F(RenderDeviceTest, RefusedModeStartsInTheSafeMode) {
  d3d8::RecordingSetup setup;
  setup.adapters[0].caps.DevCaps = D3DDEVCAPS_TLVERTEXSYSTEMMEMORY;
  setup.adapters[0].caps.VertexShaderVersion = D3DVS_VERSION(1, 0);
  // Only a width of 640 is accepted: the 600x400 of the client area fails and the safe mode
  // succeeds.
  setup.createAnswer = [](const D3DPRESENT_PARAMETERS& p, DWORD) {
    return p.BackBufferWidth == 640 ? D3D_OK : D3DERR_NOTAVAILABLE;
  };
  request.clientWidth = 600;
  request.clientHeight = 400;
  request.gamma = 10;
  ASSERT_EQ(Create(setup), kDeviceCreated);
  // The second attempt changes more than the size: format 23 (D3DFMT_R5G6B5), depth 80
  // (D3DFMT_D16) and software vertex processing, although this machine has the bit that gave the
  // first attempt 0x40.
  EXPECT_THAT(CreateCalls(), ElementsAre("CreateDevice(0, 1, 0, 0x40, 600x400 22 depth 71 samples 0)",
                                         "CreateDevice(0, 1, 0, 0x20, 640x480 23 depth 80 samples 0)"));
  // A later Reset must bring back exactly the mode that runs.
  EXPECT_EQ(params.BackBufferWidth, 640u);
  EXPECT_EQ(params.BackBufferFormat, D3DFMT_R5G6B5);
  EXPECT_EQ(params.Windowed, FALSE);
  EXPECT_EQ(textures->fallbackFormat(), D3DFMT_A1R5G5B5);
  D3DGAMMARAMP ramp;
  device->GetGammaRamp(&ramp);
  // The requested gamma applies to the safe mode too: at 10 the brightest entry is 19380, against
  // 65280 on the straight ramp.
  EXPECT_EQ(ramp.green[255], 19380);
  EXPECT_THAT(LogText(), HasSubstr("Cant create HAL D3D_Device, try use safe mode.\r\nCreate D3D_Device Complete\r\n"));
}

TEST_F(RenderDeviceTest, NoDeviceAtAllGivesTwo) {
  d3d8::RecordingSetup setup;
  // Refuses the wanted mode and the safe mode alike. Neither hook may then run and the texture
  // manager stays unbound, since there is no device to give them.
  setup.createAnswer = [](const D3DPRESENT_PARAMETERS&, DWORD) { return D3DERR_NOTAVAILABLE; };
  EXPECT_EQ(Create(setup), kNoDeviceCreated);
  EXPECT_EQ(device, nullptr);
  EXPECT_TRUE(hooks.calls.empty());
  EXPECT_EQ(textures->device(), nullptr);
  EXPECT_THAT(LogText(), HasSubstr("try use safe mode.\r\nCant create any HAL D3D_Device!\r\n"));
}

TEST_F(RenderDeviceTest, UnreadableDesktopMattersOnlyWithDesktopSettings) {
  d3d8::RecordingSetup setup;
  setup.adapters[0].desktopReadable = false;
  EXPECT_EQ(Create(setup), kDesktopModeUnreadable);
  EXPECT_EQ(device, nullptr);
  // An empty list: the function gives up before the first CreateDevice, so the safe mode is not
  // tried either.
  EXPECT_THAT(CreateCalls(), ElementsAre());
  EXPECT_THAT(LogText(), HasSubstr("Cant get Desktop DisplayMode!\r\n"));

  // The first round made no device but did leave a Direct3D object, which is released before
  // Create installs the next machine. The fresh AdapterList drops what the first enumeration
  // found.
  TearDown();
  adapters = AdapterList();
  request.useDesktopSettings = false;
  EXPECT_EQ(Create(setup), kDeviceCreated);
  EXPECT_EQ(params.BackBufferWidth, 640u);  // the first mode
}

TEST_F(RenderDeviceTest, ResetReusesTheParametersAndRestoresTheState) {
  request.clientWidth = 1024;
  request.clientHeight = 768;
  ASSERT_EQ(Create(), kDeviceCreated);
  hooks.calls.clear();
  // D3DERR_DEVICENOTRESET marks a lost device that is ready for Reset; with D3DERR_DEVICELOST it
  // could not be reset yet.
  ASSERT_TRUE(d3d8::ForceDeviceLoss(device, D3DERR_DEVICENOTRESET));
  ResetRenderDevice(device, params, hooks, &log);
  EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
  // A reset brings back the device state but does not show the loading screen again.
  EXPECT_THAT(hooks.calls, ElementsAre("RestoreDeviceState"));
  EXPECT_THAT(CallsFrom(d3d8::AsRecording(device)->Log(), "Reset"), testing::Contains("Reset(1024x768, 22)"));
  EXPECT_THAT(LogText(),
              HasSubstr("Device was lost.\r\nTry to restore.\r\n<restore>\r\nRestore state to complete.\r\n\r\n"));
}

TEST(StraightGamma, PutsTheIdentityRampBack) {
  d3d8::ScopedRecordingDirect3D scoped;
  IDirect3DDevice8* device = MakeRecordingDevice(scoped, 800, 600);
  // A dark ramp goes in first, so the straight one found at the end must come from
  // RestoreStraightGamma and not from the device's initial state.
  D3DGAMMARAMP dark;
  BuildGammaRamp(10, dark);
  device->SetGammaRamp(D3DSGR_CALIBRATE, &dark);
  RestoreStraightGamma(device);
  D3DGAMMARAMP ramp;
  device->GetGammaRamp(&ramp);
  // The straight ramp is 256 per step: 0 at entry 0, 32768 at entry 128 and 65280 at entry 255.
  for (int i = 0; i < 256; ++i) ASSERT_EQ(ramp.red[i], 256 * i);
  device->Release();
}

}  // namespace
