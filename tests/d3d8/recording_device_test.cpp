/*
 * Drives the recording device through the Direct3D 8 interface and checks its answers, its kept
 * state and the text log of the calls. The fixture tests start from a device made in SetUp and
 * reach the recorder behind it through AsRecording. The RecordingDirect3DTest cases make or fetch
 * the Direct3D object themselves, two of them with a fake adapter that decides what is offered and
 * refused. Reset runs through many of the tests, as it brings back default states, drops bindings
 * and ends a device loss.
 */
#include "platform/d3d8/recording/recording_device.h"
#include "platform/d3d8/test_hooks.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using d3d8::Call;
using d3d8::RecordingDevice;
using d3d8::RecordingDirect3D;
using d3d8::RecordingSetup;

// Returned by value, so a test can change single fields, such as EnableAutoDepthStencil, before it
// passes the copy to CreateDevice or Reset.
D3DPRESENT_PARAMETERS Params(UINT w = 800, UINT h = 600) {
  D3DPRESENT_PARAMETERS p{};
  p.BackBufferWidth = w;
  p.BackBufferHeight = h;
  p.BackBufferFormat = D3DFMT_X8R8G8B8;
  p.BackBufferCount = 1;
  p.SwapEffect = D3DSWAPEFFECT_DISCARD;
  p.EnableAutoDepthStencil = TRUE;
  p.AutoDepthStencilFormat = D3DFMT_D16;
  return p;
}

