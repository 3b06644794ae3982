/*
 * Feeds small image files, built in memory, to D3DXCreateTextureFromFileInMemoryEx and checks the
 * texture or error code that comes back. GoogleTest makes a new fixture for each test, so a
 * recording device and its settings never carry over. Load makes the call with fixed managed-pool
 * and filter arguments, and Level then copies a mip level out for byte comparison. Textures that
 * load are released inside the test, before TearDown releases the device and then the Direct3D
 * object. Failure cases look at both the error code and the output pointer.
 */
#include "image_files.h"
#include "platform/d3d8/d3dx8.h"
#include "platform/d3d8/recording/recording_device.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using d3d8_test::Rgba;

struct TextureLoaderTest : ::testing::Test {
  void SetUp() override {
    d3d = new d3d8::RecordingDirect3D(d3d8::RecordingSetup());
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = 640;
    p.BackBufferHeight = 480;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, 0, 0, &p, &device), D3D_OK);
  }
  void TearDown() override {
    device->Release();
    d3d->Release();
  }
  // One size serves as width and height, so a non-zero request is always square; 0 keeps the
  // file's own dimensions. The two zeros after it ask for a full mip chain and no special usage.
  HRESULT Load(const std::vector<std::uint8_t>& file, UINT size, D3DFORMAT format, IDirect3DTexture8** texture,
               D3DXIMAGE_INFO* info = nullptr) {
    return D3DXCreateTextureFromFileInMemoryEx(device, file.data(), UINT(file.size()), size, size, 0, 0, format,
                                               D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, info, nullptr, texture);
  }
  // The bytes are copied before UnlockRect because pBits is valid only while the level is locked.
  // The pitch is not returned, so callers that index by width rely on rows without padding.
  std::vector<BYTE> Level(IDirect3DTexture8* texture, UINT level) {
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(level, &desc);
    D3DLOCKED_RECT locked;
    texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY);
    auto* bytes = static_cast<BYTE*>(locked.pBits);
    std::vector<BYTE> copy(bytes, bytes + desc.Size);
    texture->UnlockRect(level);
    return copy;
  }

  d3d8::RecordingDirect3D* d3d = nullptr;
  IDirect3DDevice8* device = nullptr;
};

TEST_F(TextureLoaderTest, TgaWithAlphaKeepsItAndGetsAFullChain) {
  std::vector<Rgba> pixels = {{255, 0, 0, 10}, {0, 255, 0, 20}, {0, 0, 255, 30}, {255, 255, 255, 40}};
  IDirect3DTexture8* texture = nullptr;
  D3DXIMAGE_INFO info;
  ASSERT_EQ(Load(d3d8_test::MakeTga(2, 2, pixels, true), 0, D3DFMT_UNKNOWN, &texture, &info), D3D_OK);
  EXPECT_EQ(info.Width, 2u);
  EXPECT_EQ(info.Format, D3DFMT_A8R8G8B8);
  D3DSURFACE_DESC desc;
  texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
  ASSERT_EQ(texture->GetLevelCount(), 2u);
  std::vector<BYTE> top = Level(texture, 0);
  // In memory A8R8G8B8 is B, G, R, A; the first row of the file stays the first row.
  std::vector<BYTE> expected = {0, 0, 255, 10, 0, 255, 0, 20, 255, 0, 0, 30, 255, 255, 255, 40};
  EXPECT_EQ(top, expected);
  std::vector<BYTE> bottom = Level(texture, 1);
  // Each colour channel sums to 510 over the four pixels, and 510 / 4 = 127.5 rounds up to 128.
  // Alpha is (10 + 20 + 30 + 40) / 4 = 25.
  std::vector<BYTE> average = {128, 128, 128, 25};  // rounded averages of the four pixels
  EXPECT_EQ(bottom, average);
  texture->Release();
}

TEST_F(TextureLoaderTest, BmpAndJpegWithoutAlphaBecomeOpaque) {
  std::vector<Rgba> pixels(16, Rgba{200, 100, 50, 255});
  pixels[0] = {10, 20, 30, 255};
  for (const auto& file : {d3d8_test::MakeBmp(4, 4, pixels), d3d8_test::MakeJpeg(4, 4, pixels)}) {
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(Load(file, 0, D3DFMT_UNKNOWN, &texture), D3D_OK);
    D3DSURFACE_DESC desc;
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(texture->GetLevelCount(), 3u);
    std::vector<BYTE> top = Level(texture, 0);
    // Pixel (3, 3): the JPEG's colours come back within a few steps.
    const BYTE* p = &top[(3 * 4 + 3) * 4];
    // The tolerance is there for JPEG's loss, but the BMP goes through the same checks.
    EXPECT_NEAR(p[0], 50, 6);
    EXPECT_NEAR(p[1], 100, 6);
    EXPECT_NEAR(p[2], 200, 6);
    // The format has no alpha, yet its fourth byte must still be filled with 255.
    EXPECT_EQ(p[3], 255);
    texture->Release();
  }
}

TEST_F(TextureLoaderTest, PngKeepsItsAlphaAndItsExactPixels) {
  std::vector<Rgba> pixels(12, Rgba{200, 100, 50, 128});
  // Index 5 is column 1 of row 1 in a picture 4 wide. Four different values make a swapped channel
  // show up.
  pixels[5] = {1, 2, 3, 4};
  IDirect3DTexture8* texture = nullptr;
  ASSERT_EQ(Load(d3d8_test::MakePng(4, 3, pixels), 0, D3DFMT_UNKNOWN, &texture), D3D_OK);
  D3DSURFACE_DESC desc;
  texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Format, D3DFMT_A8R8G8B8);
  std::vector<BYTE> top = Level(texture, 0);
  const BYTE* p = &top[5 * 4];  // B, G, R, A
  EXPECT_EQ(p[0], 3);
  EXPECT_EQ(p[1], 2);
  EXPECT_EQ(p[2], 1);
  EXPECT_EQ(p[3], 4);
  texture->Release();

  // A PNG whose header says 60000 x 60000: refused.
  std::vector<std::uint8_t> claiming = d3d8_test::MakePng(4, 3, pixels);
  // A PNG header holds its width in bytes 16 to 19 and its height in 20 to 23, high byte first: 00
  // 00 EA 60 is 60000.
  claiming[16] = claiming[20] = 0;
  claiming[17] = claiming[21] = 0;
  claiming[18] = claiming[22] = 0xEA;
  claiming[19] = claiming[23] = 0x60;
  // A non-null marker, never dereferenced, shows that the loader itself clears the output on
  // failure.
  texture = reinterpret_cast<IDirect3DTexture8*>(1);
  EXPECT_EQ(Load(claiming, 0, D3DFMT_UNKNOWN, &texture), D3DXERR_INVALIDDATA);
  EXPECT_EQ(texture, nullptr);
}

TEST_F(TextureLoaderTest, RequestedSizeResamplesIntoTheRequestedFormat) {
  // One flat colour stays the same under any averaging or stretching, so all four levels can be
  // held to one exact value.
  std::vector<Rgba> pixels(4, Rgba{255, 0, 255, 255});
  IDirect3DTexture8* texture = nullptr;
  ASSERT_EQ(Load(d3d8_test::MakeTga(2, 2, pixels, false), 8, D3DFMT_R5G6B5, &texture), D3D_OK);
  D3DSURFACE_DESC desc;
  texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Width, 8u);
  EXPECT_EQ(desc.Format, D3DFMT_R5G6B5);
  EXPECT_EQ(texture->GetLevelCount(), 4u);
  for (UINT level = 0; level < 4; ++level) {
    std::vector<BYTE> bytes = Level(texture, level);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
      WORD v;
      std::memcpy(&v, &bytes[i], 2);
      // Full red is 31 << 11 = 0xF800 and full blue is 31 = 0x001F; with no green they combine to
      // 0xF81F.
      ASSERT_EQ(v, 0xF81F) << "level " << level;
    }
  }
  texture->Release();
}

TEST_F(TextureLoaderTest, DxtIsPackedInBlocks) {
  std::vector<Rgba> pixels(64, Rgba{0, 255, 0, 255});
  IDirect3DTexture8* texture = nullptr;
  ASSERT_EQ(Load(d3d8_test::MakeJpeg(8, 8, pixels), 0, D3DFMT_DXT5, &texture), D3D_OK);
  D3DSURFACE_DESC desc;
  texture->GetLevelDesc(0, &desc);
  EXPECT_EQ(desc.Format, D3DFMT_DXT5);
  EXPECT_EQ(texture->GetLevelCount(), 4u);
  std::vector<BYTE> block = Level(texture, 3);  // 1 x 1, one block
  // DXT5 stores 4 x 4 blocks of 16 bytes, so even a 1 x 1 level takes a whole block.
  ASSERT_EQ(block.size(), 16u);
  EXPECT_EQ(block[0], 255);  // alpha end point
  WORD colour0;
  // The first 8 bytes of the block hold alpha; the first colour end point follows as a 5-6-5 word.
  // Pure green gives 63 in the middle six bits and 0 in the top five, with one step allowed for
  // rounding.
  std::memcpy(&colour0, &block[8], 2);
  EXPECT_NEAR((colour0 >> 5) & 0x3F, 63, 1);  // green
  EXPECT_LE(colour0 >> 11, 1);
  texture->Release();
}