// Owns one reference to the Direct3D object and one to the device. The recording pointer is the
// same device seen as a recorder and gets no Release of its own.
struct Fixture : ::testing::Test {
  void SetUp() override {
    d3d = new RecordingDirect3D(RecordingSetup());
    D3DPRESENT_PARAMETERS p = Params();
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, 0, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device), D3D_OK);
    recording = d3d8::AsRecording(device);
    ASSERT_NE(recording, nullptr);
  }
  void TearDown() override {
    // A failed assertion in SetUp skips the test body but not TearDown, so device can still be
    // null here.
    if (device) device->Release();
    d3d->Release();
  }
  DWORD Render(D3DRENDERSTATETYPE s) {
    // The odd start value shows up a getter that answers D3D_OK without writing: a zero start
    // would pass for defaults such as FALSE.
    DWORD v = 0xDEADBEEF;
    EXPECT_EQ(device->GetRenderState(s, &v), D3D_OK);
    return v;
  }
  DWORD Stage(DWORD stage, D3DTEXTURESTAGESTATETYPE t) {
    DWORD v = 0xDEADBEEF;
    EXPECT_EQ(device->GetTextureStageState(stage, t, &v), D3D_OK);
    return v;
  }
  // Expects a device with a depth buffer, since D3DRS_ZENABLE starts as D3DZB_TRUE only then. Runs
  // on a new device and again after a Reset, so both must give the same values.
  void ExpectDefaults() {
    struct {
      D3DRENDERSTATETYPE state;
      DWORD value;
    } render[] = {
        {D3DRS_ZENABLE, D3DZB_TRUE},
        {D3DRS_ZWRITEENABLE, TRUE},
        {D3DRS_ALPHATESTENABLE, FALSE},
        {D3DRS_SRCBLEND, D3DBLEND_ONE},
        {D3DRS_DESTBLEND, D3DBLEND_ZERO},
        {D3DRS_CULLMODE, D3DCULL_CCW},
        {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
        {D3DRS_ALPHAREF, 0},
        {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
        {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_SPECULARENABLE, FALSE},
        {D3DRS_LIGHTING, TRUE},
        {D3DRS_AMBIENT, 0},
        {D3DRS_COLORVERTEX, TRUE},
        {D3DRS_LOCALVIEWER, TRUE},
        {D3DRS_NORMALIZENORMALS, FALSE},
        {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
        {D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu},
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
        {D3DRS_FOGENABLE, FALSE},
    };
    for (auto& r : render) EXPECT_EQ(Render(r.state), r.value) << d3d8::RenderStateName(r.state);
    // Defaults differ by stage: the colour and alpha operations are on in stage 0 and off in the
    // later stages checked, and the coordinate index equals the stage number.
    struct {
      DWORD stage;
      D3DTEXTURESTAGESTATETYPE type;
      DWORD value;
    } stages[] = {
        {0, D3DTSS_COLOROP, D3DTOP_MODULATE},   {1, D3DTSS_COLOROP, D3DTOP_DISABLE},
        {7, D3DTSS_COLOROP, D3DTOP_DISABLE},    {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1},
        {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},    {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
        {0, D3DTSS_COLORARG2, D3DTA_CURRENT},   {0, D3DTSS_TEXCOORDINDEX, 0},
        {1, D3DTSS_TEXCOORDINDEX, 1},           {3, D3DTSS_TEXCOORDINDEX, 3},
        {1, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP}, {0, D3DTSS_MINFILTER, D3DTEXF_POINT},
        {0, D3DTSS_MIPFILTER, D3DTEXF_NONE},
    };
    for (auto& s : stages) EXPECT_EQ(Stage(s.stage, s.type), s.value) << s.stage << " " << d3d8::StageStateName(s.type);
    D3DMATRIX m;
    ASSERT_EQ(device->GetTransform(D3DTS_WORLD, &m), D3D_OK);
    // One diagonal and one translation element stand for the identity. The reset test stores a
    // matrix with 0 and 5 in these places, so a leftover would fail both checks.
    EXPECT_EQ(m._11, 1.0f);
    EXPECT_EQ(m._41, 0.0f);
    EXPECT_EQ(recording->State().texture[0], nullptr);
  }

  RecordingDirect3D* d3d = nullptr;
  IDirect3DDevice8* device = nullptr;
  RecordingDevice* recording = nullptr;
};

using RecordingDeviceTest = Fixture;

TEST_F(RecordingDeviceTest, StartsWithDefaultsAndResetBringsThemBack) {
  ExpectDefaults();
  // The values set here differ from the defaults and are all covered by ExpectDefaults, so one
  // that survived Reset would be noticed.
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_ZENABLE, FALSE);
  device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
  device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
  D3DMATRIX m = {};
  m._41 = 5;
  device->SetTransform(D3DTS_WORLD, &m);
  // Shows that the changes took hold; without this the second ExpectDefaults could pass on a
  // device that ignores the setters.
  EXPECT_EQ(Render(D3DRS_SRCBLEND), DWORD(D3DBLEND_SRCALPHA));
  EXPECT_EQ(Stage(1, D3DTSS_COLOROP), DWORD(D3DTOP_MODULATE2X));
  // A size other than the first 800 x 600, so that the viewport must have come from this Reset.
  D3DPRESENT_PARAMETERS p = Params(640, 480);
  ASSERT_EQ(device->Reset(&p), D3D_OK);
  ExpectDefaults();
  D3DVIEWPORT8 viewport;
  ASSERT_EQ(device->GetViewport(&viewport), D3D_OK);
  EXPECT_EQ(viewport.Width, 640u);
  EXPECT_EQ(viewport.Height, 480u);
}

TEST_F(RecordingDeviceTest, DepthTestStartsOffWithoutDepthBuffer) {
  D3DPRESENT_PARAMETERS p = Params();
  p.EnableAutoDepthStencil = FALSE;
  ASSERT_EQ(device->Reset(&p), D3D_OK);
  EXPECT_EQ(Render(D3DRS_ZENABLE), DWORD(D3DZB_FALSE));
  // With no depth buffer there is nothing for D3DCLEAR_ZBUFFER to clear, and the call is refused
  // rather than ignored.
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
}

TEST_F(RecordingDeviceTest, ManagedResourcesKeepContentsThroughReset) {
  IDirect3DVertexBuffer8* vb = nullptr;
  ASSERT_EQ(device->CreateVertexBuffer(4 * 28, 0, 0x144, D3DPOOL_MANAGED, &vb), D3D_OK);
  BYTE* data = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
  // Each byte holds its own offset, so a later read tells which part of the buffer the pointer
  // leads to.
  for (int i = 0; i < 112; ++i) data[i] = BYTE(i);
  vb->Unlock();
  IDirect3DTexture8* texture = nullptr;
  // A level count of 0 asks for the full chain down to 1x1.
  ASSERT_EQ(device->CreateTexture(8, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
  EXPECT_EQ(texture->GetLevelCount(), 4u);  // 8x4, 4x2, 2x1, 1x1
  D3DLOCKED_RECT rect;
  ASSERT_EQ(texture->LockRect(2, &rect, nullptr, 0), D3D_OK);
  // Level 2 is 2x1 at four bytes a pixel, hence a pitch of 8, and byte 7 is the last one of the
  // level.
  EXPECT_EQ(rect.Pitch, 8);
  static_cast<BYTE*>(rect.pBits)[7] = 0x5A;
  texture->UnlockRect(2);

  D3DPRESENT_PARAMETERS p = Params();
  ASSERT_EQ(device->Reset(&p), D3D_OK);
  // The pointer from a partial lock starts at the offset asked for: data[0] is byte 28 of the
  // buffer and data[27] is byte 55.
  ASSERT_EQ(vb->Lock(28, 28, &data, D3DLOCK_READONLY), D3D_OK);
  EXPECT_EQ(data[0], 28);
  EXPECT_EQ(data[27], 55);
  vb->Unlock();
  ASSERT_EQ(texture->LockRect(2, &rect, nullptr, 0), D3D_OK);
  EXPECT_EQ(static_cast<BYTE*>(rect.pBits)[7], 0x5A);
  texture->UnlockRect(2);

  // Both calls go one step too far: 100 + 13 is 113 of 112 bytes, and level 4 follows the last
  // level, 3.
  EXPECT_EQ(vb->Lock(100, 13, &data, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(texture->LockRect(4, &rect, nullptr, 0), D3DERR_INVALIDCALL);
  vb->Release();
  texture->Release();
}

TEST_F(RecordingDeviceTest, DxtLevelsAreLockedInBlocks) {
  IDirect3DTexture8* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(16, 8, 0, 0, D3DFMT_DXT5, D3DPOOL_MANAGED, &texture), D3D_OK);
  D3DSURFACE_DESC desc;
  D3DLOCKED_RECT rect;
  // A DXT5 block covers 4x4 pixels in 16 bytes, and the pitch counts one row of blocks. Level 0 is
  // 4 blocks wide and 2 high, so 64 and 128 bytes; the 2x1 and 1x1 levels still take a whole
  // block.
  struct {
    UINT level, width, height;
    INT pitch;
    UINT size;
  } levels[] = {{0, 16, 8, 64, 128}, {1, 8, 4, 32, 32}, {3, 2, 1, 16, 16}, {4, 1, 1, 16, 16}};
  EXPECT_EQ(texture->GetLevelCount(), 5u);
  for (auto& l : levels) {
    ASSERT_EQ(texture->GetLevelDesc(l.level, &desc), D3D_OK);
    EXPECT_EQ(desc.Width, l.width);
    EXPECT_EQ(desc.Height, l.height);
    EXPECT_EQ(desc.Size, l.size) << l.level;
    ASSERT_EQ(texture->LockRect(l.level, &rect, nullptr, 0), D3D_OK);
    EXPECT_EQ(rect.Pitch, l.pitch);
    texture->UnlockRect(l.level);
  }
  texture->Release();
  // Width 6 is not a multiple of the block size. The variable still holds the released pointer, so
  // the null check below shows that a refused call clears it.
  EXPECT_EQ(device->CreateTexture(6, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture), D3DERR_INVALIDCALL);
  EXPECT_EQ(texture, nullptr);
}

TEST_F(RecordingDeviceTest, BindingsHoldReferencesUntilReset) {
  IDirect3DTexture8* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
  ASSERT_EQ(device->SetTexture(0, texture), D3D_OK);
  // Stages run from 0 to 7. The refused call must not keep a reference either, or the count below
  // would be 4.
  EXPECT_EQ(device->SetTexture(8, texture), D3DERR_INVALIDCALL);
  EXPECT_EQ(texture->AddRef(), 3u);  // ours, the device's, this one
  texture->Release();
  D3DPRESENT_PARAMETERS p = Params();
  device->Reset(&p);
  // The extra reference is gone and Reset has dropped the device's, so this one is the last.
  EXPECT_EQ(texture->Release(), 0u);
}

// Walks through both stages of a loss: while the device is lost Reset fails too, and only from
// D3DERR_DEVICENOTRESET does Reset bring it back.
TEST_F(RecordingDeviceTest, LossCycle) {
  EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
  ASSERT_TRUE(d3d8::ForceDeviceLoss(device, D3DERR_DEVICELOST));
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(device->Present(nullptr, nullptr, 0, nullptr), D3DERR_DEVICELOST);
  D3DPRESENT_PARAMETERS p = Params();
  EXPECT_EQ(device->Reset(&p), D3DERR_DEVICELOST);
  EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);  // ignored while lost
  ASSERT_TRUE(d3d8::ForceDeviceLoss(device, D3DERR_DEVICENOTRESET));
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  // Present answers D3DERR_DEVICELOST in this stage as well, and the next check shows that it
  // leaves the stage unchanged.
  EXPECT_EQ(device->Present(nullptr, nullptr, 0, nullptr), D3DERR_DEVICELOST);
  EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(device->Reset(&p), D3D_OK);
  EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
  EXPECT_EQ(device->Present(nullptr, nullptr, 0, nullptr), D3D_OK);
  // Three Presents were made, but the two refused ones are not counted.
  EXPECT_EQ(recording->PresentCount(), 1u);
}

TEST_F(RecordingDeviceTest, DrawsOutsideTheBuffersAreRefused) {
  IDirect3DVertexBuffer8* vb = nullptr;
  IDirect3DIndexBuffer8* ib = nullptr;
  // Room for four vertices of 36 bytes and six 16-bit indices; the limits below follow from these
  // sizes.
  ASSERT_EQ(device->CreateVertexBuffer(4 * 36, 0, 0x152, D3DPOOL_MANAGED, &vb), D3D_OK);
  ASSERT_EQ(device->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &ib), D3D_OK);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);  // nothing bound
  device->SetVertexShader(0x152);
  device->SetStreamSource(0, vb, 36);
  device->SetIndices(ib, 0);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
  // A strip of 2 triangles takes 4 vertices, so starting at 1 it would need vertex 4, past the
  // last one, 3. The list below needs 6 vertices for its 2 triangles.
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 1, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);  // indices all 0
  BYTE* data;
  ib->Lock(0, 0, &data, 0);
  // Only the last index, 4, lies outside the vertices 0 to 3. One triangle therefore passes and
  // two are refused, which shows that the index values actually drawn are checked.
  const WORD indices[6] = {0, 1, 2, 2, 1, 4};
  std::memcpy(data, indices, sizeof indices);
  ib->Unlock();
  EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 1), D3D_OK);
  EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3DERR_INVALIDCALL);
  // Two triangles from index 3 would read indices 3 to 8, while the buffer ends at 5.
  EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 3, 2), D3DERR_INVALIDCALL);
  vb->Release();
  ib->Release();
}