TEST_F(TextureLoaderTest, DamagedFilesAndBadArgumentsFailCleanly) {
  std::vector<Rgba> pixels(64, Rgba{1, 2, 3, 255});
  std::vector<std::uint8_t> jpeg = d3d8_test::MakeJpeg(8, 8, pixels);
  std::vector<std::uint8_t> bmp = d3d8_test::MakeBmp(8, 8, pixels);
  std::vector<std::uint8_t> truncatedJpeg(jpeg.begin(), jpeg.begin() + 20);
  std::vector<std::uint8_t> truncatedBmp(bmp.begin(), bmp.begin() + 60);
  std::vector<std::uint8_t> hugeBmp = bmp;
  // The width is little-endian in bytes 18 to 21, so 08 00 00 00 becomes FF 00 FF 00, which reads
  // as 0x00FF00FF.
  hugeBmp[18] = 0xFF;  // width 0x00FF0008
  hugeBmp[20] = 0xFF;
  std::vector<std::uint8_t> text = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  // Sizes the file cannot hold are refused before anything is allocated
  // for them: a BMP of 281 bytes that says 6401 x 1028 pixels, a TGA that
  // says 65535 x 65535, a JPEG whose frame says 16000 x 16000.
  std::vector<std::uint8_t> claimingBmp = d3d8_test::MakeBmp(8, 8, pixels);
  claimingBmp.resize(281);
  // Low bytes come first: 01 19 is 0x1901 = 6401 for the width, and 04 04 is 0x0404 = 1028 for the
  // height.
  claimingBmp[18] = 0x01, claimingBmp[19] = 0x19, claimingBmp[22] = 0x04, claimingBmp[23] = 0x04;
  std::vector<std::uint8_t> claimingTga = d3d8_test::MakeTga(8, 8, pixels, false);
  claimingTga[12] = claimingTga[13] = claimingTga[14] = claimingTga[15] = 0xFF;
  std::vector<std::uint8_t> claimingJpeg = jpeg;
  // Starts after the two-byte start marker, and the bound keeps the writes up to i + 8 inside the
  // vector. If no such frame header is found, the copy stays a loadable JPEG and the expectation
  // below fails.
  for (std::size_t i = 2; i + 9 < claimingJpeg.size(); ++i) {
    if (claimingJpeg[i] == 0xFF && claimingJpeg[i + 1] == 0xC0) {  // the frame header: height, then width
      // 0x3E80 is 16000, high byte first; the marker, a two-byte length and a precision byte come
      // before the height.
      claimingJpeg[i + 5] = claimingJpeg[i + 7] = 0x3E;
      claimingJpeg[i + 6] = claimingJpeg[i + 8] = 0x80;
      break;
    }
  }
  std::vector<std::uint8_t> cutJpeg(jpeg.begin(), jpeg.end() - 8);  // scan data cut short
  for (const auto* file :
       {&truncatedJpeg, &truncatedBmp, &hugeBmp, &text, &claimingBmp, &claimingTga, &claimingJpeg, &cutJpeg}) {
    IDirect3DTexture8* texture = reinterpret_cast<IDirect3DTexture8*>(1);
    EXPECT_EQ(Load(*file, 0, D3DFMT_UNKNOWN, &texture), D3DXERR_INVALIDDATA);
    EXPECT_EQ(texture, nullptr);
  }
  IDirect3DTexture8* texture = nullptr;
  // Called directly because Load always passes the fixture's device and the real file size. Bad
  // arguments must give a different code from bad file contents.
  EXPECT_EQ(
      D3DXCreateTextureFromFileInMemoryEx(nullptr, jpeg.data(), UINT(jpeg.size()), 0, 0, 0, 0, D3DFMT_UNKNOWN,
                                          D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
      D3DERR_INVALIDCALL);
  EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, jpeg.data(), 0, 0, 0, 0, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture),
            D3DERR_INVALIDCALL);
}

TEST_F(TextureLoaderTest, DeviceRefusalIsPassedOn) {
  // The hook decides the result of texture creation from the requested width, standing in for a
  // device short of memory.
  d3d8::AsRecording(device)->textureAnswer = [](UINT w, UINT, D3DFORMAT) {
    return w > 128 ? D3DERR_OUTOFVIDEOMEMORY : D3D_OK;
  };
  std::vector<Rgba> pixels(256 * 4, Rgba{9, 9, 9, 255});
  std::vector<std::uint8_t> file = d3d8_test::MakeTga(256, 4, pixels, false);
  IDirect3DTexture8* texture = nullptr;
  EXPECT_EQ(Load(file, 0, D3DFMT_UNKNOWN, &texture), D3DERR_OUTOFVIDEOMEMORY);
  EXPECT_EQ(texture, nullptr);
  // 128 is not above the limit, so the same file loads once it is scaled down, which shows that
  // the earlier failure came from the device and not from the file.
  ASSERT_EQ(Load(file, 128, D3DFMT_R5G6B5, &texture), D3D_OK);
  texture->Release();
}

}  // namespace