TEST_F(RecordingDeviceTest, LogsEveryCallAsText) {
  // Drops whatever SetUp has logged, so that the expected list can start with the vertex buffer.
  recording->Log().Clear();
  IDirect3DVertexBuffer8* vb = nullptr;
  device->CreateVertexBuffer(4 * 28, 0, 0x144, D3DPOOL_MANAGED, &vb);
  BYTE* data;
  // A size of 0 locks the whole buffer, and the log shows the resolved size of 112.
  vb->Lock(0, 0, &data, 0);
  vb->Unlock();
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF003700, 1.0f, 0);
  device->BeginScene();
  device->SetRenderState(D3DRS_ALPHAREF, 48);
  device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
  device->SetVertexShader(0x144);
  device->SetStreamSource(0, vb, 28);
  device->SetTexture(0, nullptr);
  D3DMATRIX identity = {};
  // The log prints the word identity for this matrix, so all four diagonal ones matter to the
  // expected text.
  identity._11 = identity._22 = identity._33 = identity._44 = 1;
  device->SetTransform(D3DTS_WORLD, &identity);
  device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
  device->EndScene();
  device->Present(nullptr, nullptr, 0, nullptr);
  // Comparing the whole list checks the order and also that nothing extra is logged. Buffers
  // appear as kind and number, state names as text, but state values as plain numbers, so
  // D3DTOP_MODULATE2X reads 5.
  std::vector<std::string> expected = {
      "CreateVertexBuffer(112, 0, 0x144, 1)",
      "Lock(vb#1, 0, 112, 0x0)",
      "Unlock(vb#1)",
      "Clear(0, 0x3, 0xFF003700, 1, 0)",
      "BeginScene",
      "SetRenderState(D3DRS_ALPHAREF, 48)",
      "SetTextureStageState(1, D3DTSS_COLOROP, 5)",
      "SetVertexShader(0x144)",
      "SetStreamSource(0, vb#1, 28)",
      "SetTexture(0, null)",
      "SetTransform(D3DTS_WORLD, identity)",
      "DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2)",
      "EndScene",
      "Present",
  };
  EXPECT_EQ(recording->Log().Texts(), expected);
  vb->Release();
}

TEST(RecordingDirect3DTest, AnswersFromTheFakeAdapter) {
  // The answers below follow from this adapter: its modes offer only 16-bit formats, it has no
  // DXT, and it lists 2 as its one sample count.
  RecordingSetup setup;
  setup.adapters = {
      d3d8::FakeAdapter({{640, 400, 60, D3DFMT_R5G6B5}, {640, 400, 75, D3DFMT_R5G6B5}, {800, 600, 60, D3DFMT_X1R5G5B5}},
                        /*dxt=*/false)};
  setup.adapters[0].sampleCounts = {2};
  auto* d3d = new RecordingDirect3D(setup);
  EXPECT_EQ(d3d->GetAdapterCount(), 1u);
  EXPECT_EQ(d3d->GetAdapterModeCount(0), 3u);  // refresh variants are listed as the adapter offers them
  D3DDISPLAYMODE mode;
  ASSERT_EQ(d3d->EnumAdapterModes(0, 1, &mode), D3D_OK);
  EXPECT_EQ(mode.RefreshRate, 75u);
  // Modes count from 0, so index 3 is the first one past the three listed.
  EXPECT_EQ(d3d->EnumAdapterModes(0, 3, &mode), D3DERR_INVALIDCALL);
  // The calls run while the table is being filled; the loop afterwards only compares.
  // D3DERR_INVALIDCALL for the REF device is kept apart from D3DERR_NOTAVAILABLE, the answer for
  // things the adapter lacks.
  struct {
    HRESULT got, want;
    const char* what;
  } answers[] = {
      {d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, FALSE), D3D_OK, "R5G6B5"},
      {d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, FALSE), D3DERR_NOTAVAILABLE,
       "X8R8G8B8"},
      {d3d->CheckDeviceType(0, D3DDEVTYPE_REF, D3DFMT_R5G6B5, D3DFMT_R5G6B5, FALSE), D3DERR_INVALIDCALL, "REF"},
      {d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, 0, D3DRTYPE_TEXTURE, D3DFMT_DXT5), D3DERR_NOTAVAILABLE,
       "DXT5"},
      {d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, 0, D3DRTYPE_TEXTURE, D3DFMT_A1R5G5B5), D3D_OK,
       "A1R5G5B5"},
      {d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D32),
       D3D_OK, "D32"},
      {d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X1R5G5B5, D3DFMT_X1R5G5B5, D3DFMT_D24X8), D3D_OK, "match"},
      {d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, FALSE, D3DMULTISAMPLE_TYPE(2)), D3D_OK, "2"},
      {d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, FALSE, D3DMULTISAMPLE_TYPE(4)),
       D3DERR_NOTAVAILABLE, "4"},
      {d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, FALSE, D3DMULTISAMPLE_NONE), D3D_OK, "none"},
  };
  for (auto& a : answers) EXPECT_EQ(a.got, a.want) << a.what;
  // GetAdapterCount was the first call made on this object, so it must be the first entry.
  EXPECT_EQ(d3d->Log().Texts()[0], "GetAdapterCount");
  d3d->Release();
}

TEST(RecordingDirect3DTest, CreateDeviceCanBeRefusedAndTexturesWithoutDxtAreRefused) {
  RecordingSetup setup;
  setup.adapters[0] = d3d8::FakeAdapter({{640, 480, 60, D3DFMT_R5G6B5}, {1024, 768, 60, D3DFMT_X8R8G8B8}}, false);
  // Decides by width alone: 1024 is refused although the adapter lists that mode, and 640 is
  // accepted.
  setup.createAnswer = [](const D3DPRESENT_PARAMETERS& p, DWORD) {
    return p.BackBufferWidth == 640 ? D3D_OK : D3DERR_NOTAVAILABLE;
  };
  auto* d3d = new RecordingDirect3D(setup);
  D3DPRESENT_PARAMETERS p = Params(1024, 768);
  // A non-null start value that is never dereferenced; it lets the check below show that a refused
  // CreateDevice writes null.
  IDirect3DDevice8* device = reinterpret_cast<IDirect3DDevice8*>(1);
  EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, 0, 0, &p, &device), D3DERR_NOTAVAILABLE);
  EXPECT_EQ(device, nullptr);
  p = Params(640, 480);
  p.BackBufferFormat = D3DFMT_R5G6B5;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, 0, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &device), D3D_OK);
  IDirect3DTexture8* texture = nullptr;
  EXPECT_EQ(device->CreateTexture(64, 64, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->CreateTexture(8192, 64, 0, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &texture), D3DERR_INVALIDCALL);
  // Entry 1 is the second CreateDevice, so the refused one was logged too, as entry 0. In the text
  // 0x20 is software vertex processing, 23 is D3DFMT_R5G6B5 and 80 is D3DFMT_D16.
  EXPECT_EQ(d3d->Log().Text(d3d->Log().calls[1]), "CreateDevice(0, 1, 0, 0x20, 640x480 23 depth 80 samples 0)");
  EXPECT_EQ(device->Release(), 0u + 1);  // the object keeps the last device
  d3d->Release();
}

TEST(RecordingDirect3DTest, ScopedFactoryHandsOutTheRecordingObject) {
  {
    d3d8::ScopedRecordingDirect3D scoped;
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    EXPECT_EQ(d3d, scoped.object);
    // A version other than D3D_SDK_VERSION gets null even with the recording factory in place.
    EXPECT_EQ(Direct3DCreate8(219), nullptr);
    d3d->Release();
    // The object still answers after the caller's Release, so that reference was not the last one.
    EXPECT_EQ(scoped.object->GetAdapterCount(), 1u);
  }
  // The earlier factory is kept and put back at the end, or later tests in the same program would
  // get null. The check between uses EXPECT, not ASSERT, so a failure does not skip that step.
  auto previous = d3d8::SetDirect3DFactory([](UINT) -> IDirect3D8* { return nullptr; });
  EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION), nullptr);
  d3d8::SetDirect3DFactory(previous);
}

}  // namespace
